#include "gui/toolkit/KvColorChangeButton.h"

/** The picker's call-out box, shown without JUCE's modal state: a host may
    close the editor under it, and JUCE's VST2 wrapper keeps an editor alive
    while anything is modal. A transparent cover over the window behind takes
    the clicks the modal state would have swallowed, each closing the box. */
class KvColorChangeButton::OpenBox : private juce::ComponentListener
{
public:
    OpenBox (std::unique_ptr<juce::ColourSelector> pickerToShow, KvColorChangeButton& button, std::function<void()> onHiddenToUse)
        : picker (std::move (pickerToShow)),
          box (*picker, button.getScreenBounds(), nullptr),
          onHidden (std::move (onHiddenToUse))
    {
        cover.onClick = [this] { box.inputAttemptWhenModal(); };
        auto& content = findWindowContent (button);
        window = &content;
        content.addAndMakeVisible (cover);
        cover.setBounds (content.getLocalBounds());
        cover.setAlwaysOnTop (true);

        // The host may resize the editor while the box is open.
        content.addComponentListener (this);
        box.addComponentListener (this);
        box.setVisible (true);
        box.toFront (true);
        box.grabKeyboardFocus();
    }

    ~OpenBox() override
    {
        box.removeComponentListener (this);

        if (auto* content = window.getComponent())
            content->removeComponentListener (this);
    }

    juce::CallOutBox& getBox() noexcept { return box; }

private:
    /** The outermost component under the desktop window: the editor, in a
        plug-in. The host's wrapper around it deletes all its own children
        when it goes, so the cover must live inside the editor. */
    static juce::Component& findWindowContent (juce::Component& component)
    {
        auto* content = &component;

        while (auto* parent = content->getParentComponent())
        {
            if (parent->isOnDesktop())
                break;

            content = parent;
        }

        return *content;
    }

    struct Cover : public juce::Component
    {
        Cover() { setOpaque (false); }
        void mouseDown (const juce::MouseEvent&) override { onClick(); }
        std::function<void()> onClick;
    };

    void componentMovedOrResized (juce::Component& component, bool, bool wasResized) override
    {
        if (wasResized && &component == window.getComponent())
            cover.setBounds (component.getLocalBounds());
    }

    void componentVisibilityChanged (juce::Component& component) override
    {
        if (&component != &box || component.isVisible())
            return;

        cover.setVisible (false);

        // Deleted later: this runs inside the box's own hiding.
        juce::MessageManager::callAsync ([weak = juce::WeakReference<OpenBox> (this)]
                                         {
                                             if (weak != nullptr)
                                                 weak->onHidden();
                                         });
    }

    std::unique_ptr<juce::ColourSelector> picker;
    juce::CallOutBox box;
    Cover cover;
    juce::Component::SafePointer<juce::Component> window;
    std::function<void()> onHidden;

    JUCE_DECLARE_WEAK_REFERENCEABLE (OpenBox)
};

KvColorChangeButton::KvColorChangeButton()
    : juce::TextButton (juce::String(), juce::String())
{
}

KvColorChangeButton::~KvColorChangeButton()
{
    // A picker left open when the editor closes must not report to a deleted button.
    if (auto* picker = openPicker.getComponent())
        picker->removeChangeListener (this);

    closeBox();
}

void KvColorChangeButton::closeBox()
{
    openBox.reset();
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
    closeBox();
    openBox = std::make_unique<OpenBox> (createColourPicker(), *this, [this] { closeBox(); });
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
