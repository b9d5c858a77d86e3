/*
 * Supplies the drawing every look shares. Any font a component asks for resolves through
 * getTypefaceForFont to embedded font data, looked up by typeface name in getFontResourceFor. The
 * value bubble is drawn as a shaded, outlined box. The slider popup font scales with the slider's
 * height.
 */
#include "gui/toolkit/KvCLAF_Base.h"

#include "KvBinaryData.h"

KvCLAF_Base::KvCLAF_Base()
{
    lightBlue = juce::Colour (0xff72bff3);
    lightBlueAlt = juce::Colour (0xff72bff3);
    deepBlue = juce::Colour (0xff5bb5f1);
}

KvCLAF_Base::FontResource KvCLAF_Base::getFontResourceFor (const juce::String& typefaceName)
{
    // The table is rebuilt on every lookup and searched from the top.
    struct Entry
    {
        const char* name;
        FontResource resource;
    };

    // The typeface name carries the weight; style flags play no part.
    // "Gloria" and "Aglaia" are served by the nearest faces Debian packages.
    const Entry table[] = {
        { "Thin",        { KvBinaryData::RobotoThin_ttf,        KvBinaryData::RobotoThin_ttfSize } },
        { "Light",       { KvBinaryData::RobotoLight_ttf,       KvBinaryData::RobotoLight_ttfSize } },
        { "Regular",     { KvBinaryData::RobotoRegular_ttf,     KvBinaryData::RobotoRegular_ttfSize } },
        { "Medium",      { KvBinaryData::RobotoMedium_ttf,      KvBinaryData::RobotoMedium_ttfSize } },
        { "Bold",        { KvBinaryData::RobotoBold_ttf,        KvBinaryData::RobotoBold_ttfSize } },
        { "Bold Italic", { KvBinaryData::RobotoBoldItalic_ttf,  KvBinaryData::RobotoBoldItalic_ttfSize } },
        { "Black",       { KvBinaryData::RobotoBlack_ttf,       KvBinaryData::RobotoBlack_ttfSize } },
        { "Gloria",      { KvBinaryData::ComfortaaBold_ttf,     KvBinaryData::ComfortaaBold_ttfSize } },
        { "Aglaia",      { KvBinaryData::DoulosSILRegular_ttf,  KvBinaryData::DoulosSILRegular_ttfSize } },
    };

    // Whole-string, case-sensitive comparison, so "Bold Italic" matches only its own entry, never
    // "Bold", and "bold" matches nothing.
    for (const auto& entry : table)
        if (typefaceName == entry.name)
            return entry.resource;

    // Unknown names, including an empty one, fall back to the Medium face.
    return { KvBinaryData::RobotoMedium_ttf, KvBinaryData::RobotoMedium_ttfSize };
}

juce::Typeface::Ptr KvCLAF_Base::getTypefaceForFont (const juce::Font& font)
{
    // Only the typeface name decides the face; the font's height and style flags are ignored here.
    const auto resource = getFontResourceFor (font.getTypefaceName());
    return juce::Typeface::createSystemTypefaceFor (resource.data, (size_t) resource.size);
}

void KvCLAF_Base::drawBubble (juce::Graphics& g, juce::BubbleComponent& bubble,
                              const juce::Point<float>& tip, const juce::Rectangle<float>& body)
{
    // With the maximum area equal to the body, addBubble adds no arrow: a plain box.
    const auto area = body.reduced (0.5f);
    juce::Path path;
    path.addBubble (area, area, tip, 0.0f, 0.0f);

    // A translucent black layer is filled first, so a partly transparent background colour comes
    // out darker than the colour alone.
    g.setColour (juce::Colours::black.withAlpha (0.11f));
    g.fillPath (path);

    g.setColour (bubble.findColour (juce::BubbleComponent::backgroundColourId));
    g.fillPath (path);

    g.setColour (bubble.findColour (juce::BubbleComponent::outlineColourId));
    // The outline is 5% of the body height with a 1-pixel floor: a body 30 high gets 1.5, and one
    // 16 high gets 1 instead of 0.8.
    g.strokePath (path, juce::PathStrokeType (juce::jmax (1.0f, body.getHeight() * 0.05f),
                                              juce::PathStrokeType::mitered,
                                              juce::PathStrokeType::butt));
}

juce::Font KvCLAF_Base::getSliderPopupFont (juce::Slider& slider)
{
    // Height is 21% of the slider, rounded: a 40-pixel slider gives 8.4, so 8. The "Bold" name
    // routes through the typeface table.
    return juce::Font ("Bold", (float) juce::roundToInt ((float) slider.getHeight() * 0.21f), juce::Font::bold);
}

void KvCLAF_Base::drawLasso (juce::Graphics& g, juce::Component& lassoComp)
{
    juce::LookAndFeel_V4::drawLasso (g, lassoComp);
}
