// The file system as the camera sees it: "/c/" is the camera's own drive. These functions can throw
// std::bad_alloc, and nothing else.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// As `fopen`.
std::FILE* fileOpen(const char* path, const char* mode);
bool fileExists(const char* path);
bool fileRemove(const char* path);
/// Gives the file this content, or fails and leaves the earlier file whole.
bool fileReplace(const char* path, std::string_view content);

/// Creates missing parents too. True when the directory exists afterwards.
bool directoryCreate(const char* path);
/// The names in the directory, sorted, without "." and "..". Nothing when it cannot be read.
std::optional<std::vector<std::string>> directoryList(const char* path);
