// A fresh temporary folder as HOME for the life of the object, so no test reads or writes a
// real user's settings or presets. Plain C++, for every test main.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

namespace testsupport
{
class TemporaryHome
{
public:
    TemporaryHome()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "brenor-home-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
            std::abort();
        path = pattern;
        setenv("HOME", path.c_str(), 1);
        unsetenv("XDG_CONFIG_HOME");
        unsetenv("XDG_DATA_HOME");
    }

    ~TemporaryHome()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }

    TemporaryHome(const TemporaryHome&) = delete;
    TemporaryHome& operator=(const TemporaryHome&) = delete;

private:
    std::string path;
};
} // namespace testsupport
