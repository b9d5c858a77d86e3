/*
 * Builds and lays out the whole editor surface. It creates the filter, input, output and
 * randomizer sections and the menu panel, places them with rectangles from layoutFor, and paints
 * the background, separators, title texts and information icon. The base colour starts from a hex
 * string and is kept in colours[4]. It follows the colour button through a juce::Value listener
 * and goes back out through getBaseColourString. Each resize recomputes the layout and the
 * separator path before the children get their bounds.
 */
#include "gui/editor/KvVorel3_GuiMain.h"

#include "KvBinaryData.h"

namespace
{
// Scales size by fraction and truncates toward zero. For example, 0.086 of 600 is 51.6, which
// gives 51.
int truncated (float fraction, int size)
{
    return (int) (fraction * (float) size);
}
} // namespace

KvVorel3_GuiMain::KvVorel3_GuiMain (juce::AudioProcessorValueTreeState& state,
                                    juce::Slider::Listener* sliderListener,
                                    juce::Button::Listener* buttonListener,
                                    const juce::Value& presetName,
                                    const juce::String& baseColourHex)
{
    filterPanel = std::make_unique<KvVorel3_FilterPanelMain> (state);
    addAndMakeVisible (*filterPanel);
    inputPanel = std::make_unique<KvVorel3_InputPanel> (state);
    addAndMakeVisible (*inputPanel);
    outputPanel = std::make_unique<KvVorel3_OutputPanel> (state);
    addAndMakeVisible (*outputPanel);
    randomizerPanel = std::make_unique<KvVorel3_RandomizerPanel> (state, sliderListener, buttonListener);
    addAndMakeVisible (*randomizerPanel);
    menuPanel = std::make_unique<KvPluginMenuPanel> (buttonListener, presetName);
    addAndMakeVisible (*menuPanel);

    addAndMakeVisible (colourButton);
    colourButton.setLookAndFeel (&colourButtonLookAndFeel);
    colourButton.setTooltip ("Color Selector  :  sets the base color of the user interface");
    // colourValue refers to the button's colour value, so every colour change on the button
    // reaches valueChanged.
    colourValue.referTo (colourButton.getColourValue());
    colourValue.addListener (this);

    // The icon is optional. If the embedded SVG does not parse or convert, infoIcon stays null and
    // paint skips it.
    const auto svgText = juce::String::fromUTF8 (KvBinaryData::info_icon_svg, KvBinaryData::info_icon_svgSize);
    if (auto svg = juce::XmlDocument::parse (svgText))
        infoIcon = juce::Drawable::createFromSVG (*svg);

    // Non-hex characters are skipped and only the last eight digits count, so
    // a damaged setting still gives some colour rather than failing.
    const auto baseColour = juce::Colour ((juce::uint32) ("0x" + baseColourHex).getHexValue32());
    // colours[4] is set before applyColours below, so the sections start with the stored base
    // colour.
    colours[4] = baseColour;
    colourButton.setCurrentColour (baseColour);
    colourButton.setColour (juce::TextButton::buttonOnColourId, baseColour);
    // The off state uses the same base colour at half alpha.
    colourButton.setColour (juce::TextButton::buttonColourId, baseColour.withAlpha (0.5f));

    applyColours();
    setOpaque (true);
}

KvVorel3_GuiMain::~KvVorel3_GuiMain()
{
    // A queued handleAsyncUpdate is dropped so applyColours cannot run during destruction. The
    // button also lets go of its look-and-feel before the members are destroyed.
    cancelPendingUpdate();
    colourValue.removeListener (this);
    colourButton.setLookAndFeel (nullptr);
}

KvVorel3_GuiMain::Layout KvVorel3_GuiMain::layoutFor (juce::Rectangle<int> b)
{
    const auto w = b.getWidth();
    const auto h = b.getHeight();
    Layout l;

    // Side margins are 0.6% of the width, the top 8.6% and the bottom 7% of the height. For 1000
    // by 600 this trims 6 at each side, 51 at the top and 42 at the bottom.
    l.mainArea = b.reduced (truncated (0.006f, w), 0)
                     .withTrimmedTop (truncated (0.086f, h))
                     .withTrimmedBottom (truncated (0.07f, h));
    // The filter area is mainArea minus a band of 21% of the full height at its bottom. That band
    // becomes bottomStrip.
    l.filterArea = l.mainArea.withTrimmedBottom (truncated (0.21f, h));

    // c is 1% of the height, but never less than 1. It is the gap above the title row and between
    // the title row and the filter area.
    const auto c = juce::jmax (1, truncated (0.01f, h));
    l.titleRow = b.reduced (juce::jmax (1, juce::roundToInt (0.013f * (float) w)), 0);
    // The title row runs from y = c down to c above the filter area's top, then loses one more
    // pixel at its top.
    l.titleRow = l.titleRow.withTop (c).withBottom (l.filterArea.getY() - c).withTrimmedTop (1);

    // The menu panel is the title row narrowed by 15% of the row's width on each side and by 1
    // pixel at the top and bottom.
    l.menuPanelArea = l.titleRow.reduced (truncated (0.15f, l.titleRow.getWidth()), 1);
    // The colour button spans from 85% to 89% of the full width, measured from the component's
    // left edge, within the title row's height.
    l.colourButtonArea = l.titleRow.withLeft (truncated (0.85f, w)).withRight (truncated (0.89f, w));

    l.bottomStrip = juce::Rectangle<int>::leftTopRightBottom (l.filterArea.getX(), l.filterArea.getBottom(),
                                                              l.filterArea.getRight(), l.mainArea.getBottom());
    const auto stripWidth = l.bottomStrip.getWidth();
    // The randomizer takes the left 40% of the strip and input the next 26%. Output takes whatever
    // remains, which also absorbs the truncation slack.
    l.randomizerArea = l.bottomStrip.withTrimmedRight (truncated (0.6f, stripWidth));
    l.inputArea = l.bottomStrip.withX (l.randomizerArea.getRight()).withWidth (truncated (0.26f, stripWidth));
    l.outputArea = l.bottomStrip.withLeft (l.inputArea.getRight());

    // The separators are read before the reductions below, so they lie on the shared edges and not
    // inside the 2-pixel gaps.
    l.separatorX[0] = l.randomizerArea.getRight();
    l.separatorX[1] = l.inputArea.getRight();

    l.randomizerArea = l.randomizerArea.reduced (2);
    l.inputArea = l.inputArea.reduced (2);
    l.outputArea = l.outputArea.reduced (2);

    // The icon's band runs from 95% to 98.3% of the height. It is then cut to a square whose side
    // is the band's height and shrunk by 1 on each side. A band 2 pixels high or less becomes
    // empty, and paint skips the icon.
    l.infoIconSquare = b.withLeft (truncated (0.011f, w))
                           .withTop (truncated (0.95f, h))
                           .withBottom (truncated (0.983f, h))
                           .withRight (truncated (0.6f, w));
    l.infoIconSquare = l.infoIconSquare.withWidth (l.infoIconSquare.getHeight()).reduced (1);

    return l;
}

