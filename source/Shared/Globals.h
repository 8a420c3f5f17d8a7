#pragma once

#include "Shared/Records/VORADeviceHandle.h"
#include "Shared/RegParam.h"

namespace zkvora::Globals {

inline constexpr char InterfaceFileExt[] = "zid";
/// The camera file of a unit that no interface file has named one for.
inline constexpr char DefaultCameraFile[] = "kro0.zcd";

// The name by which the graphical environment's real-time target knows the smart camera.
inline constexpr char MorvaleFDRTTargetClassName[] = "ZK.RT.SmartCamera";

} // namespace zkvora::Globals
