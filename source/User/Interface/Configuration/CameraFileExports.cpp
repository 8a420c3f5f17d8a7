/*
 * Loads, stores, queries and edits camera files for C callers, and checks a file's syntax without
 * a unit. Most calls check their pointers, take the unit for writing and hand the work to
 * CameraFileManager. Calls that load move the unit through its execution states, because a
 * configuration is loaded only while the unit is Preinitialized. Configurations passed as strings
 * travel through a temporary file, so that they share the path-based code.
 */
#include "Shared/Allocation.h"
#include "Shared/File.h"
#include "Shared/Text.h"
#include "User/Board/VORAAcqUnit.h"
#include "User/Board/VORABoard.h"
#include "User/CameraFile/CameraFileManager.h"
#include "User/CameraFile/DataDirectory.h"
#include "User/CameraFile/Language/ParseContext.h"
#include "User/CameraFile/TemporaryFile.h"
#include "User/Interface/Configuration/UnitConfiguration.h"
#include "User/Interface/ExportFrame.h"

#include <zkvora/private.h>

using namespace zkvora;

namespace {

// CheckSyntax returns this code itself when a file cannot be opened and otherwise passes on the
// parser's result, so both must use the same number.
static_assert(ParseContext::kParseFailed == KRO_PARSE_FAILED);

// Frame for the manager's functions that take a unit, a name and a status. It does not pass
// kInAnyState, so it suits operations that need the unit's own settings.
int32_t WithCameraFile(uint32_t id, const char* name, void (*operation)(VORAAcqUnit&, const char*, Status&))
{
    if (AnyNull(name))
        return KRO_ERR_INVALID_ARGUMENT;
    return WithAcqUnit(id, Access::Write,
                       [&](VORAAcqUnit& unit, Status& status) { operation(unit, name, status); });
}

/// Loads into the Preinitialized unit, and then brings it up again whatever came of that: to `target`, or
/// else to the state that it had. The way down drops the buffer list, which the states above Validated need.
void Reload(VORAAcqUnit& unit, std::optional<ExecutionState> target, Status& status, FunctionRef<void()> load)
{
    // The state is remembered before the load, as it can no longer be read afterwards. If the unit
    // cannot step down, nothing is loaded and there is nothing to bring back.
    const ExecutionState before = unit.ChangeExecutionState(ExecutionState::Preinitialized, status);
    if (IsError(status))
        return;
    // States compare in the order of their enumerators. Without a target, a unit that stood above
    // Validated returns to Validated, and one at or below it returns to where it was.
    LoadOrRestore(unit, target.value_or(std::min(before, ExecutionState::Validated)), status, load);
}

// Writes the text to a temporary file and loads that by its path. The file object must outlive the
// load, so it is declared before everything that uses its path.
void LoadFromText(VORAAcqUnit& unit, const char* text, Status& status)
{
    TemporaryFile file;
    if (!file.Open())
        return SetError(status, KRO_ERR_FILE_WRITE);
    if (!file.WriteString(text))
        return SetError(status, KRO_ERR_INVALID_FILE);
    // Closed before the load, so that the whole text has reached the file when the manager opens
    // it by name.
    file.Close();
    CameraFileManager::LoadCameraConfig(unit, file.GetPath(), status);
}

void StoreToText(VORAAcqUnit& unit, char** text, Status& status)
{
    TemporaryFile file;
    // A board set to the old style of interface file is refused before anything is written.
    if (unit.GetBoard().GetAttributeValue<Bool32>(KRO_ATTR_OLDSTYLE_INTERFACE_FILE, status))
        return SetError(status, KRO_ERR_NOT_SUPPORTED);
    if (!file.Exists())
        return SetError(status, KRO_ERR_INVALID_FILE);
    // The file is new and empty, so there is nothing in it to load or to set aside.
    CameraFileManager::WriteCameraConfig(unit, file.GetPath(), status);
    if (IsError(status))
        return;
    // Opened only now, because the manager writes through the path and not through this object.
    if (!file.Open())
        return SetError(status, KRO_ERR_FILE_READ);
    if (!file.ReadAll(text))
        SetError(status, KRO_ERR_INVALID_FILE);
}

// Returns 0 for a file that parses, the parser's result for one that does not, and a status for a
// file that cannot be read in full. In the failures found before the parser exists, the text for
// the caller is made here.
Status CheckSyntax(const std::string& path, char* error, uint32_t errorSize)
{
    // The resolved path is used for reading only; messages show the path as the caller gave it.
    const std::string resolved = ResolveDataFilePath(path);
    Status status = KRO_SUCCESS;
    // The code passed in is the one that the read reports for a file it cannot open, which lets
    // the next check tell that case from other failures.
    const std::string text = ReadDataFile(resolved, KRO_ERR_FILE_ACCESS, status);
    if (status == KRO_ERR_FILE_ACCESS) {
        CopyTruncated("Error: Cannot open " + path, error, errorSize);
        return KRO_PARSE_FAILED;
    }
    // The whole buffer is cleared, so a file that parses leaves an empty message. With a size of 0
    // nothing is written, which is why a null buffer is allowed then.
    std::fill_n(error, errorSize, '\0');
    if (IsError(status)) {
        CopyTruncated("Error: Too large for a camera file: " + path, error, errorSize);
        return status;
    }

    ParseContext document(status, 0.0);
    // The context reports a failed construction through the status, and must not be used to parse
    // after that.
    if (IsError(status))
        return KRO_ERR_OUT_OF_MEMORY;
    const int32_t result = document.Parse(text);
    // The parser's message is copied while the document that holds it is still alive.
    if (result != 0)
        CopyTruncated(document.GetErrorText(), error, errorSize);
    return result;
}

/// For the calls that read or edit a camera file but read none of the unit's settings. They need only the
/// board's, so they also serve a unit that was stepped down to Created; the calls that store its settings
/// refuse such a unit.
int32_t WithoutUnitSettings(uint32_t id, FunctionRef<void(VORAAcqUnit&, Status&)> operation)
{
    return WithAcqUnit(id, Access::Write, operation, kInAnyState);
}

// Counts the terminator, so a text of 6 characters needs 7 bytes and an empty one needs 1.
uint32_t SizeWithTerminator(const std::string& text)
{
    return static_cast<uint32_t>(text.size() + 1);
}

} // namespace

