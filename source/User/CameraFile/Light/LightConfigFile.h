#pragma once

#include "User/CameraFile/Ini/IniSections.h"
#include "User/CameraFile/Light/LightRecord.h"

#include <vector>

namespace zkvora {

namespace ZKVORAShared {

namespace LightFileConstants {
inline constexpr char LightConfigFileExtension[] = "zld";
inline constexpr char KeyStoreEntryLabel[] = "[KeyStoreEntry]";
inline constexpr char TokenSeparator[] = "::";
} // namespace LightFileConstants

/// Reads a light-configuration file. Unlike the other ini files, these have no form for an empty value. The
/// object belongs to one call and has no lock.
class IniFile {
public:
    static constexpr Status kCannotOpen = -1;
    static constexpr Status kNoMemory = -2;
    static constexpr Status kPairBeforeSection = -3;
    static constexpr Status kKeyMissing = -4;

    IniFile(const char* path, Status& status);

    void Load(Status& status);
    void GetValue(std::string_view section, std::string_view key, std::string& value, Status& status) const;
    /// In file order. Several sections may bear one name: versions of a head, or its records by other
    /// signers.
    const std::vector<IniSections::Section>& GetSections() const { return sections_.GetAll(); }

private:
    std::string path_;
    IniSections sections_;
};

} // namespace ZKVORAShared

/// Appends one record per signed identity in the file; with a filter, only the one of that identity, ignoring
/// case. A file that cannot be read and a malformed section yield no record, and nothing is reported.
void LoadLightConfigFile(ZKVORAShared::IniFile& ini, std::vector<LightRecord>& records, const char* filter);

} // namespace zkvora
