// The camera's registers as the hardware sees them. The driver has its own list: were the two one, a wrong
// offset would go unnoticed.
#pragma once

#include <array>
#include <cstdint>

namespace zkvora::sim::reg {

// In bytes: RegisterFile keeps 0x1000 / 4 = 1024 registers, and an offset of 0x1000 or more makes
// its at() throw.
inline constexpr uint32_t WindowSize = 0x1000;

inline constexpr uint32_t MinDriverVersion = 0x008;
inline constexpr uint32_t Alive = 0x020;
inline constexpr uint32_t NotAlive = 0x028;
inline constexpr uint32_t BoardHealth = 0x030;
// Sequencer tests bit 0x40 here: while it is clear, acquisition stops once every slot has been
// filled.
inline constexpr uint32_t AcquisitionControl = 0x050;
// Sequencer takes this value as the number of slots in the ring, and 0 as one slot.
inline constexpr uint32_t BufferList = 0x058;
inline constexpr uint32_t BitstreamCameraCapabilities = 0x060;
inline constexpr uint32_t CameraGeneralConfig = 0x070;
inline constexpr uint32_t VerticalDelay = 0x0A0;
inline constexpr uint32_t VerticalDuration = 0x0A8;
inline constexpr uint32_t HorizontalDelay = 0x0B0;
inline constexpr uint32_t HorizontalDuration = 0x0B8;
inline constexpr uint32_t HorizontalFilter = 0x0C0;
inline constexpr uint32_t PoCLStatus = 0x0E8;
inline constexpr uint32_t PoCLFilterStatus = 0x0F8;
inline constexpr uint32_t BusFifoStatus = 0x140;
// Sequencer accepts frames only while the whole stored value is 0x100; a further bit set beside it
// stops them.
inline constexpr uint32_t DatapathControl = 0x200;
inline constexpr uint32_t DatapathStatus = 0x208;
inline constexpr uint32_t Arming = 0x210;
inline constexpr uint32_t WrapAroundLock = 0x218;
inline constexpr uint32_t TransferControl = 0x220;
inline constexpr uint32_t LockedIndex = 0x228;
inline constexpr uint32_t PresentedImageCount = 0x230;
inline constexpr uint32_t LostFramesCount = 0x238;
inline constexpr uint32_t IntEnable = 0x250;
inline constexpr uint32_t IntStatus = 0x258;
inline constexpr uint32_t TTLIntStatus = 0x278;
inline constexpr uint32_t IsoIntEnable = 0x280;
inline constexpr uint32_t IsoIntStatus = 0x288;
inline constexpr uint32_t KOLBIntStatus = 0x298;
inline constexpr uint32_t IsoStatus = 0x338;
inline constexpr uint32_t TriggerInputStatus = 0x340;
inline constexpr uint32_t KOLBInputStatus = 0x348;
inline constexpr uint32_t BinarizationLowerLimit = 0x360;
inline constexpr uint32_t BinarizationUpperLimit = 0x368;
inline constexpr uint32_t LUTControl = 0x370;
inline constexpr uint32_t AcquiredImageCount = 0x380;
inline constexpr uint32_t QuadratureControl = 0x388;
inline constexpr uint32_t QuadratureCounterValueLow = 0x390;
inline constexpr uint32_t QuadratureCounterValueHigh = 0x394;
inline constexpr uint32_t QuadratureScaleValue = 0x398;
inline constexpr uint32_t PGMissedGateCount = 0x3B8;
inline constexpr uint32_t NumUserCountersAndEncoders = 0x400;
inline constexpr uint32_t AFEConfig = 0x4C0;
inline constexpr uint32_t SensorConfig = 0x4D0;
// Bit 8 is read as continuous light and bits 16 to 23 as the level.
inline constexpr uint32_t LightingControl = 0x4E0;
inline constexpr uint32_t LightingStatus = 0x4E8;
inline constexpr uint32_t LightingArming = 0x4F0;
// Holds a route, as the gates of the user counters do; a rising edge of the routed signal triggers
// the frame timer.
inline constexpr uint32_t TriggerDelayCounterGate = 0x6A0;
inline constexpr uint32_t DMAAddressLSB = 0x800;
inline constexpr uint32_t DMASize = 0x810;
inline constexpr uint32_t DMAControl = 0x818;
inline constexpr uint32_t DMAIntEnable = 0x820;
inline constexpr uint32_t DMAIntStatus = 0x828;
inline constexpr uint32_t DMATotalTransferCountLower = 0x830;
inline constexpr uint32_t DMATotalTransferCountUpper = 0x838;
inline constexpr uint32_t NByteInterruptThreshold = 0x840;
inline constexpr uint32_t InterLineSize = 0x848;
inline constexpr uint32_t PIOLower = 0x850;
inline constexpr uint32_t PIOUpper = 0x858;
inline constexpr uint32_t TriggerDelayCounterControl = 0x868;
inline constexpr uint32_t TriggerDelayCounterDelay = 0x870;
inline constexpr uint32_t TriggerDelayCounterWidth = 0x878;
inline constexpr uint32_t ExposureCounterControl = 0x880;
inline constexpr uint32_t ExposureCounterLightingRampUpWidth = 0x888;
inline constexpr uint32_t ExposureCounterWidth = 0x890;

// Byte offsets of one counter's registers, not their values. The gate register holds a route: a
// source code in the low bits, with bit 31 to invert it.
struct UserCounter {
    uint32_t control, delay, width, gate;
};

// The position in this array is the counter's number: TriggerRouting builds its counters in this
// order and gives them the source codes 0x10 to 0x13, so reordering changes what a route means.
// The gates follow no fixed step, so each is listed.
inline constexpr std::array<UserCounter, 4> UserCounters = {{
    {.control = 0x410, .delay = 0x418, .width = 0x420, .gate = 0x5E8},
    {.control = 0x430, .delay = 0x438, .width = 0x440, .gate = 0x5F0},
    {.control = 0x450, .delay = 0x458, .width = 0x460, .gate = 0x5F8},
    {.control = 0x470, .delay = 0x478, .width = 0x480, .gate = 0x6F0},
}};

inline constexpr std::array<uint32_t, 3> IsoOutRoutes = {0x588, 0x590, 0x598};

// Extracts `width` bits from `lowestBit` up: Field(0x00800100, 16, 8) is 0x80. The width must stay
// below 32, as shifting a 32-bit 1 by 32 is undefined.
constexpr uint32_t Field(uint32_t value, unsigned lowestBit, unsigned width)
{
    return value >> lowestBit & ((1U << width) - 1);
}

} // namespace zkvora::sim::reg
