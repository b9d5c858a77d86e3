/*
 * Implements the main look: flat toggle-coloured buttons, dark alert windows built and painted
 * here, popup menus and combo boxes drawn through the shared KvCLAF_MenuDrawing routines, and
 * tooltips. Tooltip sizing and drawing both go through layoutTooltipText, so the bounds from
 * getTooltipBounds fit the text that drawTooltip draws. createAlertWindow sets each button's
 * return code and key, taking the letter keys from getAlertButtonShortcuts.
 */
#include "gui/toolkit/KvCLAF_Vorel3_Main.h"

#include "gui/toolkit/KvCLAF_MenuDrawing.h"

namespace
{
// For a 24-pixel item this style asks for 0.55 × 24 = 13.2 under a cap of 22 / 1.3 ≈ 16.9.
const KvCLAF_MenuDrawing::ItemStyle mainItemStyle { "Medium", 0.55f, 1.3f };
}

float KvCLAF_Vorel3_Main::getPopupMenuItemFontHeight (int itemAreaHeight)
{
    return KvCLAF_MenuDrawing::itemFontHeight (mainItemStyle, itemAreaHeight);
}

std::pair<juce::KeyPress, juce::KeyPress> KvCLAF_Vorel3_Main::getAlertButtonShortcuts (const juce::String& text1,
                                                                                     const juce::String& text2)
{
    // Only the first character counts, lower-cased and with no modifiers: "Yes" and "No" give
    // plain y and n.
    const juce::KeyPress first ((int) juce::CharacterFunctions::toLowerCase (text1[0]), 0, 0);
    const juce::KeyPress second ((int) juce::CharacterFunctions::toLowerCase (text2[0]), 0, 0);
    // With "Save" and "Skip" both letters are s, so the second button gets an empty KeyPress.
    return { first, first == second ? juce::KeyPress() : second };
}

juce::TextLayout KvCLAF_Vorel3_Main::layoutTooltipText (const juce::String& text, juce::Colour colour)
{
    juce::AttributedString s;
    s.setJustification (juce::Justification::centred);
    s.append (text, juce::Font (13.0f, juce::Font::bold), colour);

    juce::TextLayout layout;
    // Lines wrap at 400 pixels, with their lengths evened out instead of filled greedily.
    layout.createLayoutWithBalancedLineLengths (s, 400.0f);
    return layout;
}

//==============================================================================
void KvCLAF_Vorel3_Main::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                               bool, bool)
{
    // Flat: only the toggle state picks the fill; hover and press leave it alone.
    g.setColour (button.findColour (button.getToggleState() ? juce::TextButton::buttonOnColourId
                                                            : juce::TextButton::buttonColourId));
    g.fillRect (0, 0, button.getWidth(), button.getHeight());
}

void KvCLAF_Vorel3_Main::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    // The text colours come from this look's colour table, not from the button's own colours.
    const juce::Font font ("Medium", (float) button.getHeight() * 0.7f, juce::Font::bold);
    g.setFont (font);
    g.setColour (findColour (button.getToggleState() ? juce::TextButton::textColourOnId
                                                     : juce::TextButton::textColourOffId));

    // For a 100 × 30 button: yIndent is 4, cornerSize 15 and fontHeight round(12.6) = 13, so each
    // side indents min(13, 2 + 7) = 9, or 5 where connected to a neighbour, leaving 82 pixels.
    const int yIndent = juce::jmin (4, button.proportionOfHeight (0.3f));
    const int cornerSize = juce::jmin (button.getHeight(), button.getWidth()) / 2;
    const int fontHeight = juce::roundToInt (font.getHeight() * 0.6f);
    const int leftIndent = juce::jmin (fontHeight, 2 + cornerSize / (button.isConnectedOnLeft() ? 4 : 2));
    const int rightIndent = juce::jmin (fontHeight, 2 + cornerSize / (button.isConnectedOnRight() ? 4 : 2));
    const int textWidth = button.getWidth() - leftIndent - rightIndent;

    // Buttons too narrow for both indents draw no text.
    if (textWidth > 0)
        g.drawFittedText (button.getButtonText(), leftIndent, yIndent, textWidth,
                          button.getHeight() - yIndent * 2, juce::Justification::centred, 1);
}

