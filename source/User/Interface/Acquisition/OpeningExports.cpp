// Opening and closing interfaces and sessions.

#include "Kernel/Interface/KernelCalls.h"
#include "Shared/Allocation.h"
#include "Shared/Globals.h"
#include "Shared/Text.h"
#include "User/Board/VORAAcqUnit.h"
#include "User/Board/VORABoard.h"
#include "User/CameraFile/InterfaceFileManager.h"
#include "User/Interface/Configuration/UnitConfiguration.h"
#include "User/Interface/ExportFrame.h"

#include <zkvora/private.h>

using namespace zkvora;

namespace {

// Applies to the board part of a numbered name, and to a file name after its extension was added.
constexpr size_t kMaxNameLength = 255;
// In lower case, because OpenByFile compares it with a name that ToFileName has lowered.
constexpr char kDefaultInterfaceFile[] = "kro0.zid";

struct PrefixForm {
    std::string_view prefix;
    BoardRef (*open)(uint32_t number, uint32_t unitNumber, Status& status);
    /// A unit of a camera starts with the camera file that the camera's interface file names.
    bool opensCamera;
};

// A name that starts with none of these is taken as the name of an interface file.
constexpr PrefixForm kPrefixForms[] = {
    {"serial:", &VORABoard::OpenBySerialNumber, true},
    {"boardIndex:", &VORABoard::OpenByIndex, true},
    {"interfaceType:", &VORABoard::OpenByInterfaceType, false},
};

struct InterfaceName {
    std::string_view board;
    uint32_t unitNumber = 0;
};

// Splits at the first "::". "1A::2" gives board "1A" and unit 2; without a separator the whole
// name is the board and the unit is 0. The views point into `name`, which must outlive the result.
InterfaceName SplitInterfaceName(std::string_view name)
{
    constexpr std::string_view kSeparator = "::";
    const size_t end = name.find(kSeparator);
    if (end == std::string_view::npos)
        return {name};
    return {name.substr(0, end),
            static_cast<uint32_t>(ParseSigned(name.substr(end + kSeparator.size())).value)};
}

std::string ToFileName(std::string_view name)
{
    const std::string extension = std::string(".") + Globals::InterfaceFileExt;
    const std::string lowered = ToLower(name);
    // The extension counts wherever it stands in the name, not just at its end. Lowering the name
    // first makes the test ignore case.
    return lowered.find(extension) == std::string::npos ? lowered + extension : lowered;
}

/// Takes a unit that was just opened through `setUp` and gives its id, or closes it again and gives 0.
uint32_t Complete(const BoardRef& board, Status& status, FunctionRef<void(VORAAcqUnit&)> setUp)
{
    // Opening failed, and `status` already says why, so there is nothing to close.
    if (!board)
        return 0;
    // Running out of memory in the set-up ends up in the status instead of leaving as an
    // exception, so the unit is still closed below.
    CatchOutOfMemory(status, [&] { setUp(board.GetAcqUnit()); });
    if (!IsError(status))
        return board.GetAcqUnit().GetInterfaceId();
    board->CloseAcqUnit(board.GetUnitNumber(), true, status);
    return 0;
}

void BringUp(VORAAcqUnit& unit, Status& status)
{
    // Does nothing after an error, so set-ups can call it straight after loading a configuration.
    if (!IsError(status))
        unit.ChangeExecutionState(ExecutionState::Initialized, status);
}

uint32_t OpenByNumber(const PrefixForm& form, const InterfaceName& name, Status& status)
{
    const Parsed<uint32_t> number = ParseUnsigned(name.board, 16);
    // A length of 0 means that no digits were read, as in "serial:" with nothing behind it.
    if (number.length == 0 || name.board.size() > kMaxNameLength) {
        SetError(status, KRO_ERR_INVALID_INTERFACE);
        return 0;
    }
    // Comes before the open, since a camera's unit starts from what its interface file names.
    if (form.opensCamera)
        InterfaceFileManager::DeployInterfaceFiles(status);
    return Complete(form.open(number.value, name.unitNumber, status), status,
                    [&](VORAAcqUnit& unit) { BringUp(unit, status); });
}

/// Leaves the status as it is when there is no device to fall back on.
uint32_t OpenDefaultInterface(uint32_t unitNumber, Status& status)
{
    // Counting uses a status of its own, so that a failure here does not replace the caller's.
    Status own = KRO_SUCCESS;
    if (Kernel::GetDeviceCount(own) == 0)
        return 0;

    // There is a device, so the error that led to the fallback is dropped and the result is that
    // of opening board 0.
    status = KRO_SUCCESS;
    return Complete(VORABoard::OpenByIndex(0, unitNumber, status), status, [&](VORAAcqUnit& unit) {
        unit.GetBoard().SetAssociatedInterfaceFilename(kDefaultInterfaceFile);
        BringUp(unit, status);
        // Compares with success itself, so nothing is stored unless bringing up the unit went
        // through without any other status.
        if (status == KRO_SUCCESS) {
            StoreDefaultConfiguration(unit, kDefaultInterfaceFile, status);
            status = TranslateStatus(status);
        }
    });
}

uint32_t CompleteFromFile(const BoardRef& board, const std::string& file, Status& status)
{
    return Complete(board, status, [&](VORAAcqUnit& unit) {
        status = KRO_SUCCESS;
        LoadConfiguration(unit, file.c_str(), status);
        status = TranslateStatus(status);
        BringUp(unit, status);
    });
}

/// These say something of the board, not of the file that names it.
bool IsRefusalByTheBoard(Status status)
{
    return status == KRO_ERR_DEVICE_IN_USE || status == KRO_ERR_INVALID_ACQ_UNIT ||
           status == KRO_ERR_SENSOR_MISMATCH;
}

// Opens the board that the interface file names and loads the configuration from that file. If
// this fails for the default file, it may fall back on the first device.
uint32_t OpenByFile(const InterfaceName& name, Status& status)
{
    const std::string file = ToFileName(name.board);
    if (file.size() > kMaxNameLength) {
        SetError(status, KRO_ERR_INVALID_INTERFACE);
        return 0;
    }

    BoardRef board = VORABoard::OpenByInterfaceName(file.c_str(), name.unitNumber, status);
    // Returns before a missing board is turned into KRO_ERR_INVALID_INTERFACE, so the caller
    // learns the real reason and the fallback is not tried.
    if (IsRefusalByTheBoard(status) || IsOutOfMemory(status))
        return 0;
    if (!board)
        status = KRO_ERR_INVALID_INTERFACE;
    const uint32_t id = CompleteFromFile(board, file, status);
    // Let go before the fallback, which may open the same board again by its index.
    board.Reset();

    // The fallback rewrites the files, and a lack of memory is no reason to lose what they hold. A deployment
    // opens a file to test that it opens its own camera, which another camera in its place would not show.
    const bool fallBack = id == 0 && file == kDefaultInterfaceFile && status != KRO_ERR_DEVICE_IN_USE &&
                          !IsOutOfMemory(status) && !InterfaceFileManager::IsDeployingOnThisThread();
    return fallBack ? OpenDefaultInterface(name.unitNumber, status) : id;
}

uint32_t OpenInterface(std::string_view name, Status& status)
{
    // The prefix is matched without regard to case and cut off before the rest is split, so
    // "SERIAL:1A::2" leaves "1A::2".
    for (const PrefixForm& form : kPrefixForms) {
        if (StartsWithIgnoringCase(name, form.prefix))
            return OpenByNumber(form, SplitInterfaceName(name.substr(form.prefix.size())), status);
    }
    return OpenByFile(SplitInterfaceName(name), status);
}

} // namespace

