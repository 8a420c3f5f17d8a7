#pragma once

#include "Camera/DeviceTree.h"
#include "Camera/SmartCamera.h"

#include <memory>

namespace zkvora::sim {

/// All the simulated hardware of the process, built from the environment when the library is loaded and
/// never destroyed. The set of cameras changes only in `Configure`, while nothing else runs.
class Machine {
public:
    Machine();
    static Machine& Get();

    void Configure(const Options& options);

    DeviceTree& Tree() { return tree_; }
    SmartCamera* FindCamera(uint32_t index) const;

    /// A real camera has one board, so the board-support functions name none. Here they answer for the
    /// camera that the calling thread last addressed.
    static void NoteCameraInUse(uint32_t index);
    BoardMemory& CurrentBoard();

private:
    DeviceTree tree_;
    std::vector<std::unique_ptr<SmartCamera>> cameras_;
    BoardMemory boardWithoutCamera_;
};

} // namespace zkvora::sim
