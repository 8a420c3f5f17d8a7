#pragma once

#include "Shared/Status.h"

#include <string>
#include <string_view>

namespace zkvora {

class VORAAcqUnit;

/// A camera file of either form: the settings that a unit takes when one camera is connected. The
/// `CameraFileManager` makes an object for one operation, under the board's access lock. Each operation with
/// a status does nothing after an error, and only `SaveToDisk` changes the file.
class CameraFile {
public:
    CameraFile(const CameraFile&) = delete;
    CameraFile& operator=(const CameraFile&) = delete;
    virtual ~CameraFile() = default;

    const std::string& GetPath() const { return path_; }
    /// For settings that take the place of those that someone stored: the save first copies what the file
    /// holds beside it, as KeepCopyAside does, unless it writes just that again.
    void KeepCopyOfWhatSavingReplaces() { keepsCopy_ = true; }

    /// Reads the file and checks that it serves the unit's board. A header-only read may skip the settings.
    virtual void LoadFromDisk(VORAAcqUnit& unit, bool headerOnly, Status& status) = 0;
    virtual void SaveToDisk(Status& status) = 0;
    /// Applies the loaded settings to the unit.
    virtual void LoadConfiguration(VORAAcqUnit& unit, Status& status) = 0;
    /// Takes the unit's settings into the object.
    virtual void StoreConfiguration(VORAAcqUnit& unit, Status& status) = 0;

    virtual bool IsInterfaceSupported(const VORAAcqUnit& unit) const = 0;
    virtual bool IsCurrentVersion() const = 0;
    /// After a load that ended with this error: whether a store may put a new file in the old one's place.
    virtual bool MayBeReplacedAfter(Status loadError) const = 0;

    virtual void GetManufacturer(std::string& text, Status& status) const = 0;
    virtual void GetModel(std::string& text, Status& status) const = 0;
    virtual void SetManufacturer(const std::string& text, Status& status) = 0;
    virtual void SetModel(const std::string& text, Status& status) = 0;

    // A form that lacks one of these reports it as not supported.

    /// Reads the file, whatever boards it serves.
    virtual void LoadFromDisk(bool headerOnly, Status& status);
    virtual void AddInterface(VORAAcqUnit& unit, Status& status);
    virtual void RemoveInterface(VORAAcqUnit& unit, Status& status);
    virtual void GetErrorText(uint32_t* size, char* text, Status& status) const;

protected:
    explicit CameraFile(std::string path) : path_(std::move(path)) {}

    /// Gives the file this whole text, as WriteDataFile does, after the copy that the file may have to keep.
    void WriteText(std::string_view text, Status writeFailure, Status& status) const;

private:
    const std::string path_;
    bool keepsCopy_ = false;
};

} // namespace zkvora
