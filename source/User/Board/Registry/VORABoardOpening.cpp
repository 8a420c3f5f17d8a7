// Finding or making the board that an open asks for, and opening a unit on it.

#include "Kernel/Interface/KernelCalls.h"
#include "Shared/Allocation.h"
#include "Shared/Globals.h"
#include "Shared/Text.h"
#include "User/Board/BoardDirectory.h"
#include "User/Board/BoundOpen.h"
#include "User/Board/Registry/BoardRegistry.h"
#include "User/Board/VORAAcqUnit.h"
#include "User/Board/VORABoardMorvale.h"
#include "User/CameraFile/InterfaceFileManager.h"

#include <algorithm>
#include <array>

namespace zkvora {

namespace {

// One row for each family of boards. `create` sets `matched` when the family claims the device,
// which tells a failed creation from a device of another family.
struct BoardClass {
    uint32_t interfaceType;
    std::unique_ptr<VORABoard> (*create)(VORADeviceHandle, const ConfigurationInfo&, bool& matched, Status&);
};

constexpr std::array boardCreationTable{
    BoardClass{VORABoardMorvale::kFamilyInterfaceType, &VORABoardMorvale::Create},
};

constexpr uint32_t kDeviceKindNone = 2;
constexpr uint32_t kAcqUnitsWithoutDevice = 2;

// Has its own status, so that the caller's error neither stops the release nor is changed by it.
void GiveDeviceBack(VORADeviceHandle device)
{
    Status dropped = 0;
    Kernel::ReleaseDevice(device, dropped);
}

uint32_t GetSerialNumberAt(uint32_t index, Status& status)
{
    std::vector<uint32_t> serialNumbers;
    CatchOutOfMemory(status, [&] { serialNumbers = GetBoardSerialNumbers(status); });
    // With two boards, index 0 and 1 are answered and 2 is an error. A listing that failed and
    // left the list empty takes the same way out.
    if (index < serialNumbers.size())
        return serialNumbers[index];
    SetError(status, KRO_ERR_INVALID_INTERFACE);
    return 0;
}

} // namespace

// An error on entry ends the open before the registry is searched, so callers may pass on the
// status of a lookup that failed. BeginOpen finds a board by `match` or makes one by `creator`,
// and `ref` holds it until the return, also through the clean-up after a failure.
BoardRef VORABoard::Open(uint32_t unitNumber, const Match& match, const Creator& creator, Status& status)
{
    if (IsError(status))
        return {};
    bool created = false;
    VORABoard* board = BoardRegistry::BeginOpen(match, creator, created, status);
    if (!board)
        return {};

    BoardRef ref = BoardRef::Adopt(*board, unitNumber);
    // Units closed earlier go before the new one is made, so an old and a new unit of the same
    // number do not exist side by side on the board.
    board->DeleteClosedUnits();
    BoardRegistry::EndOpen(*board);
    board->OpenAcqUnit(unitNumber, status);
    if (!IsError(status)) {
        BoundOpen::Opened(board->publicId_.InterfaceId(unitNumber), ref.GetAcqUnit().GetOpenNumber());
        return ref;
    }

    // Another open may have found the new board and been served first. A board that this open found is let
    // go too, unless another open is on its way to it, so that no board without units stays live.
    if (created && board->units_.empty())
        board->CloseBoard(status);
    else if (board->units_.empty())
        BoardRegistry::RetireUnlessOpening(*board);
    return {};
}

// The serial number is looked up afresh and must still lead to the handle that this board holds.
// If it leads to another handle or to none, the board does not match, and the open goes on to
// create one. The local status keeps a failed lookup from failing the open.
bool VORABoard::HasCurrentDevice() const
{
    if (!HasDevice())
        return false;
    Status status = 0;
    return LookUpDevice(configurationInfo_.serialNumber, status) == deviceHandle_ && !IsError(status);
}

void VORABoard::OpenAcqUnit(uint32_t unitNumber, Status& status)
{
    // Numbers run from 0, so with two units 2 is the first that is refused. A number that is
    // already open is refused as in use, not shared.
    if (unitNumber >= GetNumAcqUnits())
        return SetError(status, KRO_ERR_INVALID_ACQ_UNIT);
    if (HasAcqUnit(unitNumber))
        return SetError(status, KRO_ERR_DEVICE_IN_USE);

    std::unique_ptr<VORAAcqUnit> unit;
    CatchOutOfMemory(status, [&] { unit = CreateAcqUnit(unitNumber, status); });
    if (IsError(status))
        return;
    // The unit joins the board only after it has reached Preinitialized. One that fails on the way
    // is destroyed on return and was never in `units_`.
    unit->ChangeExecutionState(ExecutionState::Preinitialized, status);
    if (!IsError(status))
        units_.push_back(std::move(unit));
}

BoardRef VORABoard::OpenBySerialNumber(uint32_t serialNumber, uint32_t unitNumber, Status& status)
{
    return Open(
        unitNumber,
        [serialNumber](const VORABoard& board) {
            return board.configurationInfo_.serialNumber == serialNumber && board.HasCurrentDevice();
        },
        [serialNumber](Status& status) { return CreateBySerialNumber(serialNumber, status); }, status);
}

BoardRef VORABoard::OpenByIndex(uint32_t index, uint32_t unitNumber, Status& status)
{
    return OpenBySerialNumber(GetSerialNumberAt(index, status), unitNumber, status);
}

// The name picks among the boards that exist; the serial number found for it serves only to create
// one. If that lookup fails, Open returns empty without a search.
BoardRef VORABoard::OpenByInterfaceName(const char* name, uint32_t unitNumber, Status& status)
{
    const uint32_t serialNumber = InterfaceFileManager::GetSerialNumber(name, status);
    return Open(
        unitNumber,
        [name](const VORABoard& board) {
            return EqualsIgnoringCase(board.associatedInterfaceFilename_, name) && board.HasCurrentDevice();
        },
        [serialNumber](Status& status) { return CreateBySerialNumber(serialNumber, status); }, status);
}

// The registry does the renaming, as OpenByInterfaceName compares this name on boards of other
// openers while it searches.
void VORABoard::SetAssociatedInterfaceFilename(std::string name)
{
    BoardRegistry::Rename(*this, std::move(name));
}

std::string VORABoard::GetOwnCameraFile(uint32_t unitNumber, std::string_view passedOver) const
{
    if (!HasDevice())
        return Globals::DefaultCameraFile;
    return InterfaceFileManager::GetOwnCameraFile(configurationInfo_.serialNumber, unitNumber, passedOver);
}

// The match refuses every board, so each such open makes a board of its own and never shares one.
BoardRef VORABoard::OpenByInterfaceType(uint32_t interfaceType, uint32_t unitNumber, Status& status)
{
    return Open(
        unitNumber, [](const VORABoard&) { return false; },
        [interfaceType](Status& status) { return CreateByInterfaceType(interfaceType, status); }, status);
}

std::unique_ptr<VORABoard> VORABoard::CreateBySerialNumber(uint32_t serialNumber, Status& status)
{
    VORADeviceHandle device;
    bool firstOpen = false;
    // An error here returns at once, with no device to give back. From here on the device is owed:
    // the error path below returns it, and CreateForDevice takes the duty over otherwise.
    Kernel::GetDevice(serialNumber, GetDeviceMode::Take, &device, firstOpen, status);
    if (IsError(status))
        return nullptr;

    ConfigurationInfo info;
    Kernel::GetConfigurationInfo(device, info, status);
    // Trouble that the device reports about itself counts as a failure of the open, even if the
    // call that fetched the information went well.
    MergeStatus(status, info.deviceStatus);
    if (!IsError(status))
        return CreateForDevice(device, info, status);
    GiveDeviceBack(device);
    return nullptr;
}

std::unique_ptr<VORABoard> VORABoard::CreateByInterfaceType(uint32_t interfaceType, Status& status)
{
    // There is no device to ask, so the information is made up from the type asked for and fixed
    // values.
    const ConfigurationInfo info{
        .boardId = interfaceType, .deviceKind = kDeviceKindNone, .acqUnitCount = kAcqUnitsWithoutDevice};
    return CreateForDevice(Globals::SpecialNonExistantDeviceId, info, status);
}

// Once a board exists, whole or not, it is the one to give the device back.
std::unique_ptr<VORABoard> VORABoard::CreateForDevice(VORADeviceHandle device, const ConfigurationInfo& info,
                                                      Status& status)
{
    bool matched = false;
    std::unique_ptr<VORABoard> board;
    // The search ends at the first family that claims the device, even if it made no board.
    // Claimed without a board is reported as out of memory, unclaimed as an unknown device. A
    // board that was made is returned even when the status is an error.
    for (const BoardClass& boardClass : boardCreationTable) {
        board = boardClass.create(device, info, matched, status);
        if (matched)
            break;
    }
    if (!board) {
        SetError(status, matched ? KRO_ERR_OUT_OF_MEMORY : KRO_ERR_UNKNOWN_DEVICE);
        GiveDeviceBack(device);
    }
    return board;
}

// `count` is the room in `types` on entry and the number of entries on return. With the one row of
// the table, a null `types` returns 1, room for 5 writes one type and returns 1, and room for 0
// writes nothing and returns 0.
void VORABoard::GetSupportedInterfaceTypes(uint32_t* types, uint32_t* count, Status& status)
{
    constexpr auto kNumTypes = static_cast<uint32_t>(boardCreationTable.size());
    if (!count)
        return SetError(status, KRO_ERR_INVALID_ARGUMENT);
    *count = types ? std::min(*count, kNumTypes) : kNumTypes;
    for (uint32_t row = 0; types && row < *count; ++row)
        types[row] = boardCreationTable[row].interfaceType;
}

} // namespace zkvora
