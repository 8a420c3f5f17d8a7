#pragma once

#include "Shared/Status.h"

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

/// Whether the name has the interface files' extension, in any case, as an open lowers the name of the
/// interface file that it reads. A camera file never takes the place of a file under such a name.
bool IsInterfaceFileName(std::string_view name);

/// The whole content of a file. A path over kMaxPathLength, or one that names no regular file, counts as a
/// file that cannot be opened; a file that opens and cannot be read gives `readFailure`, and one larger
/// than any file of the module KRO_ERR_INVALID_FILE.
std::string ReadDataFile(const std::string& path, Status readFailure, Status& status);

/// Moves a file that did not load out of the way of the defaults that replace it, to its name with
/// ".refused" (replacing an older one), so that they neither destroy it nor go through a link in its place.
/// When it cannot be moved, KRO_ERR_FILE_ACCESS keeps it from being written over. A directory or a device
/// only ever stays where it is, without a status: no file can be written in its place, so the write that
/// follows fails.
void SetAsideRefusedFile(const std::string& path, Status& status);

/// Copies a file that loads, and whose settings are about to be replaced by `replacement`, to the same
/// ".refused" name, so that what someone stored there is not lost; the file itself stays until its
/// replacement is written whole. A file that holds the replacement already loses nothing and is not copied.
/// The copy takes the name itself, as a file set aside does, never what a link there names. When it cannot
/// be written, KRO_ERR_FILE_ACCESS keeps the file from being written over.
void KeepCopyAside(const std::string& path, std::string_view replacement, Status& status);

/// Replaces the file's content, or gives `writeFailure` and leaves the earlier file whole. A path is refused
/// as for reading. The status is not tested on entry.
void WriteDataFile(const std::string& path, std::string_view content, Status writeFailure, Status& status);

} // namespace zkvora
