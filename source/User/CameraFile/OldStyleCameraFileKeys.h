#pragma once

#include "User/Attribute/AttributeBinder.h"
#include "User/CameraFile/Description/BoardModels.h"
#include "User/CameraFile/InterfaceFileKeys.h"

namespace zkvora {

inline constexpr char CameraSection[] = "[CAMERA_DATA]";
inline constexpr char InterfaceTypeKey[] = "InterfaceTypeEx";

/// A kind of board that the ini form serves, and its bit in a file's "InterfaceTypeEx".
struct OldStyleBoardKind {
    uint32_t interfaceType;
    uint32_t bit;
};

inline constexpr OldStyleBoardKind possibleInterfaceTypes[] = {
    {kModel9521, kTypeBit9521}, {kModel9523, kTypeBit9523}, {kModel9571, kTypeBit9571}};

/// One key of an old-style camera file.
struct OldStyleKey {
    enum class Form {
        Number,
        Flag,
        Real,
        Text,
        CountFromZero,   ///< The attribute is one more than the file says.
        Millivolts,      ///< The attribute is in volts.
        Millivolts9523E, ///< Likewise, and only later revisions of the board take it.
    };

    const char* name;
    Form form;
    AttributeId attribute = 0;
    /// The bits of the board kinds on which the key stands for the attribute. On others it is a plain value.
    uint32_t boards = 0;
    const char* section = CameraSection;
};

extern const std::span<const OldStyleKey> oldStyleKeys;

/// The binder to clone for each of `oldStyleKeys`; empty for a board that the form does not serve.
std::span<const AttributeBinderBase* const> GetOldStylePrototypes(uint32_t interfaceType);

} // namespace zkvora
