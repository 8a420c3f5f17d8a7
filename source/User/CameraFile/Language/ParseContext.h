#pragma once

#include "Shared/Status.h"
#include "User/CameraFile/Description/InterfaceInfo.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zkvora {

class CameraActionList;
class CameraAttributeList;
class Lexer;
class CameraFileWriter;
class VORAAcqUnit;

/// One camera file of the text form in memory: its header, interface sections, default actions and camera
/// attributes. The parser fills it; the camera file that owns it upgrades, applies and prints it. It has no
/// lock: one thread uses a document at a time, and different documents may be parsed at the same time.
class ParseContext {
public:
    static constexpr int32_t kParseFailed = -1;
    static constexpr size_t kMaxErrorLength = 510;

    /// When the status is an error afterwards, the document may only be destroyed.
    ParseContext(Status& status, double version);
    ~ParseContext();
    ParseContext(const ParseContext&) = delete;
    ParseContext& operator=(const ParseContext&) = delete;

    // Reading and writing

    /// Reads a whole file's text. Returns 0, kParseFailed (see GetErrorText) or the error of handing the
    /// sections to the camera actions. Throws nothing. A failed document keeps what was read until then.
    int32_t Parse(std::string_view text);
    /// Check CameraFileWriter::IsReadable before storing the text. Throws std::bad_alloc.
    void Print(CameraFileWriter& out) const;

    /// A header-only parse checks everything, but keeps only the header and the types of the sections.
    void SetHeaderOnly(bool headerOnly) { headerOnly_ = headerOnly; }
    bool IsHeaderOnly() const { return headerOnly_; }

    /// Replaces the error text; during a parse it starts with the line number. Needs no memory.
    void SetError(const char* format, ...) __attribute__((format(printf, 2, 3)));
    const char* GetErrorText() const { return errorText_.data(); }
    /// Tells a parse that failed for lack of memory, which says nothing against the file, from other
    /// failures.
    bool RanOutOfMemory() const { return ranOutOfMemory_; }
    void NoteLackOfMemory() { ranOutOfMemory_ = true; }

    // The header. The text setters fail only without memory, which they report in the error text.

    void SetVersion(double version) { version_ = version; }
    double GetVersion() const { return version_; }
    void SetCameraType(bool analog) { analog_ = analog; }
    bool SetManufacturer(std::string_view text) { return SetHeaderText(manufacturer_, text); }
    bool SetModel(std::string_view text) { return SetHeaderText(model_, text); }
    bool SetCreationDate(std::string_view text) { return SetHeaderText(creationDate_, text); }
    bool SetDescription(std::string_view text) { return SetHeaderText(description_, text); }
    void GetManufacturer(std::string& text, Status& status) const;
    void GetModel(std::string& text, Status& status) const;

    // Sections. An index must be valid, and a pointer lasts until a section is added or removed.

    uint32_t GetNumInterfaces() const { return static_cast<uint32_t>(sections_.size()); }
    /// The first section that matches under both masks, or -1.
    int32_t FindInterfaceIndex(const InterfaceType& type) const;
    InterfaceInfo* FindInterface(const InterfaceType& type);
    InterfaceInfo* GetInterface(const InterfaceType& type) { return FindInterface(type); }
    InterfaceInfo& GetInterfaceAt(uint32_t index) { return sections_[index]; }
    InterfaceType GetInterfaceType(uint32_t index) const { return sections_[index].interfaceType; }
    uint32_t GetInterfaceNumTaps(uint32_t index) const { return sections_[index].GetNumTaps(); }
    bool InterfaceHasTaps(uint32_t index) const { return GetInterfaceNumTaps(index) != 0; }
    void SetInterfaceWord(uint32_t index, uint32_t tap, TapPosition position);

    /// Appends an empty section, whatever the document holds already.
    InterfaceInfo& AppendInterface(const InterfaceType& type) { return sections_.emplace_back(type); }
    /// Fails unless a section matches `from` and none matches `to`.
    void DuplicateInterface(const InterfaceType& from, const InterfaceType& to, Status& status);
    /// Appends a section of zero values for the unit's board, in place of an earlier one. Its index, or -1.
    int32_t AddInterface(VORAAcqUnit* unit, Status& status);
    void RemoveInterface(VORAAcqUnit* unit, Status& status);
    /// Derives a section, and the interface actions, for another board kind; does nothing where it cannot.
    void BuildInterface(const InterfaceType& from, const InterfaceType& to, Status& status);
    /// With sections for both the 9557 and the 9587, converts the former's interface actions for the latter.
    void MergeInterfaceSections(Status& status);

    // Between the document and an acquisition unit, whose board the caller holds

    bool IsInterfaceSupported(const VORAAcqUnit* unit) const;
    /// The section that a load applies to the unit, the first that serves the unit's board: its index or -1,
    /// or the section or null.
    int32_t FindCompatibleIndex(const VORAAcqUnit& unit, Status& status) const;
    InterfaceInfo* FindCompatibleInterface(const VORAAcqUnit& unit, Status& status);
    void StoreConfiguration(VORAAcqUnit* unit, Status& status);
    void LoadConfiguration(VORAAcqUnit* unit, Status& status);
    /// Loads all but the camera attributes and the default actions.
    void LoadSettings(VORAAcqUnit* unit, Status& status);

    CameraActionList& GetDefaultActions() { return *defaultActions_; }
    CameraAttributeList& GetCameraAttributes() { return *cameraAttributes_; }

private:
    bool SetHeaderText(std::string& field, std::string_view text);
    int32_t RunParser(std::string_view text);
    Status CleanupInterfaceActions();
    void PrintDefaultActions(CameraFileWriter& out) const;

    /// Set only while a parse runs.
    const Lexer* lexer_ = nullptr;
    std::array<char, kMaxErrorLength + 1> errorText_{};
    bool ranOutOfMemory_ = false;
    bool headerOnly_ = false;

    double version_;
    /// Empty unless the file states the camera's type.
    std::optional<bool> analog_;
    std::string model_;
    std::string manufacturer_;
    std::string creationDate_;
    std::string description_;
    std::vector<InterfaceInfo> sections_;
    std::unique_ptr<CameraActionList> defaultActions_;
    std::unique_ptr<CameraAttributeList> cameraAttributes_;
};

} // namespace zkvora
