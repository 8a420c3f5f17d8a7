#pragma once

#include "Shared/Status.h"

#include <optional>
#include <string>
#include <string_view>

namespace zkvora {

/// The longest path of an interface, camera or light file.
inline constexpr size_t kMaxPathLength = 511;

/// The directory of the interface, camera and light files; empty when the kernel cannot name it. Its first
/// use after the module's start removes the drafts that writers which have ended left there.
std::string GetInterfaceFileDirectory(Status& status);

/// The module's start calls this, so that the first use of the directory looks for such drafts again.
void LookForAbandonedDraftsAgain();

/// Makes that directory if it is missing. A failure shows when a file is written there.
void CreateDataPath();

/// The one rule for the names of interface and camera files: a relative name lies in that directory, and
/// an absolute one stays as it is. Without the directory, a relative name goes under "/"; the first form
/// gives the directory's status to the caller, the second drops it.
std::string ResolveDataFilePath(std::string_view name, Status& status);
std::string ResolveDataFilePath(std::string_view name);

/// Whether what a write of the named file replaces lies in that directory or a folder below it, every link
/// on the way followed: not by an absolute path elsewhere, a name that goes up out of it, a linked folder or
/// a link to a file elsewhere. False when the directory cannot be named.
bool LiesInDataDirectory(std::string_view name);

/// Whether the name has the interface files' extension, in any case, as an open lowers the name of the
/// interface file that it reads. A camera file never takes the place of a file under such a name.
bool IsInterfaceFileName(std::string_view name);

/// The whole content of a file. A path over kMaxPathLength, or one that names no regular file, counts as a
/// file that cannot be opened; a file that opens and cannot be read gives `readFailure`, and one larger
/// than any file of the module KRO_ERR_INVALID_FILE.
std::string ReadDataFile(const std::string& path, Status readFailure, Status& status);

// A file that the module sets aside, so that what it writes next does not destroy it, takes the first of the
// names NAME.refused, NAME.refused.1 to NAME.refused.9 where nothing is, or one that holds the same content
// already. It never replaces what holds other content there, whatever that is (a link is neither followed nor
// replaced); when every name is taken, the file stays where it is and the set-aside fails with
// KRO_ERR_FILE_ACCESS, which keeps it from being written over. Other processes may set aside or write at the
// same names at once: a free name is taken only while it is free, and a file is dropped for a copy of the
// same content only once it is out of their reach, so what one of them writes meanwhile is never lost.

/// Moves a file that did not load out of the way of the defaults that replace it, to a name beside it, so
/// that they neither destroy it nor go through a link in its place. A directory or a device only ever stays
/// where it is, without a status: no file can be written in its place, so the write that follows fails.
void SetAsideRefusedFile(const std::string& path, Status& status);

/// Copies a file that loads, and whose content is about to be replaced, to a name beside it, so that what
/// someone stored there is not lost; the file itself stays until its replacement is written whole, so that a
/// write that fails, for want of room, loses nothing either. A file that holds `replacement` already loses
/// nothing and is not copied.
void KeepCopyAside(const std::string& path, std::optional<std::string_view> replacement, Status& status);

/// Replaces the file's content, or gives `writeFailure` and leaves the earlier file whole. A path is refused
/// as for reading. The status is not tested on entry.
void WriteDataFile(const std::string& path, std::string_view content, Status writeFailure, Status& status);

} // namespace zkvora
