// The bare plug-in the idle bench compares ours with: JUCE's usual pieces and
// nothing else, so that what it costs a host is JUCE's own share.

#include <juce_audio_utils/juce_audio_utils.h>

#include <array>
#include <atomic>

namespace
{
// Order matters: createLayout adds one parameter per entry, and the editor binds knob i to entry
// i.
const char* const parameterIds[] = { "input", "cutoff", "resonance", "output" };

class BareProcessor : public juce::AudioProcessor
{
public:
    // The input and output buses are fixed stereo and both enabled. The tree state has no undo
    // manager and takes its parameters from createLayout.
    BareProcessor()
        : juce::AudioProcessor (BusesProperties()
                                    .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                    .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
          state (*this, nullptr, "state", createLayout())
    {
    }

    // Each id becomes a float parameter over 0..1 with default 0.5. The id serves as both its ID
    // (version 1) and its name.
    static juce::AudioProcessorValueTreeState::ParameterLayout createLayout()
    {
        juce::AudioProcessorValueTreeState::ParameterLayout layout;

        for (const auto* id : parameterIds)
            layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { id, 1 }, id,
                                                                     juce::NormalisableRange<float> (0.0f, 1.0f), 0.5f));

        return layout;
    }

    const juce::String getName() const override { return "KV-BareReference"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}

    // Accepts only stereo output with the same set on the input. Mono, or stereo out from mono in,
    // is refused.
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override
    {
        return layouts.getMainOutputChannelSet() == juce::AudioChannelSet::stereo()
            && layouts.getMainInputChannelSet() == layouts.getMainOutputChannelSet();
    }

    // Scales the first two channels by twice the output parameter, so its default 0.5 gives unity
    // and 1.0 about +6 dB. It then stores each channel's peak after gain for the meters.
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) override
    {
        const auto gain = state.getRawParameterValue ("output")->load() * 2.0f;

        for (int ch = 0; ch < juce::jmin (2, buffer.getNumChannels()); ++ch)
        {
            buffer.applyGain (ch, 0, buffer.getNumSamples(), gain);
            levels[(size_t) ch].store (buffer.getMagnitude (ch, 0, buffer.getNumSamples()), std::memory_order_relaxed);
        }
    }

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }

    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    double getTailLengthSeconds() const override { return 0.0; }

    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}

    void getStateInformation (juce::MemoryBlock& data) override
    {
        // The tree goes out as XML in JUCE's binary wrapper. Data that does not unpack to XML on
        // the way back leaves the state as it is.
        if (auto xml = state.copyState().createXml())
            copyXmlToBinary (*xml, data);
    }

    void setStateInformation (const void* data, int size) override
    {
        if (auto xml = getXmlFromBinary (data, size))
            state.replaceState (juce::ValueTree::fromXml (*xml));
    }

    juce::AudioProcessorValueTreeState state;
    // Written by the audio thread and polled by the editor's timer. Each value is read on its own,
    // with no other data ordered against it.
    std::array<std::atomic<float>, 2> levels {};
};

/** A level bar that repaints only when the level it shows has changed. */
class Meter : public juce::Component
{
public:
    // Skipping equal values means a steady level, such as silence, causes no repaint.
    void setLevel (float newLevel)
    {
        if (newLevel != level)
        {
            level = newLevel;
            repaint();
        }
    }

    void paint (juce::Graphics& g) override
    {
        g.fillAll (juce::Colours::black);
        g.setColour (juce::Colours::limegreen);
        // The bar rises from the bottom, and the level is clamped to 0..1. With a height of 100
        // and a level of 0.3, the bar fills from y 70 down.
        const auto height = juce::jlimit (0.0f, 1.0f, level) * (float) getHeight();
        g.fillRect (getLocalBounds().toFloat().withTop ((float) getHeight() - height));
    }

private:
    float level = 0.0f;
};

class BareEditor : public juce::AudioProcessorEditor, private juce::Timer
{
public:
    explicit BareEditor (BareProcessor& p) : juce::AudioProcessorEditor (p), processor (p)
    {
        for (size_t i = 0; i < knobs.size(); ++i)
        {
            knobs[i].setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
            knobs[i].setTextBoxStyle (juce::Slider::TextBoxBelow, false, 70, 18);
            addAndMakeVisible (knobs[i]);
            attachments[i] = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (p.state, parameterIds[i], knobs[i]);
        }

        for (auto& meter : meters)
            addAndMakeVisible (meter);

        title.setText ("KV-BareReference", juce::dontSendNotification);
        addAndMakeVisible (title);

        setSize (838, 301);
        // The meters are refreshed by polling at 30 Hz, not by the audio thread.
        startTimerHz (30);
    }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::darkslategrey); }

    void resized() override
    {
        auto area = getLocalBounds().reduced (10);
        title.setBounds (area.removeFromTop (30));
        meters[1].setBounds (area.removeFromRight (16));
        area.removeFromRight (6);
        meters[0].setBounds (area.removeFromRight (16));

        // After the 10-pixel margin and 38 pixels of meters and gap, the rest is split evenly. At
        // 838 wide that leaves 780, so each knob gets 195.
        const auto knobWidth = area.getWidth() / (int) knobs.size();
        for (auto& knob : knobs)
            knob.setBounds (area.removeFromLeft (knobWidth).reduced (8));
    }

private:
    void timerCallback() override
    {
        // Meter ch shows levels[ch], so the rightmost meter shows channel 1.
        for (size_t ch = 0; ch < meters.size(); ++ch)
            meters[ch].setLevel (processor.levels[ch].load (std::memory_order_relaxed));
    }

    BareProcessor& processor;
    std::array<juce::Slider, 4> knobs;
    // Declared after the knobs, so the attachments are destroyed first and never outlive their
    // sliders.
    std::array<std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>, 4> attachments;
    std::array<Meter, 2> meters;
    juce::Label title;
};

// Defined here, after BareEditor, because it needs the complete editor type.
juce::AudioProcessorEditor* BareProcessor::createEditor() { return new BareEditor (*this); }
} // namespace

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter() { return new BareProcessor(); }
