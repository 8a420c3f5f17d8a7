#pragma once

#include "Shared/Status.h"
#include "User/CameraFile/Ini/IniSections.h"

namespace zkvora {

class AttributeBinderBase;

/// An interface file or an old-style camera file as text values under sections and keys. It belongs to the
/// file object that gives those keys their meaning and has no lock.
class IniFileReaderWriter {
public:
    explicit IniFileReaderWriter(std::string path) : path_(std::move(path)) {}

    const std::string& GetPath() const { return path_; }

    /// Appends what the file holds to what the object holds.
    void Read(Status& status);
    /// Replaces the file; when that fails the earlier file stays whole. The status is not tested on entry.
    void Write(Status& status) const;
    /// What Write puts in the file.
    std::string Text() const { return sections_.Print(); }
    void Clear() { sections_.Clear(); }

    /// Null when the key is missing.
    const std::string* FindValue(std::string_view section, std::string_view key) const;
    /// A missing key is an error and gives an empty text.
    std::string GetValue(std::string_view section, std::string_view key, Status& status) const;
    void SetValue(std::string_view section, std::string_view key, std::string_view value, Status& status);
    void AddValue(std::string_view section, std::string_view key, std::string_view value, Status& status);
    void RemoveValue(std::string_view section, std::string_view key);

    /// The value read as a decimal integer; a negative one wraps.
    uint32_t GetNumber(std::string_view section, std::string_view key, Status& status) const;
    void SetNumber(std::string_view section, std::string_view key, uint32_t value, Status& status);
    /// Sets the binder's text form, unless that is over 255 bytes or would not stay on its line.
    void SetFromBinder(std::string_view section, std::string_view key, const AttributeBinderBase& binder,
                       Status& status);

private:
    std::string path_;
    IniSections sections_;
};

} // namespace zkvora
