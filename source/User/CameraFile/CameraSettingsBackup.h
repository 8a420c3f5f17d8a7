#pragma once

#include "Shared/Status.h"
#include "User/Attribute/AttributeValues.h"
#include "User/CameraFile/Language/ParseContext.h"

#include <memory>
#include <optional>

namespace zkvora {

class CameraActionList;
class CameraAttributeList;
class VORAAcqUnit;

/// The settings of an acquisition unit, taken before a camera or interface file is loaded, so that a load
/// that is refused can give them back. The unit's camera attributes and default actions are set aside whole
/// rather than copied, because a configuration tool holds their identifiers: while the load runs, the unit
/// has empty ones in their place. The rest goes back as a camera file would put it, and then every value of
/// the board's and the unit's attributes that the file does not give back exactly, or holds nothing of. It
/// holds a document of its own; the caller holds the unit's board.
class CameraSettingsBackup {
public:
    /// Fails only when memory runs out. Settings that a camera file cannot hold are not taken as a file's,
    /// and then the attribute values, the camera attributes and the default actions are what is kept.
    CameraSettingsBackup(VORAAcqUnit& unit, Status& status);
    CameraSettingsBackup(const CameraSettingsBackup&) = delete;
    CameraSettingsBackup& operator=(const CameraSettingsBackup&) = delete;
    ~CameraSettingsBackup();

    /// After the load: gives the unit back its camera attributes and default actions unless the load has
    /// put others in their place. The settings stay, for a refusal on the way up.
    void Settle(VORAAcqUnit& unit, bool loaded);
    /// Loads what was taken into the unit, which must be Preinitialized.
    void Restore(VORAAcqUnit& unit, Status& status);

private:
    void GiveBack(VORAAcqUnit& unit);

    std::optional<ParseContext> settings_;
    std::optional<AttributeValues> boardValues_;
    std::optional<AttributeValues> unitValues_;
    std::unique_ptr<CameraAttributeList> attributes_;
    std::unique_ptr<CameraActionList> actions_;
    /// The empty default actions that stand in while the load runs.
    uint32_t standInId_ = 0;
};

} // namespace zkvora
