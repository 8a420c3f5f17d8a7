#include "Module/ClientDllMain.h"

namespace {

// The one object of the module without ZKVORA_MODULE_STATIC: it is built after all others and destroyed
// before them. The platform is a library that the module depends on, so the loader keeps it for longer still.
const zkvora::tClientDllMain sClientDllMain;

} // namespace
