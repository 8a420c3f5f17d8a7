// Copies of one board's configuration onto another take turns, so that copies at once end as some order of
// them would: two opposite ones leave both boards alike, never swapped.
#pragma once

#include <cstdint>

namespace zkvora::BoardConfigCopy {

/// The copies that wait for their turn now.
uint32_t GetNumWaiting();

} // namespace zkvora::BoardConfigCopy
