/*
 * Runs one set of LFO tests against both the SVF and the Reso filter pages through a typed gtest
 * suite, plus direct tests of the shared KvVorel3_FilterPageCommon helpers. For each page type,
 * PageTraits supplies the parameter ID prefix and the two tooltips that differ. FilterPageLfo
 * builds the page over the shared ProcessorState, and id() joins the prefix to a suffix, so a test
 * names each parameter once for both pages. Tests drive a page from the host side with setFromHost
 * and from the user side with clicks and item choices, then check what is visible and what value
 * is stored.
 */
#include <gtest/gtest.h>

#include "gui/editor/KvVorel3_FilterMode_Reso.h"
#include "gui/editor/KvVorel3_FilterMode_SVF.h"
#include "gui/editor/KvVorel3_FilterPageCommon.h"
#include "unit/gui/editor/FilterPageTestSupport.h"

using namespace kvtest;

namespace
{
template <typename Page>
struct PageTraits;

template <>
struct PageTraits<KvVorel3_FilterMode_SVF>
{
    // id() puts this prefix in front of every LFO parameter suffix.
    static constexpr const char* prefix = "svf_";
    static constexpr const char* waveTooltip = "Waveform  :  sets the waveform of the lfo";
    static constexpr const char* syncRateTooltip = "Sync Speed  :  sets the bpm synced lfo speed";
};

template <>
struct PageTraits<KvVorel3_FilterMode_Reso>
{
    static constexpr const char* prefix = "reso_";
    static constexpr const char* waveTooltip = "Waveform  :  set the waveform of the lfo";
    static constexpr const char* syncRateTooltip = "Sync Speed  :  set the bpm synced lfo speed";
};

/** Each page's LFO section behaves alike; only the parameter prefix and two tooltips differ. */
template <typename Page>
struct FilterPageLfo : ProcessorState, ::testing::Test
{
    using Traits = PageTraits<Page>;

    FilterPageLfo() { openPage(); }

    // Replaces any earlier page, so a test can change state and then reopen the page to see what a
    // fresh page reads from it.
    void openPage()
    {
        page = std::make_unique<Page> (state);
        page->setBounds (defaultPageBounds);
    }

    juce::String id (const char* suffix) const { return juce::String (Traits::prefix) + suffix; }

    // Sync is a boolean parameter, written as 1.0 or 0.0.
    void setSyncFromHost (bool on) { setFromHost (id ("lfo_sync"), on ? 1.0f : 0.0f); }

    // Exactly one of the two rate controls is visible: the free rate box when freeRate is true,
    // the synced rate combo otherwise.
    void expectRateShown (bool freeRate)
    {
        EXPECT_EQ (page->getLfoRateBox().isVisible(), freeRate);
        EXPECT_EQ (page->getLfoSyncRateCombo().isVisible(), ! freeRate);
    }

    std::unique_ptr<Page> page;
};

using Pages = ::testing::Types<KvVorel3_FilterMode_SVF, KvVorel3_FilterMode_Reso>;
TYPED_TEST_SUITE (FilterPageLfo, Pages);
} // namespace

TYPED_TEST (FilterPageLfo, SyncShowsEitherTheFreeRateOrTheSyncedRate)
{
    auto& sync = this->page->getSyncToggle();
    EXPECT_EQ (sync.getButtonText(), "Sync");
    EXPECT_EQ (sync.getComponentID(), "lfosync");
    EXPECT_TRUE (sync.getClickingTogglesState());
    // Sync starts off, so the free rate is shown.
    this->expectRateShown (true);

    this->setSyncFromHost (true);
    this->expectRateShown (false);

    this->setSyncFromHost (false);
    this->expectRateShown (true);

    // A user click both toggles the button and writes the parameter, which then reads 1.0.
    ASSERT_TRUE (clickAndWait (sync));
    EXPECT_EQ (this->value (this->id ("lfo_sync")), 1.0f);
    this->expectRateShown (false);
}

TYPED_TEST (FilterPageLfo, ReopenedWithSyncOnShowsTheSyncedRateAtOnce)
{
    this->setSyncFromHost (true);
    // The new page is built after sync was turned on, so its constructor must read the toggle
    // state and show the synced rate without waiting for a change.
    this->openPage();
    EXPECT_TRUE (this->page->getSyncToggle().getToggleState());
    this->expectRateShown (false);
}

TYPED_TEST (FilterPageLfo, ClicksOfOtherButtonsLeaveTheRateAlone)
{
    juce::TextButton other;
    other.setClickingTogglesState (true);
    other.setToggleState (true, juce::dontSendNotification);

    // buttonClicked is called directly with a foreign button; the page must not switch the rate
    // for any button other than its own sync toggle.
    this->page->buttonClicked (&other);
    this->expectRateShown (true);

    // Even a toggled-on button that shares the text but not the ID.
    other.setButtonText ("Sync");
    this->page->buttonClicked (&other);
    this->expectRateShown (true);
}

