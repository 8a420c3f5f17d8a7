#pragma once

#include "User/Attribute/AttributeValue.h"

#include <span>

namespace zkvora {

inline constexpr char HeaderSection[] = "[ZKVORA_HEADER]";
inline constexpr char InterfaceSection[] = "[INTERFACE_DATA]";
inline constexpr char AcqUnit0Section[] = "[PORT0]";
inline constexpr char AcqUnit1Section[] = "[PORT1]";

/// One key of an interface file.
struct InterfaceFileKey {
    enum class Presence {
        Required, ///< Every file has it.
        Setting,  ///< Only files that carry acquisition settings have it.
    };
    static constexpr int32_t kEveryPort = -1;

    const char* section;
    const char* name;
    Presence presence;
    int32_t port;
    AttributeType type;
    /// 0 for a plain value of the file.
    AttributeId attribute = 0;
    const char* defaultText = "";

    constexpr bool BelongsTo(int32_t unitNumber) const { return port == kEveryPort || port == unitNumber; }
};

/// The current layout, in the order in which a new file is written.
extern const std::span<const InterfaceFileKey> keysNon9533;
/// The flat layout of 9533 boards: plain values that are never applied to a unit.
extern const std::span<const InterfaceFileKey> keys9533;

/// The keys of the older layouts, which were all in [INTERFACE_DATA]: those that are gone, and those that are
/// now in [PORT0].
struct MovedInterfaceFileKey {
    const char* from;
    const char* to;
};
extern const std::span<const char* const> keysToDelete;
extern const std::span<const MovedInterfaceFileKey> keysToMove;

} // namespace zkvora
