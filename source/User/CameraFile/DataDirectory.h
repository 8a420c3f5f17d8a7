#pragma once

#include "Shared/Status.h"

#include <string>
#include <string_view>

namespace zkvora {

/// The directory of the interface, camera and light files; empty when the kernel cannot name it.
std::string GetInterfaceFileDirectory(Status& status);

/// A name with neither a slash nor a backslash lies in that directory; any other is a path already.
std::string ResolveCameraFilePath(std::string_view name);

/// The whole content of a file. A path over 511 characters and a file that cannot be read give `failure`.
std::string ReadDataFile(const std::string& path, Status failure, Status& status);

/// Replaces the file's content; when that cannot be done the earlier file stays whole.
void WriteDataFile(const std::string& path, std::string_view content, Status failure, Status& status);

} // namespace zkvora
