/*
 * Works out register offsets for several companion chips at compile time and touches no hardware.
 * Each template takes the offset of a register's first instance, or of its first pair, and adds
 * the chip's fixed spacing to reach the others. The results appear twice, as named constants and
 * as an array, so that code can pick an instance by a run-time index. The arrays do no range
 * check, so the index has to be kept below their size.
 */
#pragma once

#include "Shared/Registers/Register.h"

// The register maps of the chips on other boards of the family. The smart camera has none of them.

/// A PCI DMA interface chip with three channels.
namespace zkvora::Registers::GANTO {

template <uint32_t InChannel>
struct PerChannel {
    // The parameter is the register's place inside a channel's block of 0x100 bytes: TCR, with
    // 0x08, lies at 0x508, 0x608 and 0x708.
    static constexpr uint32_t CH1_Offset = 0x500 + InChannel;
    static constexpr uint32_t CH2_Offset = 0x600 + InChannel;
    static constexpr uint32_t CH3_Offset = 0x700 + InChannel;
    // Index 0 is channel 1, so a channel number has to be lowered by one first.
    static constexpr Offsets<3> CHx_Offset = {CH1_Offset, CH2_Offset, CH3_Offset};
};

using CHOR = PerChannel<0x00>;
using CHCR = PerChannel<0x04>;
using TCR = PerChannel<0x08>;
using MCR = PerChannel<0x0C>;
using MAR = PerChannel<0x10>;
using DCR = PerChannel<0x14>;
using DAR = PerChannel<0x18>;
using LKCR = PerChannel<0x1C>;
using LKAR = PerChannel<0x20>;
using LLKAR = PerChannel<0x24>;
using BAR = PerChannel<0x28>;
using BCR = PerChannel<0x2C>;
using SAR = PerChannel<0x30>;
using CHSR = PerChannel<0x3C>;
using FCR = PerChannel<0x40>;
using FIFO = PerChannel<0x80>;

} // namespace zkvora::Registers::GANTO

/// A timing and counter chip. Its counters come in pairs, 0x100 apart.
namespace zkvora::Registers::QUOLL {

namespace Counter {

// Both offsets of the first pair are given because the gap inside a pair differs: 2 bytes for
// Command, 8 for LoadA, none for Reset. For LoadA, entry 2 is 0x138 and entry 5 is 0x240.
template <uint32_t First, uint32_t Second>
struct PerCounter {
    static constexpr uint32_t G0_Offset = First;
    static constexpr uint32_t G1_Offset = Second;
    static constexpr uint32_t G2_Offset = First + 0x100;
    static constexpr uint32_t G3_Offset = Second + 0x100;
    static constexpr uint32_t U4_Offset = First + 0x200;
    static constexpr uint32_t U5_Offset = Second + 0x200;
    static constexpr Offsets<6> Cx_Offset = {G0_Offset, G1_Offset, G2_Offset,
                                             G3_Offset, U4_Offset, U5_Offset};
};

// For registers that the U counters lack. The array ends at index 3, so an index that is valid for
// Cx_Offset may be too large here.
template <uint32_t First, uint32_t Second>
struct PerGeneralCounter {
    static constexpr uint32_t G0_Offset = First;
    static constexpr uint32_t G1_Offset = Second;
    static constexpr uint32_t G2_Offset = First + 0x100;
    static constexpr uint32_t G3_Offset = Second + 0x100;
    static constexpr Offsets<4> Gx_Offset = {G0_Offset, G1_Offset, G2_Offset, G3_Offset};
};

using Command = PerCounter<0x00C, 0x00E>;
using HWSave = PerGeneralCounter<0x010, 0x014>;
using SWSave = PerGeneralCounter<0x018, 0x01C>;
using Mode = PerCounter<0x034, 0x036>;
using LoadA = PerCounter<0x038, 0x040>;
using LoadB = PerCounter<0x03C, 0x044>;
using InputSelect = PerCounter<0x048, 0x04A>;
using Reset = PerCounter<0x090, 0x090>;
using CountingMode = PerCounter<0x0B0, 0x0B2>;
using SecondGate = PerGeneralCounter<0x0B4, 0x0B6>;

// One register serves both counters of a pair, hence the repeated entries: counters 2 and 3 both
// give 0x108, and the offset alone does not tell them apart.
struct Status {
    static constexpr uint32_t G01_Offset = 0x008;
    static constexpr uint32_t G23_Offset = 0x108;
    static constexpr uint32_t U45_Offset = 0x208;
    static constexpr Offsets<6> Cx_Offset = {G01_Offset, G01_Offset, G23_Offset,
                                             G23_Offset, U45_Offset, U45_Offset};
};

} // namespace Counter

namespace IntTrig {

// Even groups step from First and odd ones from Second, 8 bytes at a time. CounterSelect for group
// 5 is 0x682 + 0x10 = 0x692.
template <uint32_t First, uint32_t Second>
struct PerGroup {
    static constexpr uint32_t TG0_Offset = First;
    static constexpr uint32_t TG1_Offset = Second;
    static constexpr uint32_t TG2_Offset = First + 0x08;
    static constexpr uint32_t TG3_Offset = Second + 0x08;
    static constexpr uint32_t TG4_Offset = First + 0x10;
    static constexpr uint32_t TG5_Offset = Second + 0x10;
    static constexpr uint32_t TG6_Offset = First + 0x18;
    static constexpr uint32_t TG7_Offset = Second + 0x18;
    static constexpr Offsets<8> TGx_Offset = {TG0_Offset, TG1_Offset, TG2_Offset, TG3_Offset,
                                              TG4_Offset, TG5_Offset, TG6_Offset, TG7_Offset};
};

using LevelEdge = PerGroup<0x660, 0x662>;
using CounterSelect = PerGroup<0x680, 0x682>;
using Combination = PerGroup<0x6A0, 0x6A4>;

} // namespace IntTrig

} // namespace zkvora::Registers::QUOLL

