// Moves a unit's whole configuration to and from its files. Callers hold the board, so they must have run
// InterfaceFileManager::DeployInterfaceFiles before they took it: deployment takes boards under its own lock.
#pragma once

#include "Shared/Status.h"

namespace zkvora {

class VORAAcqUnit;

/// False, with KRO_ERR_NOT_PREINITIALIZED, in every other state.
bool RequirePreinitialized(const VORAAcqUnit& unit, Status& status);

/// Loads the file and makes it the board's associated one.
void LoadInterfaceConfig(VORAAcqUnit& unit, const char* interfaceFile, Status& status);

/// Resets a Preinitialized unit's attributes, then loads the interface file and the camera file it names.
void LoadConfiguration(VORAAcqUnit& unit, const char* interfaceFile, Status& status);
void StoreConfiguration(VORAAcqUnit& unit, const char* interfaceFile, Status& status);
/// Stores a unit that has only its defaults, in place of files that did not open it, as StoreConfiguration
/// does; what the files held is kept beside them as ".refused". A camera file that cannot be written gives
/// way to the initial one, which the interface file then names.
void StoreDefaultConfiguration(VORAAcqUnit& unit, const char* interfaceFile, Status& status);

} // namespace zkvora
