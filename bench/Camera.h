#pragma once

#include "Simulator/Control.h"

#include <zkvora/private.h>

#include <string>
#include <vector>

namespace zkvora::bench {

inline constexpr uint32_t kFrameBytes = 640 * 480;

/// Ends the program with a word on why, since every figure after it would be meaningless.
[[noreturn]] void Stop(const std::string& why);
/// Stops on an error.
void Require(int32_t status, const char* what);

/// An open simulated camera, reached through the C interface like any application's.
class Camera {
public:
    explicit Camera(sim::Pacing pacing = sim::Pacing::Off, uint32_t index = 0);
    Camera(const Camera&) = delete;
    Camera& operator=(const Camera&) = delete;
    ~Camera() { kroClose(interfaceId_, 1); }

    void StartRing(uint32_t size);
    /// Examines the frame after the last one, or the newest if that is gone, and releases it.
    void TakeNextFrame();

    KroSessionId session = 0;
    std::vector<void*> buffers;

private:
    KroInterfaceId interfaceId_ = 0;
    uint32_t nextFrame_ = 0;
};

} // namespace zkvora::bench
