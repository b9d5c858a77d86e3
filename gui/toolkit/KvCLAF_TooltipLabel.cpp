/*
 * Fills a label's background and draws its text bold at 80% of its height, so a 20-pixel label
 * gets 16-pixel text; getLabelFont still reports the label's own font.
 */
#include "gui/toolkit/KvCLAF_TooltipLabel.h"

void KvCLAF_TooltipLabel::drawLabel (juce::Graphics& g, juce::Label& label)
{
    g.fillAll (label.findColour (juce::Label::backgroundColourId));

    g.setFont (juce::Font ("Bold", (float) juce::roundToInt (0.8f * (float) label.getHeight()), juce::Font::bold));
    g.setColour (label.findColour (juce::Label::textColourId));
    g.drawFittedText (label.getText(), label.getLocalBounds().reduced (1),
                      label.getJustificationType(), 1, 0.1f);
}

juce::Font KvCLAF_TooltipLabel::getLabelFont (juce::Label& label)
{
    return label.getFont();
}
