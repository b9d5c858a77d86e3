/*
 * Builds the filter section: a mode selector tied to the parameter state, one page per filter
 * engine stacked in the same area, the amp/pan and equaliser panels, and a Dry/Wet box attached to
 * "filt_dw". Only the page whose position matches the selector's index is visible and enabled. A
 * timer polls the selector every pollIntervalMs. When the index differs from the shown page, the
 * index is stored and the switch is left to handleAsyncUpdate. computeLayout fills the layout and
 * rebuilds the separator and bottom-line paths that paint strokes, so resized must run before
 * paint can draw them.
 */
#include "gui/editor/KvVorel3_FilterPanelMain.h"

#include "gui/editor/KvVorel3_FilterMode_Reso.h"
#include "gui/editor/KvVorel3_FilterMode_SVF.h"
#include "gui/editor/KvVorel3_FilterPageCommon.h"
#include "gui/editor/KvVorel3_PanelCommon.h"

KvVorel3_FilterPanelMain::KvVorel3_FilterPanelMain (juce::AudioProcessorValueTreeState& state)
{
    addAndMakeVisible (selector);
    selector.attachToParameter (state);

    // A page's position in pages is what showOnlyPage compares with the selector's index, so index
    // 0 shows the SVF page and 1 the resonator page.
    pages.add (new KvVorel3_FilterMode_SVF (state));
    pages.add (new KvVorel3_FilterMode_Reso (state));

    for (auto* page : pages)
        addAndMakeVisible (page);

    levelPanPanel = std::make_unique<KvVorel3_LevelPanPanel> (state);
    addAndMakeVisible (*levelPanPanel);
    eqPanel = std::make_unique<KvVorel3_EqPanel> (state);
    addAndMakeVisible (*eqPanel);

    // The page of the current mode shows at once, without waiting for the poll.
    shownPageIndex = selector.getCurrentIndex();
    showOnlyPage (shownPageIndex);

    KvVorel3_FilterPageCommon::setupNumberBox (*this, dryWet, numberLook, "Percent",
                                               "Dry /  Wet  :  sets the balance between input signal and filter output signal");
    dryWetAttachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (state, "filt_dw", dryWet);

    setOpaque (true);
    startTimer (pollIntervalMs);
}

KvVorel3_FilterPanelMain::~KvVorel3_FilterPanelMain()
{
    // No page switch may run on a panel being taken apart.
    stopTimer();
    cancelPendingUpdate();
}

void KvVorel3_FilterPanelMain::showOnlyPage (int index)
{
    // An index outside 0 to pages.size() - 1 leaves every page hidden and disabled. A page is
    // disabled as well as hidden whenever it is not the shown one.
    for (int i = 0; i < pages.size(); ++i)
    {
        pages[i]->setVisible (i == index);
        pages[i]->setEnabled (i == index);
    }
}

void KvVorel3_FilterPanelMain::timerCallback()
{
    cancelPendingUpdate();

    const int selected = selector.getCurrentIndex();

    // Only a change of the selector's index queues a switch. shownPageIndex takes the new value
    // here, before the page is actually shown.
    if (selected != shownPageIndex)
    {
        shownPageIndex = selected;
        // The visibility change runs later in handleAsyncUpdate, not inside the timer callback.
        triggerAsyncUpdate();
    }
}

void KvVorel3_FilterPanelMain::handleAsyncUpdate()
{
    showOnlyPage (shownPageIndex);
}

void KvVorel3_FilterPanelMain::computeLayout()
{
    localArea = getLocalBounds();
    localAreaF = localArea.toFloat();
    layout = KvVorel3_PanelLayouts::FilterPanel::compute (localArea);

    const float top = localAreaF.getY();
    const float bottom = localAreaF.getBottom();

    // Both paths are cleared first, so lines from an earlier size never remain.
    separators.clear();
    for (const float x : layout.separatorX)
    {
        // Each separator runs the full height of the panel at an x given by the layout.
        separators.startNewSubPath (x, top);
        separators.lineTo (x, bottom);
    }

    bottomLine.clear();
    // The line is centred half a pixel above the bottom edge. With the 2.0 stroke in paint, it
    // covers from 1.5 above the edge to 0.5 below it.
    bottomLine.startNewSubPath (localAreaF.getX(), bottom - 0.5f);
    bottomLine.lineTo (localAreaF.getRight(), bottom - 0.5f);
}

void KvVorel3_FilterPanelMain::resized()
{
    computeLayout();
    selector.setBounds (layout.selector);
    dryWet.setBounds (layout.dryWet);

    for (auto* page : pages)
        page->setBounds (layout.pages);

    if (levelPanPanel != nullptr)
        levelPanPanel->setBounds (layout.ampPanPanel);

    if (eqPanel != nullptr)
        eqPanel->setBounds (layout.eqPanel);
}

void KvVorel3_FilterPanelMain::paint (juce::Graphics& g)
{
    // colours[0] fills the whole area and is then used for the lines. The colours[2] rounded
    // rectangle covers the rest, so only its corners show colours[0].
    g.fillAll (colours[0]);

    g.setColour (colours[2]);
    g.fillRoundedRectangle (localAreaF, 1.0f);

    g.setColour (colours[0]);
    g.strokePath (separators, juce::PathStrokeType (1.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt),
                  juce::AffineTransform());
    g.strokePath (bottomLine, juce::PathStrokeType (2.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt),
                  juce::AffineTransform());

    // The point height is 68% of the caption height, truncated to a whole number. For example, a
    // 20-pixel caption gives (int) 13.6 = 13 points.
    g.setFont (juce::Font ("Bold", 12.0f, juce::Font::plain)
                   .withPointHeight ((float) (int) (0.68f * (float) layout.caption.getHeight())));

    KvVorel3_PanelCommon::drawCaptionBoxes (g, colours[4], colours[2], { layout.caption }, { "Filter Dry/Wet" });
}

void KvVorel3_FilterPanelMain::applyColours()
{
    // Palette entry 4 is the base colour. It goes to the selector, each page, both sub-panels and
    // the Dry/Wet box.
    selector.setBaseColour (colours[4]);

    for (auto* page : pages)
        page->setBaseColour (colours[4]);

    if (levelPanPanel != nullptr)
        levelPanPanel->setBaseColour (colours[4]);

    if (eqPanel != nullptr)
        eqPanel->setBaseColour (colours[4]);

    KvVorel3_FilterPageCommon::applyNumberBoxColours (dryWet, colours[4]);
}
