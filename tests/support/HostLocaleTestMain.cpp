// The main of the test programs that need nothing but GoogleTest, run in a desktop host's locale.
#include "HostLocale.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    testsupport::useHostLocale();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
