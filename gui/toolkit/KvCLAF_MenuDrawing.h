#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Popup-menu and combo-box drawing shared by the main and flat menu looks,
    which differ only in fonts, size limits and arrow positions. */
namespace KvCLAF_MenuDrawing
{
struct ItemStyle
{
    juce::String typefaceName;
    float heightFactor;  // item font height as a fraction of the item area's height
    float limitDivisor;  // the font may be at most (item height - 2) / limitDivisor high
};

/** The item font height for a menu item area of this height. */
float itemFontHeight (const ItemStyle& style, int itemAreaHeight);

void drawItem (juce::LookAndFeel& look, const ItemStyle& style,
               juce::Graphics& g, const juce::Rectangle<int>& area,
               bool isSeparator, bool isActive, bool isHighlighted, bool isTicked,
               bool hasSubMenu, const juce::String& text, const juce::String& shortcutKeyText,
               const juce::Drawable* icon, const juce::Colour* textColourToUse);

/** Item size from the look's popup font, shrunk to fit a standard height (limit 1.2). */
void idealItemSize (juce::LookAndFeel& look, const juce::String& text, bool isSeparator,
                    int standardMenuItemHeight, int& idealWidth, int& idealHeight);

/** Box with a fill, a frame and two stacked triangles; the triangles' outer x
    positions are given as fractions of the arrow button's width. */
void drawComboBox (juce::Graphics& g, int width, int height,
                   int buttonX, int buttonY, int buttonW, int buttonH,
                   juce::ComboBox& box, float arrowLeft, float arrowRight);

void positionComboBoxText (juce::ComboBox& box, juce::Label& label,
                           float buttonWidthFraction, const juce::Font& font);
} // namespace KvCLAF_MenuDrawing
