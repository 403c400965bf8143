// The CLAP tests' main: a desktop host's locale and a fresh temporary HOME for the plug-in's
// settings and presets.
#include "support/HostLocale.h"
#include "support/TemporaryHome.h"

#include <cstdlib>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    testsupport::useHostLocale();
    testsupport::TemporaryHome home;
    // Without a display of its own, the plug-in's JUCE reaches for :0, which may be another
    // test's short-lived Xvfb; when that goes, so does this process. Only the gui tests get a
    // display (their runner sets one).
    setenv("DISPLAY", ":65000", 0);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
