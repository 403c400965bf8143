// The CLAP tests' main: a fresh temporary HOME for the plug-in's settings and presets.
#include "support/TemporaryHome.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    testsupport::TemporaryHome home;
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
