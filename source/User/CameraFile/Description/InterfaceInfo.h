#pragma once

#include "Shared/Status.h"
#include "User/Attribute/AttributeBinderList.h"
#include "User/Board/InterfaceType.h"
#include "User/CameraFile/Description/TapPosition.h"
#include "User/TriggerDrive/TriggerSettings.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zkvora {

struct AttributeKey;
class CameraFileWriter;
class VORAAcqUnit;

using AcquisitionTriggerRecord = TriggerSettings;

/// One interface section of a camera file: the attribute settings, taps and acquisition triggers that
/// configure one kind of board for one camera. A camera-file document or an interface action owns it. It has
/// no lock: one thread uses it at a time, and holds the board's access when a unit is involved.
class InterfaceInfo {
public:
    InterfaceInfo() = default;
    explicit InterfaceInfo(const InterfaceType& type) : interfaceType(type) {}
    /// Copies are deep. They throw std::bad_alloc, and a failed assignment changes nothing.
    InterfaceInfo(const InterfaceInfo& other);
    InterfaceInfo& operator=(const InterfaceInfo& other);
    InterfaceInfo(InterfaceInfo&& other) noexcept = default;
    InterfaceInfo& operator=(InterfaceInfo&& other) noexcept = default;

    // Settings, in the order of their first mention, which is the order in which they are applied. A key is
    // an attribute id; T is one of the eight attribute value types.

    AttributeBinderBase* FindAttribute(uint32_t key) const { return FindBinder(attributes_, key); }
    bool HasAttribute(uint32_t key) const { return FindAttribute(key) != nullptr; }
    void RemoveAttribute(uint32_t key);
    uint32_t GetNumAttributes() const { return static_cast<uint32_t>(attributes_.size()); }
    /// An index beyond the last setting is a bad parameter.
    uint32_t GetAttributeKeyAt(uint32_t index, Status& status) const;
    /// `value` points to an object of the setting's own value type.
    void GetAttributeValueAt(uint32_t index, void* value, Status& status) const;

    /// Replaces or appends a setting, also when the status is an error. Throws nothing. Fails without memory,
    /// or when the section holds the key with another value type.
    template <typename T>
    void SetAttributeValue(uint32_t key, const T& value, Status& status)
    {
        SetBinderValue(attributes_, key, value, status);
    }

    /// Reports an invalid attribute and gives the zero value when the key is absent or of another type.
    template <typename T>
    T GetAttributeValue(uint32_t key, Status& status) const
    {
        return GetBinderValue<T>(attributes_, key, status);
    }

    /// Empty when the key is absent or of another type.
    template <typename T>
    std::optional<T> FindAttributeValue(uint32_t key) const
    {
        const AttributeBinderType<T>* binder = BinderCast<T>(FindAttribute(key));
        return binder ? std::optional<T>(binder->GetValue()) : std::nullopt;
    }

    /// Whether the section holds the key as a Bool32 that is true.
    bool IsFlagSet(uint32_t key) const;

    /// The number of used slots, not the index of the last one.
    uint32_t GetNumTaps() const;
    /// A camera file can hold a section with 0, 1, 2, 4 or 8 taps.
    static bool IsLegalNumTaps(uint32_t numTaps);
    /// Replaces the first record that has the same line or the same action; otherwise appends.
    void AddAcquisitionTrigger(const AcquisitionTriggerRecord& trigger, Status& status);
    const std::vector<AcquisitionTriggerRecord>& GetAcquisitionTriggers() const { return triggers_; }

    /// Makes the parse fail with this text when the section is closed.
    void SetErrorText(std::string text) { errorText_ = std::move(text); }
    bool HasError() const { return errorText_.has_value(); }
    std::string GetErrorText() const { return errorText_.value_or(std::string()); }

    /// One-sided: only the section's own mask applies.
    bool IsCompatibleInterface(uint32_t boardType) const { return interfaceType.Accepts(boardType); }

    /// Writes the settings, then the taps, then the triggers into the unit; stops at the first refusal.
    void ApplyToAcqUnit(VORAAcqUnit* unit, Status& status) const;
    /// Holds a setting at its zero value for every attribute of the unit and its board afterwards.
    void AddAttributesOfAcqUnit(VORAAcqUnit* unit, Status& status);
    void AddDefaultAttribute(const AttributeKey& key, Status& status);
    /// Takes the unit's triggers, taps and current values. An attribute that cannot be read keeps its value.
    void UpdateFromAcqUnit(VORAAcqUnit* unit, Status& status);

    /// Takes the other section's taps, if it has any, and those of its settings that this one lacks.
    void Merge(const InterfaceInfo& other, Status& status);
    /// A copy for another board kind that keeps only the settings named by `keys`.
    InterfaceInfo CopyForInterfaceType(uint32_t type, const std::vector<AttributeKey>& keys,
                                       Status& status) const;

    /// Without the header, writes only its statements. Throws std::bad_alloc.
    void Print(CameraFileWriter& out, bool withHeader) const;

    InterfaceType interfaceType{};
    TapSlots tapSlots{};
    /// The running number of the last "Tap" block that the parser has met in this section.
    int32_t tapCounter = -1;
    /// The taps acquire the fields of an interlaced image at the same time: they are stacked.
    bool simultaneousInterlacing = false;

private:
    void ApplyTapConfiguration(VORAAcqUnit* unit, Status& status) const;
    void EncodeTapConfiguration(VORAAcqUnit* unit, Status& status);

    AttributeBinderList attributes_;
    std::vector<AcquisitionTriggerRecord> triggers_;
    std::optional<std::string> errorText_;
};

/// The keys of the attributes of the unit's board, then of its own.
std::vector<AttributeKey> CollectAttributeKeys(const VORAAcqUnit& unit, Status& status);

/// The four characters that stand for a board kind in a camera file, such as "9587" or "95x7".
std::string FormatInterfaceType(const InterfaceType& type);
/// Empty unless the text is four characters, each a decimal digit or an "X" of either case.
std::optional<InterfaceType> ParseInterfaceType(std::string_view text);

} // namespace zkvora
