// Files of the camera's file system. To write a whole file, use `fileReplace`, which never leaves half of
// one.
#pragma once

#include "Platform/FileSystem.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

namespace zkvora {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

using File = std::unique_ptr<std::FILE, FileCloser>;

/// The most that the module reads of a file. Its own files are kilobytes; a larger one is no file of its.
inline constexpr std::size_t kMaxReadableFileSize = std::size_t(4) << 20;

/// Null for anything but a regular file, so that a pipe or a device named like a file is never read.
inline File OpenFileForReading(const std::string& path)
{
    return File(fileOpenForReading(path.c_str()));
}

/// Whether an opened regular file is no larger than kMaxReadableFileSize. It leaves the file at its start.
bool IsOfReadableSize(std::FILE* file);

/// Everything from the stream's position on, but no more than `limit` bytes. Nothing after a read error.
/// A whole file by its path is read by ReadDataFile, which keeps to kMaxReadableFileSize.
std::optional<std::string> ReadToEnd(std::FILE* file, std::size_t limit = SIZE_MAX);

} // namespace zkvora