TYPED_TEST (FilterPageLfo, LfoListsMapItemsToParameterIndexes)
{
    auto& wave = this->page->getLfoWaveCombo();
    auto& rate = this->page->getLfoSyncRateCombo();
    EXPECT_EQ (wave.getName(), "LFO Wave");
    EXPECT_EQ (rate.getName(), "LFO SyncRate");
    EXPECT_EQ (wave.getTooltip(), TestFixture::Traits::waveTooltip);
    EXPECT_EQ (rate.getTooltip(), TestFixture::Traits::syncRateTooltip);

    const juce::StringArray waves { "Sin", "Tri", "Up", "Down", "Curve1", "Curve2", "Rect", "Random" };
    ASSERT_EQ (wave.getNumItems(), waves.size());
    for (int i = 0; i < waves.size(); ++i)
        EXPECT_EQ (wave.getItemText (i), waves[i]) << i;

    // 27 synced rates run from 1/64 to 16/1, with 1/4 at index 12.
    ASSERT_EQ (rate.getNumItems(), 27);
    EXPECT_EQ (rate.getItemText (0), "1/64");
    EXPECT_EQ (rate.getItemText (12), "1/4");
    EXPECT_EQ (rate.getItemText (26), "16/1");

    // The parameter's default (index 12) is on show, and the last item writes index 26.
    EXPECT_EQ (rate.getText(), "1/4");
    // Item IDs are one above the stored index: ID 27 writes 26, and ID 8 (Random) writes 7.
    chooseItem (rate, 27);
    EXPECT_EQ (this->state.getRawParameterValue (this->id ("lfo_syncrate"))->load(), 26.0f);
    chooseItem (wave, 8);
    EXPECT_EQ (this->state.getRawParameterValue (this->id ("lfo_wave"))->load(), 7.0f);

    auto& waveParameter = this->parameter (this->id ("lfo_wave"));
    // Index 3, converted to normalised form, selects the fourth entry, Down.
    this->setFromHost (this->id ("lfo_wave"), waveParameter.convertTo0to1 (3.0f));
    EXPECT_EQ (wave.getText(), "Down");
}

TEST (FilterPageCommon, ComboItemsSkipEmptyTextsButKeepTheirIds)
{
    juce::ComboBox combo;
    // The empty text gets no row but still uses up ID 2, so c keeps ID 3 at row 1; each ID stays
    // equal to its position in the source list plus one.
    KvVorel3_FilterPageCommon::addItems (combo, { "a", "", "c" });
    ASSERT_EQ (combo.getNumItems(), 2);
    EXPECT_EQ (combo.getItemId (1), 3);
}

TEST (FilterPageCommon, NumberBoxAndComboSetupFollowTheHouseStyle)
{
    KvVorel3_GuiCommon page;
    KvVorel3_CLAF_NumbBoxSlider numberLook;
    KvCLAF_Vorel3_FlatMenu menuLook;
    juce::Slider box;
    juce::ComboBox combo;

    // setupNumberBox adds the slider to the page with a rotary style dragged up and down and no
    // text box; its arc runs from about 4.084 to 8.482 radians, a sweep of about 4.398.
    KvVorel3_FilterPageCommon::setupNumberBox (page, box, numberLook, "Percent", "tip");
    EXPECT_EQ (box.getParentComponent(), &page);
    EXPECT_EQ (box.getSliderStyle(), juce::Slider::RotaryHorizontalVerticalDrag);
    EXPECT_EQ (box.getTextBoxPosition(), juce::Slider::NoTextBox);
    EXPECT_EQ (box.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::UpDownResizeCursor));
    EXPECT_NEAR (box.getRotaryParameters().startAngleRadians, 4.0840702f, 1.0e-5f);
    EXPECT_NEAR (box.getRotaryParameters().endAngleRadians, 8.4823008f, 1.0e-5f);
    EXPECT_FALSE (box.getRotaryParameters().stopAtEnd);
    EXPECT_EQ (&box.getLookAndFeel(), &numberLook);

    // setupComboBox adds a read-only, left-justified combo with the flat menu look and a fixed
    // grey outline.
    KvVorel3_FilterPageCommon::setupComboBox (page, combo, menuLook, "LFO Wave", "tip");
    EXPECT_EQ (combo.getParentComponent(), &page);
    EXPECT_FALSE (combo.isTextEditable());
    EXPECT_EQ (combo.getJustificationType().getFlags(), juce::Justification::centredLeft);
    EXPECT_EQ (&combo.getLookAndFeel(), &menuLook);
    EXPECT_EQ (combo.findColour (juce::ComboBox::outlineColourId), juce::Colour (0xff606060));

    // Children are detached and the look-and-feels cleared before the locals unwind, so teardown
    // does not depend on the order they were declared in.
    page.removeAllChildren();
    box.setLookAndFeel (nullptr);
    combo.setLookAndFeel (nullptr);
}

// A window dragged to its smallest still lays the page out and paints it without
// a framework assertion (which fails the run).
TYPED_TEST (FilterPageLfo, LaysOutAndPaintsAtTinySizes)
{
    for (const auto& size : tinyPageSizes)
    {
        SCOPED_TRACE (size.toString());
        this->page->setBounds (size);
        this->page->setBaseColour (secondBase);

        // Empty sizes are still laid out and recoloured, but only non-empty ones are rendered.
        if (! size.isEmpty())
        {
            EXPECT_TRUE (render (*this->page).isValid());
        }
    }
}
