// What the objects that the module builds at load report, since nothing may be thrown out of a static
// constructor.
#pragma once

#include "Shared/Status.h"

namespace zkvora {

/// The first failure of an object built at load, such as a lock that could not be opened; the module's start
/// fails with it, so that no call can use such an object. Built before any of them, since it is a plain word.
Status& LoadStatus();

} // namespace zkvora
