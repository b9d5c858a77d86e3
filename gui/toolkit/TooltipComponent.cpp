/*
 * Polls the main mouse source on a timer and shows the tooltip of the component under it as the
 * label's text, without notifying the label's listeners.
 */
#include "gui/toolkit/TooltipComponent.h"

TooltipComponent::TooltipComponent()
    : juce::Label ("tooltip", juce::String())
{
    // There is no hover on a touch screen, so nothing to follow.
    if (! juce::Desktop::getInstance().getMainMouseSource().isTouch())
        startTimer (123);
}

TooltipComponent::~TooltipComponent()
{
    stopTimer();
}

juce::String TooltipComponent::getTipFor (juce::Component* component)
{
    // A component that is not a TooltipClient, or a null pointer, falls through to the empty text.
    if (auto* client = dynamic_cast<juce::TooltipClient*> (component))
        if (! component->isCurrentlyBlockedByAnotherModalComponent())
            return client->getTooltip();

    return {};
}

void TooltipComponent::timerCallback()
{
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    // Touch and pen sources give null here, which clears the text.
    auto* under = source.isMouse() ? source.getComponentUnderMouse() : nullptr;

    setText (getTipFor (under), juce::dontSendNotification);
}