//==============================================================================
juce::AlertWindow* KvCLAF_Vorel3_Main::createAlertWindow (const juce::String& title, const juce::String& message,
                                                          const juce::String& button1, const juce::String& button2,
                                                          const juce::String& button3, juce::MessageBoxIconType iconType,
                                                          int numButtons, juce::Component* associatedComponent)
{
    auto* window = new juce::AlertWindow (title, message, iconType, associatedComponent);

    // The buttons are drawn by the dark box behind them.
    window->setColour (juce::TextButton::buttonColourId, juce::Colour (0x00000000));
    window->setColour (juce::TextButton::buttonOnColourId, juce::Colour (0x00000000));

    // A single button returns 0 and answers both Escape and Return.
    if (numButtons == 1)
    {
        window->addButton (button1, 0, juce::KeyPress (juce::KeyPress::escapeKey),
                           juce::KeyPress (juce::KeyPress::returnKey));
        return window;
    }

    const auto [shortcut1, shortcut2] = getAlertButtonShortcuts (button1, button2);

    if (numButtons == 2)
    {
        // With two buttons, button1 returns 1 on Return or its letter, and button2 returns 0 on
        // Escape or its letter.
        window->addButton (button1, 1, juce::KeyPress (juce::KeyPress::returnKey), shortcut1);
        window->addButton (button2, 0, juce::KeyPress (juce::KeyPress::escapeKey), shortcut2);
    }
    else if (numButtons == 3)
    {
        // With three buttons, 1 and 2 are returned on their letters and 0 on Escape for button3;
        // Return is bound to none of them.
        window->addButton (button1, 1, shortcut1);
        window->addButton (button2, 2, shortcut2);
        window->addButton (button3, 0, juce::KeyPress (juce::KeyPress::escapeKey));
    }

    // Any other count leaves the window without buttons.
    return window;
}

void KvCLAF_Vorel3_Main::drawAlertBox (juce::Graphics& g, juce::AlertWindow& alert,
                                       const juce::Rectangle<int>& textArea, juce::TextLayout& textLayout)
{
    // A fixed translucent black; the alert's background colour is not consulted.
    g.fillAll (juce::Colour (0xaa000000));

    constexpr int iconWidth = 80;
    int iconSpaceUsed = 0;
    // The icon is at most 130 pixels and at most the alert height plus 20; extra components or
    // more than two buttons also cap it at the text area height plus 50.
    int iconSize = juce::jmin (iconWidth + 50, alert.getHeight() + 20);

    if (alert.containsAnyExtraComponents() || alert.getNumButtons() > 2)
        iconSize = juce::jmin (iconSize, textArea.getHeight() + 50);

    // Shifted up and left by a tenth of its size, so the icon hangs off the top-left corner and is
    // clipped: a 130-pixel icon starts at (-13, -13).
    const juce::Rectangle<int> iconRect (iconSize / -10, iconSize / -10, iconSize, iconSize);

    if (alert.getAlertType() != juce::MessageBoxIconType::NoIcon)
    {
        juce::Path icon;
        juce::uint32 colour;
        char character;

        // Warning gets a rounded triangle with '!', info an ellipse with 'i', and any other type
        // an ellipse with '?'.
        if (alert.getAlertType() == juce::MessageBoxIconType::WarningIcon)
        {
            colour = 0x55ff5555;
            character = '!';
            icon.addTriangle ((float) iconRect.getX() + (float) iconRect.getWidth() * 0.5f, (float) iconRect.getY(),
                              (float) iconRect.getRight(), (float) iconRect.getBottom(),
                              (float) iconRect.getX(), (float) iconRect.getBottom());
            icon = icon.createPathWithRoundedCorners (5.0f);
        }
        else
        {
            const bool isInfo = alert.getAlertType() == juce::MessageBoxIconType::InfoIcon;
            colour = isInfo ? 0x605555ffu : 0x40b69900u;
            character = isInfo ? 'i' : '?';
            icon.addEllipse (iconRect.toFloat());
        }

        juce::GlyphArrangement glyphs;
        glyphs.addFittedText (juce::Font ((float) iconRect.getHeight() * 0.9f, juce::Font::bold),
                              juce::String::charToString ((juce::juce_wchar) (juce::uint8) character),
                              (float) iconRect.getX(), (float) iconRect.getY(),
                              (float) iconRect.getWidth(), (float) iconRect.getHeight(),
                              juce::Justification::centred, false);
        glyphs.createPath (icon);

        // The letter's glyph path was appended to the shape, and even-odd filling turns the letter
        // into a hole through the shape.
        icon.setUsingNonZeroWinding (false);
        g.setColour (juce::Colour (colour));
        g.fillPath (icon);

        // The text moves right by 80 pixels only when an icon was drawn.
        iconSpaceUsed = iconWidth;
    }

    g.setColour (alert.findColour (juce::AlertWindow::textColourId));
    textLayout.draw (g, juce::Rectangle<int> (textArea.getX() + iconSpaceUsed, textArea.getY(),
                                              textArea.getWidth() - iconSpaceUsed, textArea.getHeight())
                            .toFloat());

    g.setColour (alert.findColour (juce::AlertWindow::outlineColourId));
    g.drawRect (0, 0, alert.getWidth(), alert.getHeight(), 2);

    const auto w = (float) alert.getWidth();
    const auto h = (float) alert.getHeight();
    juce::Path sheen;
    // A quadrilateral from the top-left corner to 55% along the top and 10% along the bottom,
    // filled faint white as a diagonal sheen.
    sheen.startNewSubPath (0.0f, 0.0f);
    sheen.lineTo (0.55f * w, 0.0f);
    sheen.lineTo (0.1f * w, h);
    sheen.lineTo (0.0f, h);
    sheen.closeSubPath();
    g.setColour (juce::Colours::white.withAlpha (0.09f));
    g.fillPath (sheen);
}

