/*
 * Runs fuzzed text through the driver's file readers and checks what they promise. A reader stores
 * its input in one fixed file, has the driver load that file on a newly opened camera, and closes
 * the camera again. Text that the driver refuses counts as a pass; false means that the file could
 * not be stored, the camera did not open or close, or saved text did not read back. As all readers
 * share the one file, they cannot run side by side on the same file system.
 */
#include "Readers.h"

#include "Platform/FileSystem.h"
#include "User/Board/VORAAcqUnitMorvale.h"
#include "User/CameraFile/CameraFileWriter.h"
#include "User/CameraFile/InterfaceFile.h"
#include "User/CameraFile/Language/ParseContext.h"
#include "User/CameraFile/Light/LightConfigFile.h"
#include "User/Interface/ExportFrame.h"
#include "support/OldStyleBoard.h"

#include <zkvora/private.h>

#include <cstdio>

namespace zkvora::fuzz {
namespace {

// The same file twice: some calls take the bare name, others the full path. Change both together.
constexpr const char* kInputName = "input";
constexpr const char* kInputPath = "/c/zk-vora/data/input";

bool Fail(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    return false;
}

bool Store(std::string_view input)
{
    return directoryCreate("/c/zk-vora/data") && fileReplace(kInputPath, input);
}

/// Lets `apply` loose on a fresh Preinitialized session, and has the driver check whatever came of it.
bool OnCamera(FunctionRef<void(KroSessionId)> apply)
{
    KroInterfaceId camera = 0;
    if (kroInterfaceOpen("boardIndex:0", &camera) != KRO_SUCCESS)
        return Fail("the camera does not open");
    // The interface's id also serves as the session's. The statuses here are dropped on purpose,
    // since a refusal is a fair answer to bad settings; only opening and closing must succeed.
    zkvorauChangeExecutionState(camera, KRO_STATE_PREINITIALIZED);
    apply(camera);

    uint32_t size = 0;
    zkvorauChangeExecutionState(camera, KRO_STATE_VALIDATED);
    kroSessionGetBufferSize(camera, &size);
    return kroClose(camera, 1) == KRO_SUCCESS || Fail("the camera does not close");
}

bool ReadCameraFile(std::string_view input)
{
    Status status = KRO_SUCCESS;
    ParseContext document(status, 0.0);
    if (document.Parse(input) != 0)
        return true;

    // What was parsed must print as text that parses again. The camera then gets the original
    // input, not the printed text.
    CameraFileWriter out;
    document.Print(out);
    ParseContext again(status, 0.0);
    if (!out.IsReadable() || again.Parse(out.Text()) != 0)
        return Fail((out.Text() + "\ndoes not parse again: " + again.GetErrorText()).c_str());
    return Store(input) && OnCamera([](KroSessionId camera) {
               char* text = nullptr;
               if (!IsError(zkvorauLoadCameraConfig(camera, kInputName)))
                   kroStoreCameraConfigToString(camera, &text);
               kroDisposeBuffer(text);
           });
}

/// The input's length picks the board, so that one input costs one session.
bool ReadOldStyleCameraFile(std::string_view input)
{
    const uint32_t model =
        possibleInterfaceTypes[input.size() % std::size(possibleInterfaceTypes)].interfaceType;
    return Store(input) && OnCamera([&](KroSessionId camera) {
               // The board must be set before the load, which is meant to run as on that older
               // model.
               WithAcqUnit(camera, Access::Write,
                           [&](VORAAcqUnit& unit, Status&) { test::PassForOldStyleBoard(unit, model); });
               if (!IsError(zkvorauLoadCameraConfig(camera, kInputName)))
                   zkvorauStoreCameraConfig(camera, kInputName);
           });
}

bool ReadInterfaceFile(std::string_view input)
{
    // Stores the input afresh, because the old-style reader may have saved its own version over
    // the file.
    if (!Store(input))
        return false;
    Status status = KRO_SUCCESS;
    const std::unique_ptr<InterfaceFile> file = InterfaceFile::Open(kInputName, status);
    if (!file)
        return true;
    file->Save(status);
    // Checked only after a save that worked. The save goes to the same name, so the camera below
    // loads the saved text.
    if (!IsError(status) && !InterfaceFile::Open(kInputName, status))
        return Fail("a saved interface file does not open again");
    return OnCamera([](KroSessionId camera) { zkvorauLoadInterfaceConfig(camera, kInputName); });
}

bool ReadIniFile(std::string_view input)
{
    return ReadOldStyleCameraFile(input) && ReadInterfaceFile(input);
}

bool ReadLightFile(std::string_view input)
{
    if (!Store(input))
        return false;
    Status status = KRO_SUCCESS;
    ZKVORAShared::IniFile ini(kInputPath, status);
    std::vector<LightRecord> records;
    LoadLightConfigFile(ini, records, nullptr);

    // Without records there is nothing to apply, and no session is opened.
    return records.empty() || OnCamera([&](KroSessionId camera) {
               kroSetAttribute(camera, KRO_ATTR_LIGHTING_MODE, KRO_LIGHTING_STROBED);
               for (const LightRecord& record : records) {
                   WithAcqUnit(camera, Access::Write, [&](VORAAcqUnit& unit, Status& loaded) {
                       // The cast is unchecked and relies on the opened camera having this kind of
                       // unit. Records load one after another into the same unit.
                       static_cast<VORAAcqUnitMorvale&>(unit).LoadLightingLimits(record, loaded);
                   });
               }
           });
}

bool ReadAttributeFile(std::string_view input)
{
    return Store(input) && OnCamera([](KroSessionId camera) { zkvorauReadAttributes(camera, kInputPath); });
}

} // namespace

const std::array<Reader, 4> kReaders = {{
    {"camera-file", ReadCameraFile},
    {"ini-file", ReadIniFile},
    {"light-file", ReadLightFile},
    {"attribute-file", ReadAttributeFile},
}};

} // namespace zkvora::fuzz
