#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The editor's tooltip bar: a label that shows the tooltip of whatever is
    under the mouse, polled every 123 ms, in place of floating tooltip windows. */
class TooltipComponent : public juce::Label,
                         public juce::Timer
{
public:
    TooltipComponent();
    ~TooltipComponent() override;

    /** The tooltip of `component`, or an empty text when it has none, is
        null, or is blocked by a modal component. */
    virtual juce::String getTipFor (juce::Component* component);

    /** Shows the tip of the component under the mouse (none for touch or pen). */
    void timerCallback() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TooltipComponent)
};
