/*
 * Draws section captions as a one-pixel frame in the label's background colour, with bold text
 * sized from the label height and centred inside the label's border.
 */
#include "gui/toolkit/KvVorel3_CLAF_SectionLabel.h"

int KvVorel3_CLAF_SectionLabel::getCaptionFontHeight (const juce::String& text, int labelHeight)
{
    // The one long caption is set smaller so it fits the same box.
    const float factor = text == "Randomizer" ? 0.49f : 0.6f;
    // For example, a 20-pixel label gives 12-pixel text, or 10 for "Randomizer" (9.8 rounded).
    return juce::roundToInt (factor * (float) labelHeight);
}

void KvVorel3_CLAF_SectionLabel::drawLabel (juce::Graphics& g, juce::Label& label)
{
    g.setColour (label.findColour (juce::Label::backgroundColourId));
    g.drawRect (label.getLocalBounds(), 1);

    const auto text = label.getText();
    g.setFont (juce::Font ("Medium", (float) getCaptionFontHeight (text, label.getHeight()), juce::Font::bold));
    g.setColour (label.findColour (juce::Label::textColourId));

    const auto textArea = label.getBorderSize().subtractedFrom (label.getLocalBounds());
    g.drawFittedText (text, textArea, juce::Justification::centred, 1, 0.3f);
}

juce::Font KvVorel3_CLAF_SectionLabel::getLabelFont (juce::Label& label)
{
    // Hands back the label's own font, while drawLabel sets a separate font for the caption.
    return label.getFont();
}
