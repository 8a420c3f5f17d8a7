#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zkvora::host {

/// $ZKVORA_ROOT, or "zkvora" in the user's XDG data directory. It holds the camera's drive and the registry.
/// Nothing when no path can hold it, and when it has neither $ZKVORA_ROOT nor a data directory or a home
/// that is an absolute path: every file call then refuses, and nothing is written.
std::optional<std::string> RootDirectory();

/// Where a path of the camera's lies on this machine. Paths outside "/c/" stay as they are. Nothing, with
/// errno ENAMETOOLONG, for a path that no path of this machine can hold, the root's and its own together,
/// and for one of the camera's without a root.
std::optional<std::string> HostPath(std::string_view path);

} // namespace zkvora::host
