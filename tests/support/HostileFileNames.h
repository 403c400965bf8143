// A presets folder holding names that are not well-formed UTF-8, as a preset pack from the
// internet or an archive unpacked with another system's name encoding may hold them: overlong
// forms (the framework's UTF-8 String constructor once wrote past its buffer on these, one of
// them far past), a Latin-1 name, and a folder with such a name. Each holds a readable preset,
// so only the names keep them out. Valid presets beside them stay listed. Plain C++, for the
// render host tests too.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace hostilenames
{
// One row per name, as bytes.
inline std::vector<std::string> fileNames()
{
    return {
        std::string("\xc0\x80") + std::string(240, 'A') + ".brenor", // overlong NUL, long tail
        "\xc0\xaf.brenor",
        "\xc1\xbf.brenor",
        "\xe0\x80\xaf.brenor",
        "\xf0\x80\x80\xaf.brenor",
        "Pad d\xe9j\xe0 vu.brenor", // Latin-1
    };
}

inline const std::string kFolderName = std::string("\xc0\xaf") + "Bank";

// The valid presets, relative to the folder, in natural order.
inline const std::vector<std::string> kValid{"Bank/Also valid.brenor", "Bank/default.brenor", "Valid.brenor"};

inline void writePreset(const std::filesystem::path& path)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << "<Quib-One version=\"6\" volume=\"0.5\"/>\r\n";
}

// Fills folder with the hostile names (a file each, and a folder holding a preset) and the valid
// presets.
inline void fill(const std::filesystem::path& folder)
{
    for (const auto& name : fileNames())
        writePreset(folder / name);
    writePreset(folder / kFolderName / "Inside.brenor");
    for (const auto& path : kValid)
        writePreset(folder / path);
}
} // namespace hostilenames