void KvVorel3_GuiMain::computeLayout()
{
    localArea = getLocalBounds();
    localAreaF = localArea.toFloat();
    layout = layoutFor (localArea);

    separatorPath.clear();
    for (auto x : layout.separatorX)
    {
        separatorPath.startNewSubPath ((float) x, (float) layout.bottomStrip.getY());
        separatorPath.lineTo ((float) x, (float) layout.bottomStrip.getBottom());
    }
}

void KvVorel3_GuiMain::resized()
{
    computeLayout();

    if (filterPanel != nullptr)
        filterPanel->setBounds (layout.filterArea);
    if (inputPanel != nullptr)
        inputPanel->setBounds (layout.inputArea);
    if (outputPanel != nullptr)
        outputPanel->setBounds (layout.outputArea);
    if (randomizerPanel != nullptr)
        randomizerPanel->setBounds (layout.randomizerArea);
    if (menuPanel != nullptr)
        menuPanel->setBounds (layout.menuPanelArea);

    colourButton.setBounds (layout.colourButtonArea);
}

void KvVorel3_GuiMain::paint (juce::Graphics& g)
{
    // Opaque black goes down first, because the component is opaque and the rounded main area
    // leaves the margins uncovered.
    g.fillAll (juce::Colour (0xff000000));

    g.setColour (colours[2]);
    g.fillRoundedRectangle (layout.mainArea.toFloat(), 1.0f);

    g.setColour (colours[0]);
    g.strokePath (separatorPath, juce::PathStrokeType (1.1f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));

    g.setColour (colours[1]);
    // The title font height is 61% of the title row's height, truncated.
    g.setFont (juce::Font ("Bold", (float) truncated (0.61f, layout.titleRow.getHeight()), juce::Font::plain));
    // Both texts share the row, one aligned left and one right. Each may be squeezed to 0.3 of its
    // normal width before it is truncated.
    g.drawFittedText ("KV-VOREL3 free", layout.titleRow, juce::Justification::left, 1, 0.3f);
    g.drawFittedText ("KV-Sonics", layout.titleRow, juce::Justification::right, 1, 0.3f);

    if (infoIcon != nullptr && ! layout.infoIconSquare.isEmpty())
    {
        infoIcon->setTransformToFit (layout.infoIconSquare.toFloat(), juce::RectanglePlacement::centred);
        // The icon's white parts are drawn light grey.
        infoIcon->replaceColour (juce::Colours::white, juce::Colour (0xffdddddd));
        infoIcon->draw (g, 1.0f);
    }
}

void KvVorel3_GuiMain::applyColours()
{
    // Only these four sections receive the base colour. The menu panel and the colour button are
    // not in the list.
    for (auto* panel : std::initializer_list<KvVorel3_GuiCommon*> { filterPanel.get(), inputPanel.get(), outputPanel.get(), randomizerPanel.get() })
        if (panel != nullptr)
            panel->setBaseColour (colours[4]);

    repaint();
}

void KvVorel3_GuiMain::valueChanged (juce::Value&)
{
    // The colour is read from the button, not from the Value argument. Any queued async update is
    // dropped because the colours are applied here directly.
    colours[4] = colourButton.getColour();
    cancelPendingUpdate();
    applyColours();
}

void KvVorel3_GuiMain::handleAsyncUpdate()
{
    applyColours();
}

juce::String KvVorel3_GuiMain::getBaseColourString() const
{
    // Cast to int, an opaque colour prints as eight digits, for example 0xff336699 gives
    // "ff336699".
    return juce::String::toHexString ((int) colours[4].getARGB());
}

void KvVorel3_GuiMain::connectInputMeter (juce::Value level, int channel)
{
    // If the section does not exist, the meter connection is dropped silently.
    if (inputPanel != nullptr)
        inputPanel->connectMeter (level, channel);
}

void KvVorel3_GuiMain::connectOutputMeter (juce::Value level, int channel)
{
    if (outputPanel != nullptr)
        outputPanel->connectMeter (level, channel);
}
