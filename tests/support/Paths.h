#pragma once

#include <string>

namespace zkvora::test {

/// A file of the source tree, such as a sample that a test loads.
std::string SourcePath(const std::string& relative);
/// A product of this build, such as "libzkvora.so".
std::string BuildPath(const std::string& relative);

/// Writes a file, by the camera's path or this machine's, creating its directory.
void WriteTextFile(const std::string& path, const std::string& content);
/// Empty, and the test fails, when the file cannot be read.
std::string ReadTextFile(const std::string& path);

/// How a draft of the process of that number, in this process's namespace, begins: ".draft-PID-SPACE-".
std::string DraftPrefix(long process);

} // namespace zkvora::test
