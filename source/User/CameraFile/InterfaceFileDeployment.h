#pragma once

#include "Shared/Status.h"

#include <memory>
#include <string>
#include <vector>

namespace zkvora {

class InterfaceFile;

/// One pass that gives each of the N boards a fitting interface file among "kro0.zid" to "kro<N-1>.zid" and
/// records it in the registry. The `InterfaceFileManager` runs it under its lock. After a failure the
/// remaining work is skipped.
class InterfaceFileDeployment {
public:
    Status Run();

private:
    struct DeploymentRecord {
        enum class State { Unassigned, MatchedBySerialNumber, MatchedByInterfaceType, NeedsNewFile };

        uint32_t serialNumber = 0;
        uint32_t fileNumber = 0;
        State state = State::Unassigned;
        uint32_t interfaceTypeEx = 0;
        /// The board wants files with acquisition settings.
        bool oldStyle = false;
        /// As the registry had it before this pass; may be empty.
        std::string activeFile;
    };
    using Fits = bool (*)(const InterfaceFile&, const DeploymentRecord&);

    static bool HasSerialNumber(const InterfaceFile& file, const DeploymentRecord& board);
    static bool SharesInterfaceType(const InterfaceFile& file, const DeploymentRecord& board);

    void GatherBoards();
    void DescribeBoard(DeploymentRecord& board);
    void Match(Fits fits, DeploymentRecord::State state);
    void AssignFreeNumbers();
    void CreateOrRefreshFile(const DeploymentRecord& board);
    void CreateFile(const DeploymentRecord& board);
    void CreateMissingCameraFile(const DeploymentRecord& board, const InterfaceFile& file);
    void RecordActiveFiles();
    void ScanDirectory();

    bool IsNumberFree(uint32_t number) const;
    bool IsInterfaceFileValid(const DeploymentRecord& board, const std::string& name);
    /// Null for a file that does not open, which is no failure of the pass.
    std::unique_ptr<InterfaceFile> TryOpen(const std::string& name);
    bool Succeeded(Status attempt);

    Status status_ = 0;
    std::vector<DeploymentRecord> boards_;
};

} // namespace zkvora
