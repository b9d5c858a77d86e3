#include "gui/toolkit/KvColorChangeButton.h"

KvColorChangeButton::KvColorChangeButton()
    : juce::TextButton (juce::String(), juce::String())
{
}

KvColorChangeButton::~KvColorChangeButton()
{
    // A picker left open when the editor closes must not report to a deleted button.
    if (auto* picker = openPicker.getComponent())
    {
        picker->removeChangeListener (this);

        if (auto* box = picker->findParentComponentOfClass<juce::CallOutBox>())
            box->dismiss();
    }
}

std::unique_ptr<juce::ColourSelector> KvColorChangeButton::createColourPicker()
{
    auto picker = std::make_unique<juce::ColourSelector> (juce::ColourSelector::showAlphaChannel
                                                              | juce::ColourSelector::showColourAtTop
                                                              | juce::ColourSelector::showSliders
                                                              | juce::ColourSelector::showColourspace,
                                                          4);
    picker->setName ("background");
    picker->setCurrentColour (currentColour, juce::sendNotification);
    picker->addChangeListener (this);
    picker->setColour (juce::ColourSelector::backgroundColourId, juce::Colour (0x00000000));
    picker->setSize (300, 400);

    openPicker = picker.get();
    return picker;
}

void KvColorChangeButton::clicked()
{
    // The call-out box owns the picker and deletes it when dismissed.
    juce::CallOutBox::launchAsynchronously (createColourPicker(), getScreenBounds(), nullptr);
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
