// The display itself: JUCE's OpenGL context attaches, renders and detaches on
// this X server (Mesa's software GL under Xvfb). When this fails, the plug-in's
// OpenGL checks cannot pass either, and the cause is the machine.

#include <gtest/gtest.h>
#include <juce_opengl/juce_opengl.h>

#include "window/WindowTestSupport.h"
#include "window/X11Probe.h"

#include <atomic>

namespace
{
// Counts the context's callbacks, which run on the context's own render thread; the counters are
// atomic because the test's message loop reads them meanwhile.
class ClearingRenderer : public juce::OpenGLRenderer
{
public:
    void newOpenGLContextCreated() override
    {
        // The renderer's name is kept only for the printed report; a null answer leaves it empty.
        if (const auto* name = juce::gl::glGetString (juce::gl::GL_RENDERER))
            rendererName = reinterpret_cast<const char*> (name);

        ++created;
    }
    void openGLContextClosing() override { ++closed; }

    void renderOpenGL() override
    {
        juce::OpenGLHelpers::clear (juce::Colour (0xff20c040));
        ++frames;
    }

    std::string rendererName;
    std::atomic<int> created { 0 }, closed { 0 }, frames { 0 };
};
} // namespace

TEST (HostOpenGL, ContextAttachesRendersAndDetachesOnThisDisplay)
{
    X11Probe probe;
    ASSERT_TRUE (probe.isOpen());

    juce::DocumentWindow window ("gl", juce::Colours::black, 0);
    window.setUsingNativeTitleBar (true);
    window.setContentOwned (new juce::Component(), false);
    window.getContentComponent()->setSize (200, 120);
    window.setTopLeftPosition (50, 50);
    window.setVisible (true);
    // The counting handler goes in again after the window exists, and the count starts from here,
    // so only errors from the GL context's life are compared.
    probe.watchErrors();
    const auto errorsAtStart = X11Probe::getErrorCount();

    ClearingRenderer renderer;
    juce::OpenGLContext context;
    context.setRenderer (&renderer);
    // Continuous repainting keeps frames coming without the test asking for repaints.
    context.setContinuousRepainting (true);
    context.attachTo (*window.getContentComponent());

    // Three frames rather than one show that rendering keeps going after the first.
    ASSERT_TRUE (kvwin::runUntil ([&] { return renderer.frames.load() >= 3; })) << "no frame rendered";
    EXPECT_EQ (renderer.created.load(), 1);

    const auto window_id = (unsigned long) (juce::pointer_sized_uint) window.getPeer()->getNativeHandle();
    EXPECT_TRUE (kvwin::runUntil ([&]
                                  {
                                      probe.sync();
                                      const auto image = probe.grabWindow (window_id);
                                      // (100, 60) is the middle of the 200x120 content; the grab
                                      // is retried because the cleared frame reaches the window
                                      // only after a buffer swap.
                                      return image.isValid() && image.getPixelAt (100, 60).getARGB() == 0xff20c040u;
                                  }))
        << "the GL clear colour never reached the screen";

    std::printf ("OpenGL renderer: %s\n", renderer.rendererName.c_str());

    context.detach();
    EXPECT_EQ (renderer.closed.load(), 1);
    EXPECT_EQ (X11Probe::getErrorCount(), errorsAtStart) << X11Probe::getLastErrorText();
}
