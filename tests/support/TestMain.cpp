// Runs the tests with JUCE initialised and with HOME pointing at a fresh temporary folder,
// so no test reads or writes a real user's settings or presets.
#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace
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

private:
    std::string path;
};
} // namespace

int main(int argc, char** argv)
{
    TemporaryHome home;
    testing::InitGoogleTest(&argc, argv);
    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
