#pragma once

#include "gui/toolkit/KvCLAF_Base.h"

/** Combo boxes and their popup menus on the filter-mode pages: larger bold
    items on a plain background. */
class KvCLAF_Vorel3_FlatMenu : public KvCLAF_Base
{
public:
    KvCLAF_Vorel3_FlatMenu() = default;

    /** Font height of a popup menu item drawn in an area of this height. */
    static float getPopupMenuItemFontHeight (int itemAreaHeight);

    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;
    void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area,
                            bool isSeparator, bool isActive, bool isHighlighted, bool isTicked,
                            bool hasSubMenu, const juce::String& text, const juce::String& shortcutKeyText,
                            const juce::Drawable* icon, const juce::Colour* textColour) override;
    juce::Font getPopupMenuFont() override;
    void getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                    int& idealWidth, int& idealHeight) override;

    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown,
                       int buttonX, int buttonY, int buttonW, int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KvCLAF_Vorel3_FlatMenu)
};
