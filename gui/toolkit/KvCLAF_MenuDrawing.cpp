/*
 * Free drawing routines that looks call for popup menu items, their ideal size and combo boxes.
 * The typeface and sizing factors come in an ItemStyle. itemFontHeight turns an item's height and
 * the style into a font height, which drawItem uses for its text. idealItemSize sizes items from
 * the look's popup font. drawComboBox draws a box with stacked up and down arrows in its button
 * area, and positionComboBoxText keeps the label clear of that area.
 */
#include "gui/toolkit/KvCLAF_MenuDrawing.h"

#include <cmath>

namespace KvCLAF_MenuDrawing
{
float itemFontHeight (const ItemStyle& style, int itemAreaHeight)
{
    // The height is heightFactor times the area, truncated, and capped at the area less 2, divided
    // by limitDivisor. With a factor of 0.6 and a divisor of 1.5, a 24-pixel item gives min(14,
    // 14.67) = 14.
    const auto innerHeight = (float) (itemAreaHeight - 2);
    const auto maxFontHeight = innerHeight / style.limitDivisor;
    const auto height = (float) (int) ((float) itemAreaHeight * style.heightFactor);
    return juce::jmin (height, maxFontHeight);
}

void drawItem (juce::LookAndFeel& look, const ItemStyle& style,
               juce::Graphics& g, const juce::Rectangle<int>& area,
               bool isSeparator, bool isActive, bool isHighlighted, bool isTicked,
               bool hasSubMenu, const juce::String& text, const juce::String& shortcutKeyText,
               const juce::Drawable* icon, const juce::Colour* textColourToUse)
{
    if (isSeparator)
    {
        // A separator is a 1-pixel line with 5-pixel side margins at the vertical middle: a
        // 21-pixel area puts it 10 pixels down.
        auto r = area.reduced (5, 0);
        r.removeFromTop (juce::roundToInt (((float) r.getHeight() * 0.5f) - 0.5f));

        g.setColour (look.findColour (juce::PopupMenu::textColourId).withAlpha (0.3f));
        g.fillRect (r.removeFromTop (1));
        return;
    }

    // A null colour pointer falls back to the menu's text colour.
    const auto textColour = textColourToUse == nullptr ? look.findColour (juce::PopupMenu::textColourId)
                                                       : *textColourToUse;
    auto r = area.reduced (1);

    // Only active items get the highlight; a highlighted inactive item draws like any inactive
    // one, at half alpha.
    if (isHighlighted && isActive)
    {
        g.setColour (look.findColour (juce::PopupMenu::highlightedBackgroundColourId));
        g.fillRect (r);
        g.setColour (look.findColour (juce::PopupMenu::highlightedTextColourId));
    }
    else
    {
        g.setColour (textColour.withMultipliedAlpha (isActive ? 1.0f : 0.5f));
    }

    // Side padding is 5 pixels, or a twentieth of the width if smaller: 3 for a 60-pixel item.
    r.reduce (juce::jmin (5, area.getWidth() / 20), 0);

    const auto maxFontHeight = (float) r.getHeight() / style.limitDivisor;
    const juce::Font font (style.typefaceName, itemFontHeight (style, area.getHeight()), juce::Font::bold);
    g.setFont (font);

    // The icon column is reserved whether or not there is an icon or tick, so all item texts line
    // up.
    auto iconArea = r.removeFromLeft (juce::roundToInt (maxFontHeight)).toFloat();

    if (icon != nullptr)
    {
        icon->drawWithin (g, iconArea, juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize, 1.0f);
        // Only a real icon adds a further gap of half the column width.
        r.removeFromLeft (juce::roundToInt (maxFontHeight * 0.5f));
    }
    else if (isTicked)
    {
        auto tick = look.getTickShape (1.0f);
        // The tick is scaled into the icon column, narrowed by a fifth of its width on each side.
        g.fillPath (tick, tick.getTransformToScaleToFit (iconArea.reduced (iconArea.getWidth() / 5, 0), true));
    }

    if (hasSubMenu)
    {
        // The arrow keeps the size of the look's popup font, as the framework draws it.
        const auto arrowH = 0.6f * look.getPopupMenuFont().getAscent();
        // The arrow's width is cut from the right edge, truncated to whole pixels.
        const auto x = (float) r.removeFromRight ((int) arrowH).getX();
        const auto halfH = (float) r.getCentreY();

        juce::Path path;
        path.startNewSubPath (x, halfH - arrowH * 0.5f);
        path.lineTo (x + arrowH * 0.6f, halfH);
        path.lineTo (x, halfH + arrowH * 0.5f);
        g.strokePath (path, juce::PathStrokeType (2.0f));
    }

    // A 3-pixel gap keeps the text off the arrow or the right edge.
    r.removeFromRight (3);
    g.drawFittedText (text, r, juce::Justification::centredLeft, 1);

    if (shortcutKeyText.isNotEmpty())
    {
        auto f2 = font;
        f2.setHeight (f2.getHeight() * 0.75f);
        f2.setHorizontalScale (0.95f);
        g.setFont (f2);
        // The shortcut shares the text's rectangle, right-aligned, at 75% height and 95% width.
        g.drawText (shortcutKeyText, r, juce::Justification::centredRight, true);
    }
}

void idealItemSize (juce::LookAndFeel& look, const juce::String& text, bool isSeparator,
                    int standardMenuItemHeight, int& idealWidth, int& idealHeight)
{
    if (isSeparator)
    {
        idealWidth = 50;
        // Separators are 50 wide and a tenth of the standard height: 2 for 25. The height is 10
        // when no standard height is set (zero or less).
        idealHeight = standardMenuItemHeight > 0 ? standardMenuItemHeight / 10 : 10;
        return;
    }

    auto font = look.getPopupMenuFont();

    // The font is capped to fit the standard height: at most 20 for a 24-pixel item.
    if (standardMenuItemHeight > 0 && font.getHeight() > (float) standardMenuItemHeight / 1.2f)
        font.setHeight ((float) standardMenuItemHeight / 1.2f);

    // Without a standard height the item is 1.3 times the font: 16 gives 20.8, so 21.
    idealHeight = standardMenuItemHeight > 0 ? standardMenuItemHeight
                                             : juce::roundToInt (font.getHeight() * 1.3f);
    // Two item heights are added to the text width: text measuring 80.3 at height 21 gives 81 + 42
    // = 123.
    idealWidth = (int) std::ceil (font.getStringWidthFloat (text)) + idealHeight * 2;
}

void drawComboBox (juce::Graphics& g, int width, int height,
                   int buttonX, int buttonY, int buttonW, int buttonH,
                   juce::ComboBox& box, float arrowLeft, float arrowRight)
{
    const juce::Rectangle<int> bounds (0, 0, width, height);

    g.setColour (box.findColour (juce::ComboBox::backgroundColourId));
    g.fillRoundedRectangle (bounds.toFloat(), 1.0f);

    g.setColour (box.findColour (juce::ComboBox::outlineColourId));
    g.drawRect (bounds, 1);

    // arrowLeft and arrowRight are fractions of the button width. The up arrow runs from its apex
    // near 25% down to a base at 45%, and the down arrow from 55% to its apex at 75%, leaving a
    // gap in the middle.
    const auto bx = (float) buttonX, by = (float) buttonY;
    const auto bw = (float) buttonW, bh = (float) buttonH;
    // The top apex sits a hair above the quarter line (the float just below 0.25).
    const auto top = std::nextafter (0.25f, 0.0f);

    juce::Path arrows;
    arrows.addTriangle (bx + 0.5f * bw, by + top * bh,
                        bx + arrowRight * bw, by + 0.45f * bh,
                        bx + arrowLeft * bw, by + 0.45f * bh);
    arrows.addTriangle (bx + 0.5f * bw, by + 0.75f * bh,
                        bx + arrowRight * bw, by + 0.55f * bh,
                        bx + arrowLeft * bw, by + 0.55f * bh);

    const auto textColour = box.findColour (juce::ComboBox::textColourId);
    // Arrows are drawn at 60% of the text alpha, or 30% when the box is disabled.
    g.setColour (textColour.withMultipliedAlpha (box.isEnabled() ? 0.6f : 0.3f));
    g.fillPath (arrows);
}

void positionComboBoxText (juce::ComboBox& box, juce::Label& label,
                           float buttonWidthFraction, const juce::Font& font)
{
    // The label starts 1 pixel in and 2 down, and its width excludes the button's share. A 100x20
    // box with a fraction of 0.2 gives 80 wide and 20 less roundToInt (0.6), so 19 high.
    label.setBounds (1, 2,
                     box.getWidth() - juce::roundToInt (buttonWidthFraction * (float) box.getWidth()),
                     box.getHeight() - juce::roundToInt (0.03f * (float) box.getHeight()));
    label.setFont (font);
    label.setJustificationType (juce::Justification::centredLeft);
    // Long text may squeeze to a tenth of its width before it is cut.
    label.setMinimumHorizontalScale (0.1f);
}
} // namespace KvCLAF_MenuDrawing
