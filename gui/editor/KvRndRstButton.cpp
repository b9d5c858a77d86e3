/*
 * Creates the two push buttons of a randomize and clear pair, gives them the shared flat push look
 * and the palette colours, and sizes them from the rectangles the pair layout computes from this
 * component's bounds. resized always recomputes the layout before moving the buttons, and
 * applyColours reuses the same colour rule as construction, so a palette change reaches both
 * buttons.
 */
#include "gui/editor/KvRndRstButton.h"

KvRndRstButton::KvRndRstButton()
{
    setupPushButton (buttons[randomizeButton]);
    buttons[randomizeButton].setButtonText ("R");
    buttons[randomizeButton].setTooltip ("Randomize  :  randomize the parameter values of the target section");

    setupPushButton (buttons[clearButton]);
    buttons[clearButton].setButtonText ("C");
    buttons[clearButton].setTooltip ("Clear  :  initialize the parameter values of the target section");

    setOpaque (true);
}

KvRndRstButton::~KvRndRstButton()
{
    // Only a button still using this component's own look is reset, so that look is not left
    // referenced once the component is gone; a look set from outside is left alone.
    for (auto& button : buttons)
        if (&button.getLookAndFeel() == &pushLook)
            button.setLookAndFeel (nullptr);
}

void KvRndRstButton::setButtonNames (const juce::String& randomizeId, const juce::String& clearId)
{
    buttons[randomizeButton].setComponentID (randomizeId);
    buttons[clearButton].setComponentID (clearId);
}

void KvRndRstButton::addButtonListener (juce::Button::Listener* listener)
{
    // A null listener is dropped here rather than handed to both buttons.
    if (listener == nullptr)
        return;

    for (auto& button : buttons)
        button.addListener (listener);
}

void KvRndRstButton::setupPushButton (juce::TextButton& button)
{
    addAndMakeVisible (button);
    button.setLookAndFeel (&pushLook);
    button.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    applyPushButtonColours (button);
}

void KvRndRstButton::applyPushButtonColours (juce::TextButton& button)
{
    button.setColour (juce::TextButton::buttonOnColourId, colours[4].brighter (0.2f));
    // The off fill is the same accent at 40% alpha, so an unpressed button reads as a faded copy
    // of the pressed one.
    button.setColour (juce::TextButton::buttonColourId, colours[4].withAlpha (0.4f));
    button.setColour (juce::TextButton::textColourOnId, colours[2].darker (0.1f));
    button.setColour (juce::TextButton::textColourOffId, colours[4].withAlpha (0.7f));
}

void KvRndRstButton::computeLayout()
{
    localArea = getLocalBounds();
    localAreaF = localArea.toFloat();
    layout = KvVorel3_PanelLayouts::RndRstButtonPair::compute (localArea);
}

void KvRndRstButton::resized()
{
    computeLayout();
    // The pair layout is indexed by the same ButtonIndex values as the buttons array.
    buttons[randomizeButton].setBounds (layout.buttons[randomizeButton]);
    buttons[clearButton].setBounds (layout.buttons[clearButton]);
}

void KvRndRstButton::paint (juce::Graphics& g)
{
    // The whole area is filled, as the opaque flag set in the constructor requires.
    g.fillAll (colours[2]);
}

void KvRndRstButton::applyColours()
{
    for (auto& button : buttons)
        applyPushButtonColours (button);
}
