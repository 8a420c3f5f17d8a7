#pragma once

#include "Shared/Registers/Register.h"

/// The route registers of the trigger map. Each holds the code of the source that feeds its destination.
namespace zkvora::Registers::ThirdGenTriggerMap {

/// Where the trigger map lies within the FPGA's window.
inline constexpr uint32_t WindowOffset = 0x500;
inline constexpr uint32_t WindowSize = 0x200;

/// The distance between the route registers of consecutive lines.
inline constexpr uint32_t LineStride = 8;

inline constexpr uint32_t InvertSource = 0x80000000;

template <uint32_t Unit0>
struct PerAcqUnit {
    static constexpr uint32_t AcqUnit0_Offset = Unit0;
    static constexpr uint32_t AcqUnit1_Offset = Unit0 + 0x100;
    static constexpr Offsets<2> AcqUnitx_Offset = {AcqUnit0_Offset, AcqUnit1_Offset};
};

using StartAcqTrigger = PerAcqUnit<0x000>;
using BufferAndBufListTrigger = PerAcqUnit<0x008>;
using StopAcqTrigger = PerAcqUnit<0x010>;
using ItemPresence = PerAcqUnit<0x018>;
using ControlOut0To3Start = PerAcqUnit<0x020>;
using StartPG = PerAcqUnit<0x0E0>;

using TTLOut0To8Start = Register<0x040>;
using IsoOut0To3Start = Register<0x088>;
using KOLBOut0To7Start = Register<0x0A0>;
using TriggerDelayCounterGate = Register<0x1A0>;
using LightingStrobe5V = Register<0x1A8>;
using LightingStrobe24V = Register<0x1B0>;

struct CounterGate {
    static constexpr uint32_t Gate0_Offset = 0x0E8;
    static constexpr uint32_t Gate1_Offset = 0x0F0;
    static constexpr uint32_t Gate2_Offset = 0x0F8;
    static constexpr uint32_t Gate3_Offset = 0x1F0;
    static constexpr uint32_t Gate4_Offset = 0x140;
    static constexpr uint32_t Gate5_Offset = 0x148;
    static constexpr Offsets<6> Gatex_Offset = {Gate0_Offset, Gate1_Offset, Gate2_Offset,
                                                Gate3_Offset, Gate4_Offset, Gate5_Offset};
};

} // namespace zkvora::Registers::ThirdGenTriggerMap
