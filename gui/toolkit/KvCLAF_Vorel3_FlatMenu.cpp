/*
 * Supplies the flat menu look by handing its own numbers to the shared KvCLAF_MenuDrawing
 * routines, which draw and measure popup items and draw and lay out combo boxes. The popup
 * background, popup font and combo font are set here directly.
 */
#include "gui/toolkit/KvCLAF_Vorel3_FlatMenu.h"

#include "gui/toolkit/KvCLAF_MenuDrawing.h"

namespace
{
// By the ItemStyle fields, a 24-pixel item asks for 0.75 × 24 = 18 under a cap of 22 / 1.2 ≈ 18.3.
const KvCLAF_MenuDrawing::ItemStyle flatItemStyle { "Bold", 0.75f, 1.2f };
}

float KvCLAF_Vorel3_FlatMenu::getPopupMenuItemFontHeight (int itemAreaHeight)
{
    return KvCLAF_MenuDrawing::itemFontHeight (flatItemStyle, itemAreaHeight);
}

void KvCLAF_Vorel3_FlatMenu::drawPopupMenuBackground (juce::Graphics& g, int, int)
{
    // The dark tint shows only where the popup background colour is not fully opaque.
    g.fillAll (juce::Colours::black.withAlpha (0.12f));
    g.fillAll (findColour (juce::PopupMenu::backgroundColourId));
}

void KvCLAF_Vorel3_FlatMenu::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area,
                                                bool isSeparator, bool isActive, bool isHighlighted, bool isTicked,
                                                bool hasSubMenu, const juce::String& text,
                                                const juce::String& shortcutKeyText,
                                                const juce::Drawable* icon, const juce::Colour* textColour)
{
    KvCLAF_MenuDrawing::drawItem (*this, flatItemStyle, g, area, isSeparator, isActive, isHighlighted,
                                  isTicked, hasSubMenu, text, shortcutKeyText, icon, textColour);
}

juce::Font KvCLAF_Vorel3_FlatMenu::getPopupMenuFont()
{
    return juce::Font (17.0f);
}

void KvCLAF_Vorel3_FlatMenu::getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator,
                                                        int standardMenuItemHeight, int& idealWidth, int& idealHeight)
{
    KvCLAF_MenuDrawing::idealItemSize (*this, text, isSeparator, standardMenuItemHeight, idealWidth, idealHeight);
}

void KvCLAF_Vorel3_FlatMenu::drawComboBox (juce::Graphics& g, int width, int height, bool,
                                           int buttonX, int buttonY, int buttonW, int buttonH, juce::ComboBox& box)
{
    // The triangles span a third to two thirds of the arrow button's width.
    KvCLAF_MenuDrawing::drawComboBox (g, width, height, buttonX, buttonY, buttonW, buttonH, box, 0.33f, 0.67f);
}

juce::Font KvCLAF_Vorel3_FlatMenu::getComboBoxFont (juce::ComboBox& box)
{
    // Rounded to whole pixels: a 25-pixel box gives 15.
    return { "Bold", (float) juce::roundToInt ((float) box.getHeight() * 0.6f), juce::Font::bold };
}

void KvCLAF_Vorel3_FlatMenu::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    // The font follows the box's current height on each call.
    KvCLAF_MenuDrawing::positionComboBoxText (box, label, 0.25f, getComboBoxFont (box));
}
