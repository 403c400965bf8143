// The one way the program writes a file: presets saved and edited, favourites, the settings, the
// factory bank, the tools' outputs. The bytes go to a hidden temporary file beside the target and
// replace it only once every byte is on the disk, so the target is either the old file, byte for
// byte, or the new one whole. The framework's file stream does not do that: a write that stores
// fewer bytes than asked without an error (a nearly full disk, a file-size limit) leaves its
// status ok, and the cut file is moved over the target.
#pragma once

#include <juce_core/juce_core.h>

#include <string_view>

class FileWriter
{
public:
    // When the bytes are made to last through a power loss: before the rename (one sync per
    // file), or by the caller, who writes many files and then syncs their file system once with
    // syncFileSystemOf (a sync costs milliseconds on a real disk; the factory bank is hundreds of
    // files) and keeps a mark of its own until then.
    enum class Sync
    {
        eachFile,
        byCaller
    };

    // Opens a new hidden temporary file beside target; opened() tells whether that worked.
    explicit FileWriter(const juce::File& target, Sync sync = Sync::eachFile);
    // Without a successful commit(), the temporary file is removed and the target left alone.
    ~FileWriter();

    bool opened() const { return fd >= 0; }
    // False once anything failed: every later call fails too, and commit() refuses.
    bool ok() const { return opened() && !failed; }

    // Writes all the bytes, however many calls the system needs; a call that stores nothing or
    // fails is a failure.
    bool write(const void* data, size_t size);
    bool setPosition(juce::int64 position);
    juce::int64 getPosition() const { return position; }

    // Syncs the temporary file to the disk (unless the caller syncs) and moves it over the
    // target. False, with the target as it was and the temporary file gone, when anything failed
    // on the way.
    bool commit();

    // The whole job: the bytes or the UTF-8 text replace the target, or nothing changes. A
    // document is made into its file text first (DocumentText), within its reader's limit.
    static bool replace(const juce::File& target, std::string_view bytes, Sync sync = Sync::eachFile);
    static bool replaceWithText(const juce::File& target, const juce::String& text);

    // Syncs everything written to the file system that holds folder; false when that failed.
    static bool syncFileSystemOf(const juce::File& folder);

    // The temporary file's name for a target name: a leading dot (hidden, and never a preset in
    // any listing), then as much of the name as fits, then a unique part and ".tmp"; at most
    // kLongestName bytes whatever the target's name is.
    static std::string temporaryName(std::string_view targetName, std::string_view unique);
    static constexpr size_t kLongestName = 255; // the longest file name Linux file systems take

private:
    void discard();

    const std::string targetPath;
    const Sync sync;
    std::string temporaryPath;
    int fd = -1;
    bool failed = false;
    juce::int64 position = 0;

    JUCE_DECLARE_NON_COPYABLE(FileWriter)
};
