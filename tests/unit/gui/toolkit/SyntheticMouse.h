#pragma once

#include "support/MessagePump.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace kvtest
{
/** Puts a component in a window of its own and feeds the main mouse source
    events through that window's peer, so that the component's hover and press
    queries (isMouseOverOrDragging, isMouseButtonDown, a button's state) answer
    as under a real pointer, while the real pointer stays where it is. */
class SyntheticMouse
{
public:
    explicit SyntheticMouse (juce::Component& c) : component (c)
    {
        component.setVisible (true);
        component.addToDesktop (0);
        // The peer answers hit tests only once the window is mapped.
        pumpUntil ([this] { return component.isShowing() && component.getPeer() != nullptr; }, 5000);
    }

    ~SyntheticMouse()
    {
        if (auto* peer = component.getPeer())
        {
            send (*peer, { -100.0f, -100.0f }, {});
            component.removeFromDesktop();
        }
    }

    bool isReady() const { return component.getPeer() != nullptr; }

    void moveTo (juce::Point<float> local) { send (local, {}); }
    void hover() { moveTo (component.getLocalBounds().getCentre().toFloat()); }
    void leave() { moveTo ({ -100.0f, -100.0f }); }

    void press() { send (position, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier)); }
    void release() { send (position, {}); }

private:
    void send (juce::Point<float> local, juce::ModifierKeys mods)
    {
        if (auto* peer = component.getPeer())
            send (*peer, local, mods);
    }

    void send (juce::ComponentPeer& peer, juce::Point<float> local, juce::ModifierKeys mods)
    {
        position = local;
        juce::ModifierKeys::currentModifiers = mods;
        peer.handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, local, mods,
                               juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                               juce::Time::currentTimeMillis());
    }

    juce::Component& component;
    juce::Point<float> position;
};
} // namespace kvtest
