#include "gui/editor/KvDesktopAlertBox.h"

KvDesktopAlertBox::KvDesktopAlertBox (std::unique_ptr<juce::AlertWindow> box, juce::Component& blockedComponent,
                                      std::function<void (int)> onResultToUse)
    : window (std::move (box)), blocked (&blockedComponent), onResult (std::move (onResultToUse))
{
    jassert (window != nullptr);

    // The box's buttons are its text-button children; each carries its result as its command ID.
    for (auto* child : window->getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*> (child))
            button->onClick = [this, id = button->getCommandID()] { finish (id); };

    // The box's own Escape handling would end a modal state it never enters.
    window->setEscapeKeyCancels (false);
    window->addKeyListener (this);

    blockedComponent.getInterceptsMouseClicks (blockedClicks, blockedChildClicks);
    blockedComponent.setInterceptsMouseClicks (false, false);

    window->setVisible (true);
    window->toFront (true);
    window->grabKeyboardFocus();
}

KvDesktopAlertBox::~KvDesktopAlertBox()
{
    unblock();
    window->removeKeyListener (this);
}

bool KvDesktopAlertBox::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    // Reached only when no button claims the key.
    if (! key.isKeyCode (juce::KeyPress::escapeKey))
        return false;

    finish (0);
    return true;
}

void KvDesktopAlertBox::finish (int result)
{
    if (finished)
        return;

    finished = true;
    window->setVisible (false);
    unblock();

    // Answered later, like a modal box, so that the callback may delete us.
    juce::MessageManager::callAsync ([weakThis = juce::WeakReference<KvDesktopAlertBox> (this), result]
                                     {
                                         if (weakThis == nullptr)
                                             return;

                                         if (auto callback = std::move (weakThis->onResult))
                                             callback (result);
                                     });
}

void KvDesktopAlertBox::unblock()
{
    if (auto* component = blocked.getComponent())
        component->setInterceptsMouseClicks (blockedClicks, blockedChildClicks);

    blocked = nullptr;
}