int KvCLAF_Vorel3_Main::getAlertBoxWindowFlags()
{
    // No title-bar flag is set, so the alert shows only its own painting.
    return juce::ComponentPeer::windowAppearsOnTaskbar | juce::ComponentPeer::windowHasDropShadow;
}

int KvCLAF_Vorel3_Main::getAlertWindowButtonHeight() { return 28; }

juce::Font KvCLAF_Vorel3_Main::getAlertWindowTitleFont()   { return { "Bold", 16.24f, juce::Font::bold }; }
juce::Font KvCLAF_Vorel3_Main::getAlertWindowMessageFont() { return { "Bold", 15.96f, juce::Font::bold }; }
juce::Font KvCLAF_Vorel3_Main::getAlertWindowFont()        { return { "Bold", 11.2f, juce::Font::bold }; }

//==============================================================================
void KvCLAF_Vorel3_Main::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    g.fillAll (findColour (juce::PopupMenu::backgroundColourId));
    g.setColour (findColour (juce::PopupMenu::textColourId).withAlpha (0.6f));
    g.drawRect (0, 0, width, height);
}

void KvCLAF_Vorel3_Main::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area,
                                            bool isSeparator, bool isActive, bool isHighlighted, bool isTicked,
                                            bool hasSubMenu, const juce::String& text,
                                            const juce::String& shortcutKeyText,
                                            const juce::Drawable* icon, const juce::Colour* textColour)
{
    KvCLAF_MenuDrawing::drawItem (*this, mainItemStyle, g, area, isSeparator, isActive, isHighlighted,
                                  isTicked, hasSubMenu, text, shortcutKeyText, icon, textColour);
}

juce::Font KvCLAF_Vorel3_Main::getPopupMenuFont()
{
    return juce::Font (17.0f);
}

void KvCLAF_Vorel3_Main::getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator,
                                                    int standardMenuItemHeight, int& idealWidth, int& idealHeight)
{
    KvCLAF_MenuDrawing::idealItemSize (*this, text, isSeparator, standardMenuItemHeight, idealWidth, idealHeight);
}

//==============================================================================
void KvCLAF_Vorel3_Main::drawComboBox (juce::Graphics& g, int width, int height, bool,
                                       int buttonX, int buttonY, int buttonW, int buttonH, juce::ComboBox& box)
{
    // The arrows sit at 30% and 70% of the arrow button, a little wider apart than the flat look's
    // 33% and 67%.
    KvCLAF_MenuDrawing::drawComboBox (g, width, height, buttonX, buttonY, buttonW, buttonH, box, 0.3f, 0.7f);
}

juce::Font KvCLAF_Vorel3_Main::getComboBoxFont (juce::ComboBox& box)
{
    // A 24-pixel box gives round(15.12) = 15.
    return { "Bold", (float) juce::roundToInt ((float) box.getHeight() * 0.63f), juce::Font::bold };
}

void KvCLAF_Vorel3_Main::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    KvCLAF_MenuDrawing::positionComboBoxText (box, label, 0.2f, getComboBoxFont (box));
}

//==============================================================================
juce::Rectangle<int> KvCLAF_Vorel3_Main::getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                                           juce::Rectangle<int> parentArea)
{
    // The colour does not change the measured size.
    const auto layout = layoutTooltipText (tipText, juce::Colours::black);
    // Adds 14 pixels across and 6 down as padding, truncated to whole pixels.
    const auto w = (int) (layout.getWidth() + 14.0f);
    const auto h = (int) (layout.getHeight() + 6.0f);

    // Past the parent's centre the tip flips to the left of or above the cursor: in a 1000 × 800
    // parent, a 114 × 26 tip at (700, 100) goes to (574, 106) and is then kept inside the parent.
    return juce::Rectangle<int> (screenPos.x > parentArea.getCentreX() ? screenPos.x - (w + 12) : screenPos.x + 24,
                                 screenPos.y > parentArea.getCentreY() ? screenPos.y - (h + 6) : screenPos.y + 6,
                                 w, h)
        .constrainedWithin (parentArea);
}

void KvCLAF_Vorel3_Main::drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height)
{
    g.fillAll (findColour (juce::TooltipWindow::backgroundColourId));

    g.setColour (findColour (juce::TooltipWindow::outlineColourId));
    g.drawRect (0, 0, width, height, 1);

    // The layout's centred justification places the text within the whole window, with no inset
    // for the 1-pixel frame.
    layoutTooltipText (text, findColour (juce::TooltipWindow::textColourId))
        .draw (g, juce::Rectangle<float> ((float) width, (float) height));
}
