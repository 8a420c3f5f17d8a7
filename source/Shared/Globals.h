#pragma once

#include "Shared/Records/VORADeviceHandle.h"

namespace zkvora::Globals {

inline constexpr char InterfaceFileExt[] = "zid";

// The registry sub-key that records each board's active interface file.
inline constexpr char16_t InterfacesRegKey[] = u"Interfaces";

// The name by which the graphical environment's real-time target knows the smart camera.
inline constexpr char MorvaleFDRTTargetClassName[] = "ZK.RT.SmartCamera";

} // namespace zkvora::Globals