int32_t kroChangeCameraFile(KroSessionId session, const char* cameraFile)
{
    return WithAcqUnit(
        session, Access::Write,
        [&](VORAAcqUnit& unit, Status& status) {
            // Checked inside the frame, unlike in the neighbouring calls, so a session that is not
            // known is reported before a null name.
            if (AnyNull(cameraFile))
                return SetError(status, KRO_ERR_INVALID_ARGUMENT);
            // The target is fixed: whatever state the unit had, a change of camera file ends in
            // Initialized.
            Reload(unit, ExecutionState::Initialized, status,
                   [&] { CameraFileManager::LoadCameraConfig(unit, cameraFile, status); });
        },
        kInAnyState);
}

int32_t kroLoadCameraConfigFromString(KroSessionId session, const char* text)
{
    if (AnyNull(text))
        return KRO_ERR_INVALID_ARGUMENT;
    return WithAcqUnit(
        session, Access::Write,
        [&](VORAAcqUnit& unit, Status& status) {
            // No target is given, so the unit returns to its earlier state, up to Validated. The
            // text is written to its file only after the unit has stepped down.
            Reload(unit, std::nullopt, status, [&] { LoadFromText(unit, text, status); });
        },
        kInAnyState);
}

int32_t kroStoreCameraConfigToString(KroSessionId session, char** text)
{
    if (AnyNull(text))
        return KRO_ERR_INVALID_ARGUMENT;
    return WithAcqUnit(session, Access::Write,
                       [&](VORAAcqUnit& unit, Status& status) { StoreToText(unit, text, status); });
}

int32_t zkvorauLoadCameraConfig(KroSessionId session, const char* cameraFile)
{
    if (AnyNull(cameraFile))
        return KRO_ERR_INVALID_ARGUMENT;
    const auto load = [&](VORAAcqUnit& unit, Status& status) {
        // Unlike kroChangeCameraFile, this call does not step the unit down: one in another state
        // is refused, and after the load the unit stays Preinitialized.
        if (RequirePreinitialized(unit, status))
            LoadOrRestore(unit, ExecutionState::Preinitialized, status,
                          [&] { CameraFileManager::LoadCameraConfig(unit, cameraFile, status); });
    };
    return WithAcqUnit(session, Access::Write, load, kInAnyState);
}

int32_t zkvorauStoreCameraConfig(KroSessionId session, const char* cameraFile)
{
    return WithCameraFile(session, cameraFile, CameraFileManager::StoreCameraConfig);
}

int32_t zkvorauAddInterface(KroSessionId session, const char* cameraFile)
{
    return WithCameraFile(session, cameraFile, CameraFileManager::AddInterface);
}

int32_t zkvorauRemoveInterface(KroSessionId session, const char* cameraFile)
{
    if (AnyNull(cameraFile))
        return KRO_ERR_INVALID_ARGUMENT;
    // Taking an interface out of a file needs nothing from the unit's settings, whereas adding one
    // does and goes through WithCameraFile.
    return WithoutUnitSettings(session, [&](VORAAcqUnit& unit, Status& status) {
        CameraFileManager::RemoveInterface(unit, cameraFile, status);
    });
}

