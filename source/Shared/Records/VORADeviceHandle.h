#pragma once

#include <cstdint>

namespace zkvora {

// Names a device of the kernel half. The device table hands ids out and never uses one twice, so a stale
// handle is refused rather than taken for another device. Id 0 is no handle at all.
class VORADeviceHandle {
public:
    constexpr VORADeviceHandle() = default;
    constexpr explicit VORADeviceHandle(uint32_t id) : id_(id) {}

    constexpr uint32_t Id() const { return id_; }
    constexpr explicit operator bool() const { return id_ != 0; }
    constexpr bool operator==(const VORADeviceHandle&) const = default;

private:
    uint32_t id_ = 0;
};

enum class GetDeviceMode : uint32_t {
    Take = 0,   // the calling process becomes the device's owner
    LookUp = 1, // no ownership; also finds devices that failed to initialise
};

namespace Globals {
// The handle of a board that has no device: every kernel call made with it does nothing.
inline constexpr VORADeviceHandle SpecialNonExistantDeviceId{0x8737CD39};
} // namespace Globals

} // namespace zkvora