int32_t kroInterfaceOpen(const char* name, KroInterfaceId* interfaceId)
{
    if (AnyNull(name, interfaceId))
        return KRO_ERR_INVALID_ARGUMENT;
    *interfaceId = 0;
    const Status result =
        RunExport([&](Status& status) { *interfaceId = OpenInterface(name, status); }, kUntranslated);
    // The status comes back untranslated, so a lack of memory, in whatever form, is mapped to the
    // public code here.
    return IsOutOfMemory(result) ? KRO_ERR_OUT_OF_MEMORY : result;
}

int32_t kroSessionOpen(KroInterfaceId interfaceId, KroSessionId* session)
{
    if (!session)
        return KRO_ERR_INVALID_ARGUMENT;
    *session = 0;
    // The id is made for the unit number that the interface id led to.
    const auto open = [&](BoardRef& board, Status& status) {
        *session = board->MakeSessionId(board.GetUnitNumber(), status);
    };
    return WithBoard(interfaceId, Access::Read, open, kInAnyState);
}

int32_t kroSessionFromInterface(KroInterfaceId interfaceId, KroSessionId* session)
{
    return kroSessionOpen(interfaceId, session);
}

int32_t kroInterfaceFromSession(KroSessionId session, KroInterfaceId* interfaceId)
{
    if (!interfaceId)
        return KRO_ERR_INVALID_ARGUMENT;
    *interfaceId = 0;
    const auto resolve = [&](VORAAcqUnit& unit, Status&) { *interfaceId = unit.GetInterfaceId(); };
    return WithAcqUnit(session, Access::Read, resolve, kInAnyState);
}

int32_t kroClose(uint32_t id, uint32_t freeResources)
{
    const auto close = [&](BoardRef& board, Status& status) {
        // One call closes both kinds of id. A session id ends just the session, and
        // `freeResources` is then ignored; an interface id closes the unit itself.
        if (board->IsSessionIdOf(id))
            board->CloseSession();
        else
            board->CloseAcqUnit(board.GetUnitNumber(), freeResources != 0, status);
    };
    // Accepted in any state, so that a unit that was stepped down can still be closed.
    return WithBoard(id, Access::Write, close, kInAnyState);
}

int32_t zkvorauCloseAll()
{
    return RunExport([](Status&) { VORABoard::CloseAllBoards(); });
}

int32_t zkvorauGetNumOpenedInterfaces(uint32_t* count)
{
    if (!count)
        return KRO_ERR_INVALID_ARGUMENT;
    return RunExport([&](Status&) { *count = VORABoard::GetNumOpenBoards(); });
}