int32_t zkvorauIsInterfaceSupportedEx(KroSessionId session, const char* cameraFile, uint32_t headerOnly,
                                      uint32_t* supported)
{
    if (AnyNull(cameraFile, supported))
        return KRO_ERR_INVALID_ARGUMENT;
    // The frame's status is not used, so a file that does not fit the unit shows up in the flag
    // and not as an error.
    return WithoutUnitSettings(session, [&](VORAAcqUnit& unit, Status&) {
        *supported = CameraFileManager::IsInterfaceSupported(unit, cameraFile, headerOnly != 0);
    });
}

int32_t zkvorauIsInterfaceSupported(KroSessionId session, const char* cameraFile, uint32_t* supported)
{
    // Passes 1 for headerOnly, so the short form judges a file by its header alone.
    return zkvorauIsInterfaceSupportedEx(session, cameraFile, 1, supported);
}

int32_t zkvorauGetCameraFileErrorText(KroSessionId session, const char* cameraFile, uint32_t* size,
                                      char* text)
{
    if (AnyNull(cameraFile))
        return KRO_ERR_INVALID_ARGUMENT;
    return WithoutUnitSettings(session, [&](VORAAcqUnit& unit, Status& status) {
        CameraFileManager::GetErrorText(unit, cameraFile, size, text, status);
    });
}

int32_t zkvorauGetCameraHeaderInfo(KroSessionId session, const char* cameraFile, uint32_t upgrade,
                                   uint32_t* supported, char* manufacturer, char* model)
{
    if (AnyNull(cameraFile, supported, manufacturer, model))
        return KRO_ERR_INVALID_ARGUMENT;
    return WithoutUnitSettings(session, [&](VORAAcqUnit& unit, Status& status) {
        std::string manufacturerText;
        std::string modelText;
        CameraFileManager::GetCameraHeaderInfo(unit, cameraFile, upgrade != 0, *supported, manufacturerText,
                                               modelText, status);
        // No sizes are passed in, so both buffers must hold KRO_HEADER_TEXT_SIZE bytes; longer
        // texts are cut. The copies are made whatever the status says, so the buffers are written
        // after a failed lookup as well.
        CopyTruncated(manufacturerText, manufacturer, KRO_HEADER_TEXT_SIZE);
        CopyTruncated(modelText, model, KRO_HEADER_TEXT_SIZE);
    });
}

int32_t zkvorauGetManufacturerAndModel(KroSessionId session, const char* cameraFile, char* manufacturer,
                                       uint32_t* manufacturerSize, char* model, uint32_t* modelSize)
{
    // The two text buffers may be null, which asks for the sizes; the size pointers are needed in
    // both uses.
    if (AnyNull(cameraFile, manufacturerSize, modelSize))
        return KRO_ERR_INVALID_ARGUMENT;
    return WithoutUnitSettings(session, [&](VORAAcqUnit& unit, Status& status) {
        std::string manufacturerText;
        std::string modelText;
        CameraFileManager::GetManufacturerAndModel(unit, cameraFile, manufacturerText, modelText, status);
        // One null buffer is enough to make this a size query: both sizes are written and neither
        // text is. Texts of 5 and 8 characters report 6 and 9.
        if (AnyNull(manufacturer, model)) {
            *manufacturerSize = SizeWithTerminator(manufacturerText);
            *modelSize = SizeWithTerminator(modelText);
        } else if (*manufacturerSize < SizeWithTerminator(manufacturerText) ||
                   *modelSize < SizeWithTerminator(modelText)) {
            // Both buffers must be large enough before either is written, so the caller never gets
            // one text without the other or a shortened one.
            SetError(status, KRO_ERR_INVALID_ARGUMENT);
        } else {
            CopyTruncated(manufacturerText, manufacturer, *manufacturerSize);
            CopyTruncated(modelText, model, *modelSize);
        }
    });
}

int32_t zkvorauSetManufacturerAndModel(KroSessionId session, const char* cameraFile, const char* manufacturer,
                                       const char* model)
{
    if (AnyNull(cameraFile, manufacturer, model))
        return KRO_ERR_INVALID_ARGUMENT;
    // Runs without kInAnyState, so a unit that was stepped down to Created is refused here,
    // although reading the same texts is allowed.
    return WithAcqUnit(session, Access::Write, [&](VORAAcqUnit& unit, Status& status) {
        CameraFileManager::SetManufacturerAndModel(unit, cameraFile, manufacturer, model, status);
    });
}

int32_t zkvorauParse(const char* path, char* error, uint32_t errorSize)
{
    // A caller that wants only the result may pass a null buffer with a size of 0.
    if (AnyNull(path) || (errorSize != 0 && AnyNull(error)))
        return KRO_ERR_INVALID_ARGUMENT;
    // No unit or board is involved. The result may be the parser's own code, so the frame is told
    // kUntranslated.
    return RunExport([&](Status& status) { status = CheckSyntax(path, error, errorSize); }, kUntranslated);
}
