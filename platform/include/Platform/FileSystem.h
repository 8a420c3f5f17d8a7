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
/// Opens an existing regular file to read it. Null for anything else: it never waits for a pipe or a device.
std::FILE* fileOpenForReading(const char* path);
/// Opens an existing regular file at the path itself, not through a link, to read and write it from its
/// start. Null for anything else.
std::FILE* fileOpenForUpdate(const char* path);
bool fileExists(const char* path);
bool fileRemove(const char* path);
/// As `rename`: replaces `to`, and moves a link itself rather than the file it names.
bool fileRename(const char* from, const char* to);
/// As `fileRename`, but only onto a name where nothing is, not even a link that leads nowhere: whatever is at
/// `to` stays, and two writers that take the same name at once cannot both have it.
bool fileRenameIfFree(const char* from, const char* to);
/// Gives the file this content, or fails and leaves the earlier file whole. Once it succeeds, the content
/// survives a power cut. Only a regular file is replaced, or the one that a link names; anything else at the
/// path, a directory, a pipe or a device, fails at once and stays as it was. A flush after the rename that
/// fails is a failure too, though the new content may then be in place. The drafts that replacements cut
/// short left in the directory where it writes go first, as with `directoryRemoveAbandonedDrafts`.
bool fileReplace(const char* path, std::string_view content);
/// Creates an empty file in the directory, under a name that nothing there had and that no other writer, in
/// this process or another, takes while it lasts; the name ends in `suffix`. Its path, or empty when none
/// can be made. It is its maker's to remove; one whose process has ended goes with the drafts, and those of
/// the directory go first as for `fileReplace`.
std::string fileCreateTemporary(const char* directory, std::string_view suffix);
/// Whether what `fileReplace` of the path would write, once every link on the way is followed, lies in the
/// directory or in a folder below it. False where that cannot be told, as for a path in a folder that is
/// missing, and for the directory itself.
bool fileLiesWithin(const char* path, const char* directory);
/// What lies at the path itself, not through a link.
enum class FileKind { None, Regular, Link, Pipe, Directory, Device, Other };
FileKind fileKind(const char* path);

/// Creates missing parents too. True when the directory exists afterwards.
bool directoryCreate(const char* path);
/// The names in the directory, sorted, without "." and "..". Nothing when it cannot be read.
std::optional<std::vector<std::string>> directoryList(const char* path);
/// Removes what replacements in this directory left behind when their process ended half-way: the drafts of
/// this process namespace's processes that have ended. A draft of a process that runs, or of one whose number
/// is another namespace's, stays, and so does what is no regular file or is not named exactly as a draft is.
void directoryRemoveAbandonedDrafts(const char* path);
