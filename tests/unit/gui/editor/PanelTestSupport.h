#pragma once

#include "core/Kvvorel3_freeAudioProcessor.h"
#include "gui/toolkit/KvCLAF_Base.h"
#include "gui/toolkit/KvVorel3_GuiCommon.h"
#include "unit/gui/toolkit/LookRenderProbe.h"
#include "unit/gui/toolkit/WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>

namespace kvtest
{
/** A real processor, for its parameter tree. */
struct ProcessorState
{
    Kvvorel3_freeAudioProcessor processor;
    juce::AudioProcessorValueTreeState& state = processor.getValueTreeState();

    juce::RangedAudioParameter& parameter (const juce::String& id)
    {
        auto* p = state.getParameter (id);
        EXPECT_NE (p, nullptr) << id;
        return *p;
    }

    float value (const juce::String& id) { return parameter (id).getValue(); }

    /** A change as a host makes it: normalised value, listeners told at once. */
    void setFromHost (const juce::String& id, float normalised) { parameter (id).setValueNotifyingHost (normalised); }

    std::map<juce::String, float> allValues()
    {
        std::map<juce::String, float> values;
        for (auto* p : processor.getParameters())
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p))
                values[ranged->getParameterID()] = ranged->getValue();
        return values;
    }
};

/** A control's name and tooltip, and its binding to `parameterId` in both
    directions: a host change moves the control, the control sets the parameter. */
inline void expectBoundControl (ProcessorState& state, juce::Component& control, const char* name,
                                const char* tooltip, const char* parameterId);

/** A row of a table of bound controls. */
struct BoundControl
{
    juce::Component* control;
    const char* name;
    const char* tooltip;
    const char* parameterId;
};

inline void expectBoundControl (ProcessorState& state, const BoundControl& row)
{
    expectBoundControl (state, *row.control, row.name, row.tooltip, row.parameterId);
}

/** Every colour set on a component (JUCE keeps them as "jcclr_<id>" properties), by colour id. */
inline std::map<int, juce::uint32> explicitColours (const juce::Component& component)
{
    std::map<int, juce::uint32> result;
    const auto& properties = component.getProperties();

    for (int i = 0; i < properties.size(); ++i)
    {
        const auto name = properties.getName (i).toString();
        if (name.startsWith ("jcclr_"))
            result[name.substring (6).getHexValue32()] = (juce::uint32) (juce::int64) properties.getValueAt (i);
    }

    return result;
}

/** Colours of a component and all its descendants, keyed by component. */
using ColourSnapshot = std::map<const juce::Component*, std::map<int, juce::uint32>>;

inline void collectColours (const juce::Component& component, ColourSnapshot& snapshot)
{
    snapshot[&component] = explicitColours (component);
    for (auto* child : component.getChildren())
        collectColours (*child, snapshot);
}

inline ColourSnapshot colourSnapshot (const juce::Component& root)
{
    ColourSnapshot snapshot;
    collectColours (root, snapshot);
    return snapshot;
}

/** Which colour ids of which components differ between two snapshots of one tree. */
inline std::map<const juce::Component*, std::set<int>> changedColours (const ColourSnapshot& before, const ColourSnapshot& after)
{
    std::map<const juce::Component*, std::set<int>> changed;

    for (const auto& [component, colours] : after)
    {
        const auto old = before.find (component);
        for (const auto& [id, argb] : colours)
        {
            const bool same = old != before.end() && old->second.count (id) != 0 && old->second.at (id) == argb;
            if (! same)
                changed[component].insert (id);
        }
    }

    return changed;
}

/** Clicks a button the way the mouse does (asynchronously) and waits for the click to land. */
inline bool clickAndWait (juce::Button& button)
{
    button.triggerClick();
    return flushPostedMessages();
}

/** Pixels of `image` inside `area` within `tolerance` of `colour`. */
inline int countNear (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour, int tolerance = 6)
{
    return lookprobe::countPixels (image, area, [&] (juce::Colour c) { return (bool) nearColour (c, colour, tolerance); });
}

