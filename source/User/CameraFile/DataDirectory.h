#pragma once

#include "Shared/Status.h"

#include <string>
#include <string_view>

namespace zkvora {

/// The longest path of an interface, camera or light file.
inline constexpr size_t kMaxPathLength = 511;

/// The directory of the interface, camera and light files; empty when the kernel cannot name it.
std::string GetInterfaceFileDirectory(Status& status);

/// Makes that directory if it is missing. A failure shows when a file is written there.
void CreateDataPath();

/// A name with neither a slash nor a backslash lies in that directory; any other is a path already.
std::string ResolveCameraFilePath(std::string_view name);

/// The whole content of a file. A path over kMaxPathLength counts as a file that cannot be opened; a file
/// that opens and cannot be read gives `readFailure`.
std::string ReadDataFile(const std::string& path, Status readFailure, Status& status);

/// Replaces the file's content, or gives `writeFailure` and leaves the earlier file whole. A path is refused
/// as for reading. The status is not tested on entry.
void WriteDataFile(const std::string& path, std::string_view content, Status writeFailure, Status& status);

} // namespace zkvora
