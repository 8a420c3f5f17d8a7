#pragma once

#include "User/Attribute/AttributeBinder.h"
#include "User/CameraFile/CameraFile.h"
#include "User/CameraFile/Ini/IniFileReaderWriter.h"

#include <vector>

namespace zkvora {

/// A camera file in the ini form, which serves the boards 9521, 9523 and 9571. A load ties each key to the
/// attribute that it stands for on the unit's board. The form has a model but no manufacturer.
class OldStyleCameraFile : public CameraFile {
public:
    explicit OldStyleCameraFile(std::string path);

    using CameraFile::LoadFromDisk;
    void LoadFromDisk(VORAAcqUnit& unit, bool headerOnly, Status& status) override;
    void SaveToDisk(Status& status) override;
    void LoadConfiguration(VORAAcqUnit& unit, Status& status) override;
    void StoreConfiguration(VORAAcqUnit& unit, Status& status) override;

    bool IsInterfaceSupported(const VORAAcqUnit& unit) const override;
    bool IsCurrentVersion() const override;
    /// Never: half of the keys stand for no attribute, so a unit alone does not make a file.
    bool MayBeReplacedAfter(Status) const override { return false; }

    void GetManufacturer(std::string& text, Status& status) const override;
    void GetModel(std::string& text, Status& status) const override;
    void SetManufacturer(const std::string&, Status&) override {}
    void SetModel(const std::string& text, Status& status) override;

private:
    void PromoteToLatestVersion(const VORAAcqUnit& unit, Status& status);
    void PromoteVersion9Keys(Status& status);
    void FitWindow(const VORAAcqUnit& unit, Status& status);
    void BindKeys(VORAAcqUnit& unit, Status& status);
    void Update(VORAAcqUnit& unit, AttributeBinderBase::UpdateTarget target, Status& status);
    AttributeBinderType<String>* FindModel() const;

    IniFileReaderWriter ini_;
    /// One for each row of the key table once the file is loaded; none before.
    std::vector<std::unique_ptr<AttributeBinderBase>> binders_;
};

} // namespace zkvora
