#pragma once

#include "User/Attribute/AttributeBinder.h"
#include "User/CameraFile/Ini/IniFileReaderWriter.h"

#include <functional>
#include <memory>
#include <optional>
#include <span>

namespace zkvora {

class BoardRef;
class VORAAcqUnit;
struct InterfaceFileKey;

/// The ini-form file that holds the identity of one interface and, per port, its camera files. Each key is
/// tied to a binder, through which it is applied to a unit or filled from one. An object lives for one
/// operation of the `InterfaceFileManager` and has no lock; the disk changes only in `Create` and `Save`.
class InterfaceFile {
public:
    /// Reads the named file of the interface-file directory and upgrades it in memory; null on failure.
    static std::unique_ptr<InterfaceFile> Open(std::string_view name, Status& status);
    /// Writes a file of default values, whether or not there is one of that name; null on failure. One that
    /// is there and does not load is set aside first.
    static std::unique_ptr<InterfaceFile> Create(std::string_view name, bool withSettings, Status& status,
                                                 bool use9533Table);
    /// A port and the camera file that it stores into.
    struct PortCameraFile {
        int32_t port;
        std::string_view name;
    };
    /// Before a file is written for the camera of that serial number, and for that camera file when one is
    /// given: when the named file loads and names another camera, or another camera file for the port, or
    /// is of the flat layout, a copy is kept beside it, as KeepCopyAside keeps one, and the file stays until
    /// the new one takes its place whole. True when it did: the file is then to be written anew, not
    /// updated.
    static bool KeepCopyUnlessItNames(std::string_view name, uint32_t serialNumber,
                                      std::optional<PortCameraFile> cameraFile, Status& status);

    /// "kroN.zcd" for an interface file "kroN.zid", in any directory: the camera file that the camera of that
    /// number keeps its settings in. Nothing for other names.
    static std::optional<std::string> NumberedCameraFile(std::string_view interfaceFile);

    /// The names in that directory that end in the extension, readable or not.
    static std::vector<std::string> ListNames(Status& status);

    explicit InterfaceFile(std::string path);

    /// Keys that no table row names are written back as they were read.
    void Save(Status& status);

    /// Key names ignore case; a name that several ports share means port 0's.
    uint32_t GetU32(std::string_view name, Status& status) const;
    void SetU32(std::string_view name, uint32_t value, Status& status);
    void SetString(std::string_view name, const std::string& text, Status& status);
    /// The camera file of the port's channel 0.
    std::string GetCameraFileName(int32_t port, Status& status) const;
    uint32_t GetInterfaceTypeEx(Status& status) const;
    uint32_t GetSerialNumber(Status& status) const;
    void SetSerialNumber(uint32_t serialNumber, Status& status);

    /// Both concern the keys of the unit's port and those of the whole interface.
    void ReadFromUnit(VORAAcqUnit& unit, Status& status);
    void ApplyToUnit(VORAAcqUnit& unit, Status& status);
    /// Takes every port's initial values from a board, whose units `openUnit` opens by number one at a time.
    void ReadFromAllPorts(const std::function<BoardRef(uint32_t)>& openUnit, Status& status);
    /// For a new file "kroN.zid" with N above 0: the ports that name the default camera file name "kroN.zcd"
    /// instead, so that the settings of one camera are not stored over another's. True when one did.
    bool NameOwnCameraFile();

private:
    using KeyTable = std::span<const InterfaceFileKey>;
    struct Entry {
        const InterfaceFileKey* key;
        std::unique_ptr<AttributeBinderBase> binder;
    };

    static std::unique_ptr<InterfaceFile> Make(std::string_view name, Status& status);
    void SetAsideUnlessItLoads(std::string_view name, Status& status) const;
    void Load(KeyTable table, Status& status);
    void CreateKeys(KeyTable table, bool withSettings, Status& status);
    void ClearKeys();
    void PromoteToLatestVersion(Status& status);
    void ConvertLockMode(Status& status);
    void MoveKeysToPort0(Status& status);
    AttributeBinderBase& AddKey(const InterfaceFileKey& key);
    /// Without a port, the key of any port.
    AttributeBinderBase* FindKey(std::string_view name, std::optional<int32_t> port, Status& status) const;
    void Update(VORAAcqUnit& unit, AttributeBinderBase::UpdateTarget target, Status& status);

    IniFileReaderWriter ini_;
    /// In table order.
    std::vector<Entry> keys_;
};

} // namespace zkvora
