#pragma once

#include "gui/toolkit/KvCLAF_ShapeLibrary.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** Root of every look-and-feel of the editor: serves all typefaces from the
    embedded fonts, draws the value bubble and lasso, and keeps the process-wide
    shape library alive while any look exists. */
class KvCLAF_Base : public juce::LookAndFeel_V4
{
public:
    /** Embedded font data, chosen by a font's typeface name. */
    struct FontResource
    {
        const char* data = nullptr;
        int size = 0;
    };

    KvCLAF_Base();
    ~KvCLAF_Base() override = default;

    /** The embedded font for a typeface name ("Bold", "Medium", ...);
        any unknown name gets Roboto Medium. Case-sensitive. */
    static FontResource getFontResourceFor (const juce::String& typefaceName);

    juce::Typeface::Ptr getTypefaceForFont (const juce::Font& font) override;

    void drawBubble (juce::Graphics& g, juce::BubbleComponent& bubble,
                     const juce::Point<float>& tip, const juce::Rectangle<float>& body) override;

    juce::Font getSliderPopupFont (juce::Slider& slider) override;

    void drawLasso (juce::Graphics& g, juce::Component& lassoComp) override;

    KvCLAF_ShapeLibrary& getShapeLibrary() noexcept { return *shapeLibrary; }

    juce::Colour lightBlue;
    juce::Colour lightBlueAlt;
    juce::Colour deepBlue;

private:
    juce::SharedResourcePointer<KvCLAF_ShapeLibrary> shapeLibrary;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KvCLAF_Base)
};
