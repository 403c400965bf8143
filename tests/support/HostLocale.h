// Test programs run in a desktop host's locale. Hosts built on Qt or GTK call
// setlocale(LC_ALL, "") at start, and a desktop runs them under a UTF-8 locale, where the
// framework's text reading takes more characters as white space (whatever iswspace accepts, such
// as U+3000 and U+2028). The variable is also what the hosts these tests start inherit.
#pragma once

#include <clocale>
#include <cstdio>
#include <cstdlib>

namespace testsupport
{
inline void useHostLocale()
{
    setenv("LC_ALL", "C.UTF-8", 1);
    if (std::setlocale(LC_ALL, "") == nullptr)
    {
        std::fprintf(stderr, "The C.UTF-8 locale is not available: the tests need it.\n");
        std::exit(1);
    }
}
} // namespace testsupport
