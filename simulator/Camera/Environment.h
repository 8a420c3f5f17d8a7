#pragma once

#include "Simulator/Control.h"

#include <optional>

namespace zkvora::sim {

/// What the ZKSIM_ variables ask for. A bad value gives one line on standard error, and nothing.
std::optional<Options> OptionsFromEnvironment();

} // namespace zkvora::sim