namespace zkvora::Registers::ControlFPGA {

// Status and clear are two names for this one type, so both use the same four addresses.
struct EventRegisters {
    static constexpr uint32_t Reg0_Offset = 0x0A0;
    static constexpr uint32_t Reg1_Offset = 0x0A4;
    static constexpr uint32_t Reg2_Offset = 0x0A8;
    static constexpr uint32_t Reg3_Offset = 0x0AC;
    static constexpr Offsets<4> Regx_Offset = {Reg0_Offset, Reg1_Offset, Reg2_Offset, Reg3_Offset};

    /// Each register holds eight events, the last register the first eight.
    static constexpr Offsets<32> RegOffsetFromEventNum = [] {
        Offsets<32> offsets{};
        // Integer division groups the events by eight, and 3 minus the group reverses the order:
        // event 0 gives 0x0AC, event 8 gives 0x0A8 and event 31 gives 0x0A0.
        for (size_t event = 0; event < offsets.size(); ++event)
            offsets[event] = Regx_Offset[3 - event / 8];
        return offsets;
    }();
};

using EventIntStatus = EventRegisters;
using EventIntClear = EventRegisters;

} // namespace zkvora::Registers::ControlFPGA

/// An onboard-memory chip with four queues.
namespace zkvora::Registers::Pellix {

// The queues lie 0x10 apart, so the parameter has to stay below 0x10. BD of queue 2 is 0x20 + 0x04
// = 0x24.
template <uint32_t InQueue>
struct PerQueue {
    static constexpr uint32_t Q0_Offset = InQueue;
    static constexpr uint32_t Q1_Offset = 0x10 + InQueue;
    static constexpr uint32_t Q2_Offset = 0x20 + InQueue;
    static constexpr uint32_t Q3_Offset = 0x30 + InQueue;
    static constexpr Offsets<4> Qx_Offset = {Q0_Offset, Q1_Offset, Q2_Offset, Q3_Offset};
};

using WSA = PerQueue<0x00>;
using BD = PerQueue<0x04>;
using LD = PerQueue<0x08>;

} // namespace zkvora::Registers::Pellix
