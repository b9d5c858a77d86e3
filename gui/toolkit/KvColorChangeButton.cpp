#include "gui/toolkit/KvColorChangeButton.h"

KvColorChangeButton::KvColorChangeButton()
    : juce::TextButton (juce::String(), juce::String())
{
}

void KvColorChangeButton::clicked()
{
    auto selector = std::make_unique<juce::ColourSelector> (juce::ColourSelector::showAlphaChannel
                                                                | juce::ColourSelector::showColourAtTop
                                                                | juce::ColourSelector::showSliders
                                                                | juce::ColourSelector::showColourspace,
                                                            4, 7);
    selector->setName ("background");
    selector->setCurrentColour (currentColour, juce::sendNotification);
    selector->addChangeListener (this);
    selector->setColour (juce::ColourSelector::backgroundColourId, juce::Colour (0x00000000));
    selector->setSize (300, 400);

    // The call-out box owns the selector and deletes it when dismissed.
    juce::CallOutBox::launchAsynchronously (std::move (selector), getScreenBounds(), nullptr);
}

void KvColorChangeButton::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    auto* selector = dynamic_cast<juce::ColourSelector*> (source);

    if (selector == nullptr)
        return;

    currentColour = selector->getCurrentColour();
    setColour (juce::TextButton::buttonOnColourId, currentColour);
    setColour (juce::TextButton::buttonColourId, currentColour.withAlpha (0.5f));

    // Opaque colours have the top bit set, so they read back as negative numbers.
    colourValue = juce::var ((int) currentColour.getARGB());
}
