#pragma once

#include "Shared/Records/VORADeviceHandle.h"
#include "Shared/RegParam.h"

namespace zkvora::Globals {

inline constexpr char InterfaceFileExt[] = "zid";

// The name by which the graphical environment's real-time target knows the smart camera.
inline constexpr char MorvaleFDRTTargetClassName[] = "ZK.RT.SmartCamera";

} // namespace zkvora::Globals
