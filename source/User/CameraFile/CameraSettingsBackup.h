#pragma once

#include "Shared/Status.h"
#include "User/CameraFile/Language/ParseContext.h"

#include <optional>

namespace zkvora {

class VORAAcqUnit;

/// The settings of an acquisition unit as its camera file keeps them, taken before a camera file is loaded,
/// so that a load that is refused can give them back. It holds a document of its own; the caller holds the
/// unit's board.
class CameraSettingsBackup {
public:
    /// Fails only when memory runs out. Settings that a camera file cannot hold are not taken, and then
    /// nothing is kept.
    CameraSettingsBackup(VORAAcqUnit& unit, Status& status);

    /// Loads what was taken into the unit, which must not be acquiring. Does nothing if nothing was kept.
    void Restore(VORAAcqUnit& unit, Status& status);

private:
    std::optional<ParseContext> settings_;
};

} // namespace zkvora
