/*
 * Builds the three-band equaliser panel and binds every knob and the power button to a parameter
 * by ID, with the attachments owned by the panel. On each resize computeLayout takes a new layout,
 * copies its stroke width and then rebuilds the icon paths from the layout's icon rectangles, and
 * resized places the children from that same layout. paint fills the background and strokes the
 * three icon paths in a fixed grey, and applyColours reapplies the palette to the knobs and the
 * power button.
 */
#include "gui/editor/KvVorel3_EqPanel.h"

#include "gui/editor/KvVorel3_PanelCommon.h"

using APVTS = juce::AudioProcessorValueTreeState;

namespace
{
constexpr const char* gainTooltip = "Gain :  sets the amount of boost or cut";
constexpr const char* freqTooltip = "Freq  :  sets the center or turnover frequencies";
} // namespace

KvVorel3_EqPanel::KvVorel3_EqPanel (APVTS& state)
{
    for (auto& knob : gainKnobs)
        setupSlider (&knob, &knobLook, "Gain", gainTooltip);

    for (auto& knob : freqKnobs)
        setupSlider (&knob, &knobLook, "Freq", freqTooltip);

    // Gains are listed before frequencies, each in band order low, mid, high, so index 0 of either
    // knob array is the low band.
    for (const auto& [id, knob] : { std::pair { "eq_low_g", &gainKnobs[0] }, std::pair { "eq_mid_g", &gainKnobs[1] },
                                    std::pair { "eq_hi_g", &gainKnobs[2] }, std::pair { "eq_low_f", &freqKnobs[0] },
                                    std::pair { "eq_mid_f", &freqKnobs[1] }, std::pair { "eq_hi_f", &freqKnobs[2] } })
        sliderAttachments.add (new APVTS::SliderAttachment (state, id, *knob));

    powerButton.setLookAndFeel (&powerLook);
    powerButton.setTooltip ("Power Button  :  toggles the on/off state of 3band equalizer");
    // Clicking flips the toggle itself, and the attachment carries that state to "eq_on".
    powerButton.setClickingTogglesState (true);
    powerButton.setColour (juce::TextButton::buttonOnColourId, colours[4].brighter (0.15f));
    powerButton.setColour (juce::TextButton::buttonColourId, colours[0]);
    powerButton.setColour (juce::TextButton::textColourOnId, colours[4]);
    powerButton.setColour (juce::TextButton::textColourOffId, colours[4].withAlpha (0.7f));
    addAndMakeVisible (powerButton);
    buttonAttachments.add (new APVTS::ButtonAttachment (state, "eq_on", powerButton));

    KvVorel3_PanelCommon::setupCaptionLabel (*this, caption, captionLook, "EQ");

    setOpaque (true);
}

void KvVorel3_EqPanel::computeLayout()
{
    localArea = getLocalBounds();
    localAreaF = localArea.toFloat();
    layout = KvVorel3_PanelLayouts::EqPanel::compute (localArea);
    // The width is copied before the paths are rebuilt, so paint always strokes with the width
    // that matches the current size.
    iconStrokeWidth = layout.strokeWidth;
    rebuildIconPaths();
}

