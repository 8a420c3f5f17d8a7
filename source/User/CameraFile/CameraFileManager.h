#pragma once

#include "Shared/Status.h"

#include <memory>
#include <string>

namespace zkvora {

class CameraFile;
class VORAAcqUnit;

/// The door to camera files of both forms. It keeps no state: each operation opens the file, works on it and
/// lets it go. Callers hold the access lock of the unit's board. A name without a slash or backslash lies in
/// the interface-file directory.
class CameraFileManager {
public:
    /// An object of the form that the unit's board uses, with nothing read yet; null on failure.
    static std::unique_ptr<CameraFile> Open(const VORAAcqUnit& unit, const char* name, Status& status);

    static void LoadCameraConfig(VORAAcqUnit& unit, const char* name, Status& status);
    /// A text file that cannot be loaded is replaced by one written from the unit alone, except under an
    /// interface file's name, where the store fails with KRO_ERR_INVALID_FILE and leaves it as it was.
    static void StoreCameraConfig(VORAAcqUnit& unit, const char* name, Status& status);
    /// The same, for settings that take the place of those that someone stored, such as the defaults of a
    /// fallback: a file that loads is first copied beside it, as KeepCopyAside copies, unless it holds those
    /// very settings already.
    static void ReplaceCameraConfig(VORAAcqUnit& unit, const char* name, Status& status);
    /// Writes a file from the unit alone, without reading what the name holds.
    static void WriteCameraConfig(VORAAcqUnit& unit, const char* name, Status& status);
    static void AddInterface(VORAAcqUnit& unit, const char* name, Status& status);
    static void RemoveInterface(VORAAcqUnit& unit, const char* name, Status& status);
    /// False on any failure.
    static bool IsInterfaceSupported(VORAAcqUnit& unit, const char* name, bool headerOnly);

    /// With `upgrade`, a file of an older version that serves the unit is rewritten at the current one.
    /// `supported` receives 1 or 0, and is left alone when the file object cannot be made.
    static void GetCameraHeaderInfo(VORAAcqUnit& unit, const char* name, bool upgrade, uint32_t& supported,
                                    std::string& manufacturer, std::string& model, Status& status);
    static void GetManufacturerAndModel(VORAAcqUnit& unit, const char* name, std::string& manufacturer,
                                        std::string& model, Status& status);
    static void SetManufacturerAndModel(VORAAcqUnit& unit, const char* name, const std::string& manufacturer,
                                        const std::string& model, Status& status);
    /// Neither form has an error text, so this ends with the load's error or with "not supported".
    static void GetErrorText(VORAAcqUnit& unit, const char* name, uint32_t* size, char* text, Status& status);

private:
    /// A file that does not load is always set aside before it is replaced.
    enum class WhatLoads { IsUpdated, IsKeptAside };
    static void Store(VORAAcqUnit& unit, const char* name, WhatLoads whatLoads, Status& status);
};

} // namespace zkvora
