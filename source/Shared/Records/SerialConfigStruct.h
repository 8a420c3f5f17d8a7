#pragma once

#include <cstdint>

namespace zkvora {

// The settings of a camera's serial port, as one opener wants them.
struct SerialConfigStruct {
    uint32_t baudRate = 0;
    uint32_t stopBits = 0;
    uint32_t dataBits = 0;
    uint32_t parity = 0;
    bool testModeEnable = false;
    bool dtrStaticHigh = false;
    bool rtsStaticHigh = false;
};

} // namespace zkvora
