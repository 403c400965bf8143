// A folder that ignores letter case as a FAT stick does: a small FAT image made with mkfs.vfat
// and mounted in user space with fusefat, under the test's HOME. Where the machine cannot
// (no /dev/fuse, a tool missing, the mount refused), problem() says why, for a clean skip.
#pragma once

#include <juce_core/juce_core.h>

namespace fatimage
{
class Folder
{
public:
    Folder()
    {
        base = juce::File::getSpecialLocation(juce::File::userHomeDirectory)
                   .getChildFile("fat-" + juce::Uuid().toDashedString());
        mountPoint = base.getChildFile("mnt");
        mountPoint.createDirectory();
        mount();
    }

    ~Folder()
    {
        // A folder still mounted is left alone rather than emptied through the mount.
        if (mounted && !unmount())
            return;
        base.deleteRecursively();
    }

    const juce::String& problem() const { return whyNot; }
    const juce::File& folder() const { return mountPoint; }

    // The names the folder lists, sorted: each entry under the spelling it was made with.
    juce::StringArray names() const
    {
        juce::StringArray out;
        for (const auto& file : mountPoint.findChildFiles(juce::File::findFilesAndDirectories, false, "*"))
            out.add(file.getFileName());
        out.sort(false);
        return out;
    }

private:
    static juce::File tool(const juce::String& name)
    {
        auto folders = juce::StringArray::fromTokens(juce::SystemStats::getEnvironmentVariable("PATH", {}), ":", "");
        folders.addArray({"/usr/sbin", "/sbin", "/usr/bin"});
        for (const auto& folder : folders)
            if (const auto file = juce::File(folder).getChildFile(name);
                juce::File::isAbsolutePath(folder) && file.existsAsFile())
                return file;
        return {};
    }

    // Runs a command to its end; false when it failed or took longer than 20 s. Its output goes
    // nowhere: a mount's daemon may keep a pipe open long after the command returned.
    static bool run(const juce::StringArray& command)
    {
        juce::ChildProcess process;
        if (!process.start(command, 0))
            return false;
        if (!process.waitForProcessToFinish(20000))
        {
            process.kill();
            return false;
        }
        return process.getExitCode() == 0;
    }

    bool isMounted() const
    {
        return juce::File("/proc/mounts").loadFileAsString().contains(" " + mountPoint.getFullPathName() + " ");
    }

    void mount()
    {
        const auto mkfs = tool("mkfs.vfat"), fusefat = tool("fusefat");
        if (!juce::File("/dev/fuse").exists())
            whyNot = "/dev/fuse is missing";
        else if (mkfs == juce::File() || fusefat == juce::File() || tool("fusermount") == juce::File())
            whyNot = "mkfs.vfat, fusefat or fusermount is missing (Debian: dosfstools, fusefat)";
        else if (const auto image = base.getChildFile("fat.img");
                 !run({mkfs.getFullPathName(), "-C", image.getFullPathName(), "4096"}))
            whyNot = "mkfs.vfat could not make an image";
        else if (!run(
                     {fusefat.getFullPathName(), "-o", "rw+", image.getFullPathName(), mountPoint.getFullPathName()}) ||
                 !isMounted())
            whyNot = "fusefat could not mount the image (FUSE refused here?)";
        else
        {
            mounted = true;
            const auto probe = mountPoint.getChildFile("probe");
            probe.create();
            if (!mountPoint.getChildFile("PROBE").existsAsFile())
                whyNot = "the mounted folder does not ignore letter case";
            probe.deleteFile();
        }
    }

    bool unmount()
    {
        for (int attempt = 0; attempt < 50 && isMounted(); ++attempt)
        {
            run({tool("fusermount").getFullPathName(), "-u", mountPoint.getFullPathName()});
            if (isMounted())
                juce::Thread::sleep(100);
        }
        return !isMounted();
    }

    juce::File base, mountPoint;
    bool mounted = false;
    juce::String whyNot;
};
} // namespace fatimage
