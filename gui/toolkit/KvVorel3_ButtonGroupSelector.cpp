/*
 * Lays out a radio group of text buttons and keeps it in step with a hidden slider that carries a
 * parameter. The constructor makes one button per style text. bindSlider attaches the slider, and
 * selectFromSlider then brings the buttons into line with it without notifying. From then on, a
 * click goes through buttonClicked to the slider, a slider change goes through sliderValueChanged
 * to a click, and currentIndex ends each round trip. resized places the buttons in the areas that
 * computeLayout fills.
 */
#include "gui/toolkit/KvVorel3_ButtonGroupSelector.h"

namespace
{
// Every selector's buttons share one radio group; each selector is its own parent.
constexpr int radioGroup = 1000;

constexpr int allEdges = juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight
                         | juce::Button::ConnectedOnTop | juce::Button::ConnectedOnBottom;
} // namespace

KvVorel3_ButtonGroupSelector::KvVorel3_ButtonGroupSelector (Style s)
    : style (std::move (s))
{
    for (const auto& text : style.texts)
    {
        auto button = std::make_unique<juce::TextButton>();
        button->setButtonText (text);
        addAndMakeVisible (*button);
        button->addListener (this);
        button->setRadioGroupId (radioGroup);
        button->setLookAndFeel (&flatLook);
        button->setClickingTogglesState (true);
        button->setConnectedEdges (allEdges);
        buttons.push_back (std::move (button));
    }

    // There is one area per button. computeLayout writes these in order, so their number must
    // match the buttons before the first resized.
    buttonAreas.resize (buttons.size());
    setOnColours();
    setOffColours();

    hiddenSlider.setName (style.sliderName);
    hiddenSlider.addListener (this);
    // The range is 0 to 5 with no interval. Any value that does not land on a button is ignored by
    // the index checks below.
    hiddenSlider.setRange (0.0, 5.0, 0.0);

    setOpaque (true);
}

void KvVorel3_ButtonGroupSelector::bindSlider (juce::AudioProcessorValueTreeState& state, const juce::String& parameterID)
{
    attachment.reset();
    attachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (state, parameterID, hiddenSlider);
}

void KvVorel3_ButtonGroupSelector::selectFromSlider()
{
    // The value is truncated, so 2.7 selects index 2.
    const auto index = (int) hiddenSlider.getValue();

    if (juce::isPositiveAndBelow (index, getNumButtons()))
    {
        buttons[(size_t) index]->setToggleState (true, juce::dontSendNotification);
        currentIndex = index;
    }
}

void KvVorel3_ButtonGroupSelector::sliderValueChanged (juce::Slider*)
{
    const auto index = (int) hiddenSlider.getValue();

    // Checking against currentIndex drops the echo when buttonClicked's own setValue comes back
    // here.
    if (index != currentIndex && juce::isPositiveAndBelow (index, getNumButtons()))
    {
        currentIndex = index;
        // Posted: the click comes back through buttonClicked with the index already current.
        buttons[(size_t) index]->triggerClick();
    }
}

void KvVorel3_ButtonGroupSelector::buttonClicked (juce::Button* clicked)
{
    // The index is found by text, so buttons with equal text resolve to the first of them. Text
    // that matches no entry gives -1.
    const auto index = style.texts.indexOf (clicked->getButtonText());

    if (index != currentIndex && index >= 0)
    {
        currentIndex = index;
        // Asynchronous on purpose: a radio switch also reports the button it turned
        // off, and the slider must only tell the attachment where it ended up.
        hiddenSlider.setValue (index, juce::sendNotificationAsync);
    }
}

void KvVorel3_ButtonGroupSelector::resized()
{
    computeLayout();

    for (size_t i = 0; i < buttons.size(); ++i)
        buttons[i]->setBounds (buttonAreas[i]);
}

void KvVorel3_ButtonGroupSelector::computeLayout()
{
    localArea = getLocalBounds();
    localAreaF = localArea.toFloat();
    backgroundArea = localArea;

    const auto b = localArea;
    // The margin is at least one pixel.
    const auto margin = juce::jmax (1, (int) (style.marginFactor * b.getWidth()));
    const auto inner = b.reduced (margin);
    const auto n = getNumButtons();

    const auto extent = style.column ? inner.getHeight() : inner.getWidth();
    const auto size = (int) (style.sizeFactor * (style.column ? b.getHeight() : b.getWidth()));
    const auto gap = juce::jmax (1, (int) (style.gapFactor * extent));
    // For example, a row with inner width 100, three buttons, size 20 and gap 5 gives an offset of
    // (100 - 60 - 10) / 2 = 15. The buttons then start at 15, 40 and 65.
    const auto offset = (extent - n * size - (n - 1) * gap) / 2;

    // Across the row or column, each button keeps the full inner area.
    auto area = style.column ? inner.withHeight (size).translated (0, offset)
                             : inner.withWidth (size).translated (offset, 0);

    for (auto& buttonArea : buttonAreas)
    {
        buttonArea = area;
        area = style.column ? area.translated (0, size + gap) : area.translated (size + gap, 0);
    }
}

void KvVorel3_ButtonGroupSelector::applyColours()
{
    setOnColours();
}

void KvVorel3_ButtonGroupSelector::setOnColours()
{
    // The on colours follow colours[4], so applyColours refreshes them. The off colours come from
    // the style and are set only once, in the constructor.
    const auto accent = colours[4].brighter (0.1f);

    for (auto& button : buttons)
    {
        button->setColour (juce::TextButton::buttonOnColourId, accent.withAlpha (style.onAlpha));
        button->setColour (juce::TextButton::textColourOnId, accent);
    }
}

void KvVorel3_ButtonGroupSelector::setOffColours()
{
    for (auto& button : buttons)
    {
        button->setColour (juce::TextButton::buttonColourId, style.offColour);
        button->setColour (juce::TextButton::textColourOffId, style.offTextColour);
    }
}
