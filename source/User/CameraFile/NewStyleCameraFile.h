#pragma once

#include "User/CameraFile/CameraFile.h"
#include "User/CameraFile/Language/ParseContext.h"

#include <optional>

namespace zkvora {

/// A camera file in the text form. Its content is a `ParseContext`; this class adds the disk, the check that
/// the file serves a unit, and the upgrade of older versions, which a full load makes in memory.
class NewStyleCameraFile : public CameraFile {
public:
    NewStyleCameraFile(std::string path, Status& status);

    void LoadFromDisk(VORAAcqUnit& unit, bool headerOnly, Status& status) override;
    void LoadFromDisk(bool headerOnly, Status& status) override;
    /// Refuses a document that the parser could not read back, before the file is touched.
    void SaveToDisk(Status& status) override;
    void LoadConfiguration(VORAAcqUnit& unit, Status& status) override;
    void StoreConfiguration(VORAAcqUnit& unit, Status& status) override;
    void AddInterface(VORAAcqUnit& unit, Status& status) override;
    void RemoveInterface(VORAAcqUnit& unit, Status& status) override;

    bool IsInterfaceSupported(const VORAAcqUnit& unit) const override;
    bool IsCurrentVersion() const override;
    /// Always, unless memory ran out: that says nothing against the file.
    bool MayBeReplacedAfter(Status loadError) const override;

    void GetManufacturer(std::string& text, Status& status) const override;
    void GetModel(std::string& text, Status& status) const override;
    void SetManufacturer(const std::string& text, Status& status) override;
    void SetModel(const std::string& text, Status& status) override;

private:
    /// A fitted window, and the index of the section that gets it when the document is saved. Dropped by
    /// whatever replaces the section's window or removes a section.
    struct SectionWindow {
        uint32_t section;
        Rect window;
    };

    void ParseFile(bool headerOnly, Status& status);
    void RefitWindow(VORAAcqUnit& unit, Status& status);
    void PrepareRefitForSaving(VORAAcqUnit& unit);
    void DropUnsavedRefit();

    ParseContext document_;
    /// Set by the upgrade of a file that is older than the fitting of windows; the next load into a unit
    /// refits once.
    bool windowNeedsRefit_ = false;
    std::optional<SectionWindow> unsavedRefit_;
    /// Why the window that a save needs could not be fitted; such a save is refused, since the file would be
    /// current and never refitted.
    Status unfittedWindow_ = 0;
};

} // namespace zkvora
