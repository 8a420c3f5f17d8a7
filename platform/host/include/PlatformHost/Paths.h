#pragma once

#include <string>
#include <string_view>

namespace zkvora::host {

/// $ZKVORA_ROOT, or "zkvora" in the user's XDG data directory. It holds the camera's drive and the registry.
std::string RootDirectory();

/// Where a path of the camera's lies on this machine. Paths outside "/c/" stay as they are.
std::string HostPath(std::string_view path);

} // namespace zkvora::host