inline void expectBoundControl (ProcessorState& s, juce::Component& control, const char* name,
                                const char* tooltip, const char* parameterId)
{
    SCOPED_TRACE (parameterId);
    EXPECT_EQ (control.getName(), name);
    ASSERT_NE (dynamic_cast<juce::SettableTooltipClient*> (&control), nullptr);
    EXPECT_EQ (dynamic_cast<juce::SettableTooltipClient&> (control).getTooltip(), tooltip);

    if (auto* slider = dynamic_cast<juce::Slider*> (&control))
    {
        s.setFromHost (parameterId, 0.25f);
        EXPECT_NEAR (slider->getValue(), 0.25, 1.0e-6);
        slider->setValue (0.8, juce::sendNotificationSync);
        EXPECT_NEAR (s.value (parameterId), 0.8f, 1.0e-6f);
    }
    else if (auto* button = dynamic_cast<juce::Button*> (&control))
    {
        s.setFromHost (parameterId, 1.0f);
        EXPECT_TRUE (button->getToggleState());
        s.setFromHost (parameterId, 0.0f);
        EXPECT_FALSE (button->getToggleState());
        ASSERT_TRUE (clickAndWait (*button));
        EXPECT_EQ (s.value (parameterId), 1.0f);
    }
    else
    {
        ADD_FAILURE() << "not a slider or a button";
    }
}

/** While this lives, text resolves "Bold" and the other typeface names to the
    embedded fonts, as inside the editor, whatever an earlier test left cached. */
class EmbeddedFonts
{
public:
    EmbeddedFonts()
    {
        juce::LookAndFeel::setDefaultLookAndFeel (&look);
        juce::Typeface::clearTypefaceCache();
    }

    ~EmbeddedFonts()
    {
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
        juce::Typeface::clearTypefaceCache();
    }

private:
    KvCLAF_Base look;
    JUCE_DECLARE_NON_COPYABLE (EmbeddedFonts)
};

/** A painted caption box: a translucent tint over the panel, a word fitted into it. */
struct CaptionBox
{
    juce::Rectangle<int> box;
    juce::String text;
    juce::Font font;
};

/** How the caption boxes of a panel are expected to look. */
struct CaptionStyle
{
    juce::Colour background, fill, text;
};

/** The panels' caption style: the pale tint of the base colour, text a shade darker than the panel. */
inline CaptionStyle captionStyleOf (const KvVorel3_GuiCommon& panel)
{
    return { panel.colours[2], panel.colours[4].brighter (0.9f).withAlpha (0.41f), panel.colours[2].darker (0.1f) };
}

/** Compares the box of `rendered` with a reference drawn on its own: the tinted box
    over the panel colour, the expected word centred on one line (minimum horizontal
    scale 0.3). Fails when the word is missing, another word or in another font.
    Render and compare under one EmbeddedFonts, so both sides use the same typeface. */
inline ::testing::AssertionResult drawsCaption (const juce::Image& rendered, const CaptionBox& caption, const CaptionStyle& style)
{
    const auto draw = [&] (const juce::String& text)
    {
        juce::Image image (juce::Image::ARGB, rendered.getWidth(), rendered.getHeight(), true);
        juce::Graphics g (image);
        g.fillAll (style.background);
        g.setColour (style.fill);
        g.fillRect (caption.box);
        g.setColour (style.text);
        g.setFont (caption.font);
        g.drawFittedText (text, caption.box, juce::Justification::centred, 1, 0.3f);
        return image;
    };

    const auto reference = draw (caption.text);
    const auto blank = draw ({});
    const auto differing = [&] (const juce::Image& a, const juce::Image& b)
    {
        int count = 0;
        for (int y = caption.box.getY(); y < caption.box.getBottom(); ++y)
            for (int x = caption.box.getX(); x < caption.box.getRight(); ++x)
                count += nearColour (a.getPixelAt (x, y), b.getPixelAt (x, y), 8) ? 0 : 1;
        return count;
    };

    // The reference must show the word at all, or the comparison proves nothing.
    const auto textPixels = differing (reference, blank);
    const auto mismatched = differing (rendered, reference);

    if (textPixels >= 10 && mismatched == 0)
        return ::testing::AssertionSuccess();

    return ::testing::AssertionFailure() << "\"" << caption.text << "\" in " << caption.box.toString() << ": " << mismatched
                                         << " pixels differ from the reference, whose text covers " << textPixels;
}

/** Two base colours far apart, for recolouring tests. */
inline const juce::Colour firstBase { 0xff59bed2 };
inline const juce::Colour secondBase { 0xffd2593a };
} // namespace kvtest