void KvVorel3_EqPanel::rebuildIconPaths()
{
    // Paths are cleared first; without this every resize would append another copy of each icon.
    for (auto& path : iconPaths)
        path.clear();

    // Each icon shows its band's boost and cut shape at once.
    {
        // Low shelf: a flat line runs from the right edge at mid height to 60% across, then ramps
        // up to a plateau at 10% height; a second subpath from the same knee ramps down to 90%
        // height. For a 20 by 10 box at the origin the knee is at (12,5), the boost plateau runs
        // from (8,1) to (0,1) and the cut from (8,9) to (0,9).
        const auto r = layout.icons[0];
        const float x = r.getX(), y = r.getY(), w = r.getWidth(), h = r.getHeight();
        auto& p = iconPaths[0];
        p.startNewSubPath (x + w, y + 0.5f * h);
        p.lineTo (x + w - 0.4f * w, y + 0.5f * h);
        p.lineTo (x + 0.4f * w, y + 0.1f * h);
        p.lineTo (x, y + 0.1f * h);
        p.startNewSubPath (x + w - 0.4f * w, y + 0.5f * h);
        p.lineTo (x + 0.4f * w, y + 0.9f * h);
        p.lineTo (x, y + 0.9f * h);
    }
    {
        // Peak: flat lines out to 25% and from 75%, with a quadratic between them whose control
        // point lies 35% above the box, so the curve bends beyond its control range. With h = 10
        // the midpoint of the boost curve is at y + 0.75 and that of the cut curve at y + 9.25.
        const auto r = layout.icons[1];
        const float x = r.getX(), y = r.getY(), w = r.getWidth(), h = r.getHeight();
        auto& p = iconPaths[1];
        p.startNewSubPath (x, y + 0.5f * h);
        p.lineTo (x + 0.25f * w, y + 0.5f * h);
        p.quadraticTo (x + 0.5f * w, y - 0.35f * h, x + w - 0.25f * w, y + 0.5f * h);
        p.lineTo (x + w, y + 0.5f * h);
        p.startNewSubPath (x + 0.25f * w, y + 0.5f * h);
        p.quadraticTo (x + 0.5f * w, y + h + 0.35f * h, x + w - 0.25f * w, y + 0.5f * h);
    }
    {
        // High shelf: the low-shelf shape mirrored left to right, with the flat part on the left
        // and the plateaus at the right edge.
        const auto r = layout.icons[2];
        const float x = r.getX(), y = r.getY(), w = r.getWidth(), h = r.getHeight();
        auto& p = iconPaths[2];
        p.startNewSubPath (x, y + 0.5f * h);
        p.lineTo (x + 0.4f * w, y + 0.5f * h);
        p.lineTo (x + w - 0.4f * w, y + 0.1f * h);
        p.lineTo (x + w, y + 0.1f * h);
        p.startNewSubPath (x + 0.4f * w, y + 0.5f * h);
        p.lineTo (x + w - 0.4f * w, y + 0.9f * h);
        p.lineTo (x + w, y + 0.9f * h);
    }
}

void KvVorel3_EqPanel::resized()
{
    computeLayout();
    caption.setBounds (layout.caption);
    powerButton.setBounds (layout.powerButton);

    for (size_t i = 0; i < numBands; ++i)
    {
        gainKnobs[i].setBounds (layout.gainKnobs[i]);
        freqKnobs[i].setBounds (layout.freqKnobs[i]);
    }
}

void KvVorel3_EqPanel::paint (juce::Graphics& g)
{
    g.fillAll (colours[2]);
    // The icons use a fixed grey rather than the palette, so applyColours leaves them unchanged.
    g.setColour (juce::Colour (0xff909090));

    // Butt caps end each stroke exactly at its end points instead of extending past the icon
    // rectangle.
    const juce::PathStrokeType stroke (iconStrokeWidth, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);

    for (const auto& path : iconPaths)
        g.strokePath (path, stroke, juce::AffineTransform());
}

void KvVorel3_EqPanel::applyColours()
{
    for (size_t i = 0; i < numBands; ++i)
    {
        // Gain and frequency knobs of a band take the same accent for both colour arguments.
        for (auto* knob : { &gainKnobs[i], &freqKnobs[i] })
            KvVorel3_PanelCommon::applyKnobColours (*knob, colours[4], colours[4]);
    }

    powerButton.setColour (juce::TextButton::buttonOnColourId, colours[4].brighter (0.15f));
    powerButton.setColour (juce::TextButton::textColourOnId, colours[4]);
    powerButton.setColour (juce::TextButton::textColourOffId, colours[4].withAlpha (0.7f));
}
