// Files of the camera's file system. To write a whole file, use `fileReplace`, which never leaves half of
// one.
#pragma once

#include "Platform/FileSystem.h"

#include <cstdio>
#include <memory>
#include <optional>
#include <string>

namespace zkvora {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

using File = std::unique_ptr<std::FILE, FileCloser>;

/// Null when the file cannot be opened.
inline File OpenFile(const std::string& path, const char* mode)
{
    return File(fileOpen(path.c_str(), mode));
}

/// Everything from the stream's position on. Nothing after a read error.
std::optional<std::string> ReadToEnd(std::FILE* file);
/// Nothing when the file cannot be opened or read.
std::optional<std::string> ReadWholeFile(const std::string& path);

/// Closes a file that was written. False when any write to it, or the close itself, failed.
bool CloseWrittenFile(File file);

} // namespace zkvora
