// Runs the tests with JUCE initialised, in a desktop host's locale, and with HOME pointing at a
// fresh temporary folder.
#include "HostLocale.h"
#include "TemporaryHome.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

int main(int argc, char** argv)
{
    // With no DISPLAY, JUCE falls back to :0, which may be another test's short-lived Xvfb;
    // an unreachable display keeps these tests headless.
    setenv("DISPLAY", ":65000", 0);
    testsupport::useHostLocale();
    testsupport::TemporaryHome home;
    testing::InitGoogleTest(&argc, argv);
    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
