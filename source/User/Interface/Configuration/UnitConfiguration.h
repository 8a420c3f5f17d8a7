// Moves a unit's whole configuration to and from its files. Callers hold the board, so they must have run
// InterfaceFileManager::DeployInterfaceFiles before they took it: deployment takes boards under its own lock.
#pragma once

#include "Shared/FunctionRef.h"
#include "Shared/Status.h"
#include "User/Board/ExecutionState.h"

namespace zkvora {

class VORAAcqUnit;

/// Runs `load` on the Preinitialized unit and brings it up to `after`. A load that is refused, on the way up
/// too, leaves nothing of itself in force: the unit takes back the settings that it had, every attribute's
/// value among them, and its camera attributes and default actions as the very objects whose identifiers a
/// tool may hold, and goes up again.
void LoadOrRestore(VORAAcqUnit& unit, ExecutionState after, Status& status, FunctionRef<void()> load);

/// False, with KRO_ERR_NOT_PREINITIALIZED, in every other state.
bool RequirePreinitialized(const VORAAcqUnit& unit, Status& status);

/// Loads the file and makes it the board's associated one; a refused one leaves the unit as it was.
void LoadInterfaceConfig(VORAAcqUnit& unit, const char* interfaceFile, Status& status);

/// Resets a Preinitialized unit's attributes, then loads the interface file and the camera file it names.
/// What a refusal leaves is the caller's to undo: an opening unit is given up.
void LoadConfiguration(VORAAcqUnit& unit, const char* interfaceFile, Status& status);
/// LoadConfiguration, and a refused one leaves the unit, and the interface file that a reset goes back to,
/// as they were.
void ReloadConfiguration(VORAAcqUnit& unit, const char* interfaceFile, Status& status);
/// Takes the unit, from any state, back to the files that it was opened with and up to Initialized. The step
/// up belongs to the load: one that refuses the files' settings takes them back, as any refusal of the load
/// does, and the unit goes up with those it had. A unit that was stepped down to Created had none left: it
/// goes up with what a unit is given that no file has set, and not with the camera file that the refused
/// interface file names, also when memory runs out.
void ResetConfiguration(VORAAcqUnit& unit, Status& status);
void StoreConfiguration(VORAAcqUnit& unit, const char* interfaceFile, Status& status);
/// Stores a unit that has only its defaults, in place of files that did not open it, as StoreConfiguration
/// does; what the files held is kept beside them as ".refused". It writes only in the data directory: a
/// camera file that cannot be written, or that lies elsewhere, gives way to the initial one, which the
/// interface file then names, and what lies elsewhere stays as it was, also where a link in the place of the
/// initial camera file or of the interface file leads.
void StoreDefaultConfiguration(VORAAcqUnit& unit, const char* interfaceFile, Status& status);

} // namespace zkvora
