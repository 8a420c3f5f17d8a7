#pragma once

#include "Shared/Status.h"

#include <string>
#include <string_view>

namespace zkvora {

class VORAAcqUnit;

/// Keeps one interface file for every board and answers the module's questions about those files. Every
/// operation that takes no unit deploys first. One re-entrant lock guards deployment and the list of names;
/// deployment opens boards while it holds it, so a caller runs `DeployInterfaceFiles` before it takes a board
/// or the board registry. Names are given without a directory, such as "kro0.zid".
class InterfaceFileManager {
public:
    /// Matches boards with files, creates or repairs the files and records each board's active one. It does
    /// its work once per start of the module and reports no failure, except a lack of memory, after
    /// which the next call tries again.
    static void DeployInterfaceFiles(Status& status);

    /// Whether this thread is inside a deployment. Another thread's deployment is waited for.
    static bool IsDeployingOnThisThread();

    /// The name of a readable interface file. Index 0 reads the directory anew; others use that list.
    static std::string QueryNames(uint32_t index, Status& status);

    /// The file takes the values of the unit's port and of the interface; one that does not open is made
    /// anew.
    static void StoreInterfaceConfig(VORAAcqUnit& unit, const char* name, Status& status);
    static void LoadInterfaceConfig(VORAAcqUnit& unit, const char* name, Status& status);
    /// As StoreInterfaceConfig, for a unit that stores into that camera file; but a file that names another
    /// camera, or another camera file for the unit's port, is first copied beside it and then written anew.
    /// Until the new file is whole, the old one stays.
    static void ReplaceInterfaceConfig(VORAAcqUnit& unit, const char* name, const std::string& cameraFile,
                                       Status& status);

    /// Both return 0 on failure.
    static uint32_t GetInterfaceTypeEx(const char* name, Status& status);
    static uint32_t GetSerialNumber(const char* name, Status& status);
    static void SetSerialNumber(const char* name, uint32_t serialNumber, Status& status);
    /// The camera file of the port's channel 0.
    static std::string GetCameraFile(const char* name, uint32_t port, Status& status);

    /// The camera file of a camera's own port: the one that the camera's active interface file names for it.
    /// Where that file names none, is gone or holds another camera, "kroN.zcd" for an active file "kroN.zid",
    /// and otherwise the default camera file. It does not deploy, so that it can run while a board is held.
    /// Throws bad_alloc when memory runs out, rather than give another camera's. An active file named
    /// `passedOver` is taken as one that names none: it is being loaded, and may yet be refused.
    static std::string GetOwnCameraFile(uint32_t serialNumber, uint32_t port,
                                        std::string_view passedOver = {});
};

} // namespace zkvora
