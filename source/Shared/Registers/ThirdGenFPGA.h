/*
 * Names the offsets and bit layouts of the acquisition FPGA's registers as compile-time constants;
 * the accesses themselves are left to the code that uses them. A register type gets its Offset
 * from Register, and its own members are masks, bit fields or strobes for the word at that offset.
 * Board registers are used at their offset as it stands, unit registers go through InUnit, and
 * user counters are looked up in arrays by counter number. Some bits mean one thing when written
 * and another when read, so a word that was read is not always fit to be written back.
 */
#pragma once

#include "Shared/Registers/Register.h"

/// The registers of the acquisition FPGA. All are 32 bits wide and are read and written whole.
namespace zkvora::Registers::ThirdGenFPGA {

/// Where a register of an acquisition unit lies: each unit has a block of 4 KB.
constexpr uint32_t InUnit(uint32_t unit, uint32_t offset)
{
    // The OR works as an addition only while the offset is below 0x1000. InUnit(1, 0x210) is
    // 0x1210, but an offset of 0x1500 would come out the same for units 0 and 1.
    return (unit << 12) | offset;
}

// Registers that exist once per board.

/// The lowest driver version that the bitstream accepts.
struct MinDriverVersion : Register<0x008> {
    // A word of 0x00020305 reads as 2.3.5. The major number lies highest, so with bits 24 to 31
    // masked off, two such words compare as numbers in version order.
    static constexpr BitField Major{16, 23};
    static constexpr BitField Minor{8, 15};
    static constexpr BitField Fix{0, 7};
};

using Alive = Register<0x020>;    ///< scratch
using NotAlive = Register<0x028>; ///< the complement of Alive
using LineBuilderDepth = Register<0x068>;

/// Keeps the DMA engine from starting a frame in one ring slot.
struct WrapAroundLock : Register<0x218> {
    // The hold flag keeps slot 0 apart from a release: holding slot 0 writes 0x10000, holding slot
    // 5 writes 0x10005.
    static constexpr uint32_t Release = 0;
    static constexpr uint32_t HoldSlot = 0x10000; ///< with the slot in the low bits
};

struct TTLIntEnable : Register<0x270> {
    // ForLine(3) gives 0x8 to switch on and 0x80000 to switch off.
    static constexpr Strobe Line0{0x1, 0x10000};
};

struct TTLIntStatus : Register<0x278> {
    static constexpr BitField LowerEvents{0, 8};
    static constexpr BitField UpperEvents{16, 24};
};

struct IsoIntEnable : Register<0x280> {
    static constexpr Strobe Input0{0x1, 0x100};
    static constexpr Strobe Output0{0x10000, 0x1000000};
};

struct IsoIntStatus : Register<0x288> {
    // Input 1 has bits 1 and 9, output 1 has bits 17 and 25.
    static constexpr BitField InputLowerEvents{0, 2};
    static constexpr BitField InputUpperEvents{8, 10};
    static constexpr BitField OutputLowerEvents{16, 18};
    static constexpr BitField OutputUpperEvents{24, 26};
};

struct KOLBIntEnable : Register<0x290> {
    static constexpr Strobe Line0{0x1, 0x100};
};

struct KOLBIntStatus : Register<0x298> {
    // The two halves are adjacent here, not 16 bits apart as in TTLIntStatus.
    static constexpr BitField LowerEvents{0, 7};
    static constexpr BitField UpperEvents{8, 15};
};

struct TTLOutputEnable : Register<0x320> {
    static constexpr Strobe Line0{0x1, 0x10000};
};

struct KOLBAndControlLineOutputEnable : Register<0x328> {
    // Used at the plain board offset, unlike the drivers below, which for unit 1 lie at 0x1328.
    // For unit 0 both share one address, where their bits do not overlap.
    static constexpr Strobe KOLBLine0{0x1, 0x10000};
    static constexpr Strobe ControlLineDrivers{0x40000000, 0x80000000}; ///< in a unit's block
};

struct TriggerLineFiltering : Register<0x330> {
    // These are plain masks, not strobes, so a write that changes one group has to carry the bits
    // of the others along.
    static constexpr uint32_t ExternalLines = 0x1FF;
    static constexpr uint32_t EncoderPhases = 0xC000;
    static constexpr uint32_t KOLBLines = 0xFF0000;
};

struct IsoStatus : Register<0x338> {
    // Get shifts the field down, so bit n of the result is line n: a word of 0x50000 has outputs 0
    // and 2 high.
    static constexpr BitField Inputs{0, 2};
    static constexpr BitField Outputs{16, 18};
};

struct TriggerInputStatus : Register<0x340> {
    static constexpr BitField Lines{0, 8};
    // Lies outside Lines, so take the levels with Lines.Get rather than from the whole word.
    static constexpr uint32_t IOBoardPresent = 0x80000000;
};

struct KOLBInputStatus : Register<0x348> {
    static constexpr BitField Lines{0, 7};
};

struct QuadratureControl : Register<0x388> {
    // A set bit switches off, so a word of 0 does not disable the encoder.
    static constexpr uint32_t Disable = 0x1;
    static constexpr uint32_t ResetPosition = 0x2;
    static constexpr uint32_t AlternateCounting = 0x10;
    static constexpr uint32_t InvertPhaseB = 0x100;
    static constexpr uint32_t InvertPhaseA = 0x200;
    // Indexed by acquisition unit, with room for units 0 and 1 only. Value and mask are equal
    // because each unit has a single bit.
    static constexpr std::array<uint32_t, 2> ClearScaler_AcqUnitx = {0x1000, 0x2000};
    static constexpr std::array<uint32_t, 2> ClearScalerMask_AcqUnitx = {0x1000, 0x2000};
};

using QuadratureCounterValueLow = Register<0x390>;
using QuadratureCounterValueHigh = Register<0x394>;

struct NumUserCountersAndEncoders : Register<0x400> {
    // The field can read up to 255, while the counter offset arrays hold six entries, so an index
    // has to stay below 6 whatever is read here.
    static constexpr BitField UserCounters{0, 7};
};

using TriggerResourceMuxControl = Register<0x468>; ///< bit n selects the signalling of external line n

// Registers that exist once per acquisition unit; address them with InUnit().

using BoardHealth = Register<0x030>;

struct AcquisitionControl : Register<0x050> {
    // VariableHeightLineScan and VariableHeight are separate bits; setting one does not imply the
    // other.
    static constexpr uint32_t LineScan = 0x1;
    static constexpr uint32_t VariableHeightLineScan = 0x2;
    static constexpr uint32_t NeedYChip = 0x10;
    static constexpr uint32_t NeedZChip = 0x20;
    static constexpr uint32_t Continuous = 0x40;
    static constexpr uint32_t SlowRearm = 0x80;
    static constexpr uint32_t VariableHeight = 0x100;
};

using BufferList = Register<0x058>; ///< slots in the ring

struct BitstreamCameraCapabilities : Register<0x060> {
    // The bits up to FixedYPixelExtractor tell that a parameter is fixed, not to which value.
    // Their order is not that of ThirdGenCapabilities::Index, so translate by name: camera taps
    // are bit 0 here and index 10 there.
    static constexpr uint32_t FixedCameraTaps = 0x1;
    static constexpr uint32_t FixedBitsPerPixel = 0x2;
    static constexpr uint32_t FixedTimeSlots = 0x4;
    static constexpr uint32_t FixedDataValidMode = 0x8;
    static constexpr uint32_t FixedXZones = 0x100;
    static constexpr uint32_t FixedTapsPerXZone = 0x200;
    static constexpr uint32_t FixedXPixelExtractor = 0x400;
    static constexpr uint32_t FixedYZones = 0x1000;
    static constexpr uint32_t FixedTapsPerYZone = 0x2000;
    static constexpr uint32_t FixedYPixelExtractor = 0x4000;
    static constexpr uint32_t PulseUpdate = 0x08000000;
    static constexpr uint32_t PowerOverCameraLink = 0x10000000;
    static constexpr uint32_t LineBuilder = 0x20000000;
    static constexpr uint32_t CameraImage = 0x40000000;
    static constexpr uint32_t TestImages = 0x80000000;
};

struct CameraGeneralConfig : Register<0x070> {
    static constexpr uint32_t FrameValidHigh = 0x1;
    static constexpr uint32_t LineValidHigh = 0x2;
    static constexpr uint32_t DataValidHigh = 0x4;
    // Belongs to none of the bit fields, so a word put together with Place has to have it added.
    static constexpr uint32_t AlwaysSet = 0x8;
    // Placing 2 taps, 8 bits per pixel and 1 time slot gives 0x200 | 0x80000 | 0x1000000 =
    // 0x1080200. Place cuts off what does not fit: 16 time slots would become 0.
    static constexpr BitField DataValidMode{4, 7};
    static constexpr BitField CameraTaps{8, 15};
    static constexpr BitField BitsPerPixel{16, 23};
    static constexpr BitField TimeSlots{24, 27};
    static constexpr BitField BitMapping{28, 31};
};

// Shared by both directions, so one routine can build either word. 2 zones, 1 tap per zone and
// extractor 3 give 0x30102.
struct TapConfigFields {
    static constexpr BitField Zones{0, 7};
    static constexpr BitField TapsPerZone{8, 15};
    static constexpr BitField PixelExtractor{16, 19};
};
struct CameraTapConfigX : Register<0x078>, TapConfigFields {};
struct CameraTapConfigY : Register<0x080>, TapConfigFields {};

using VerticalDelay = Register<0x0A0>;
using VerticalDuration = Register<0x0A8>;
using HorizontalDelay = Register<0x0B0>;
using HorizontalDuration = Register<0x0B8>;

struct HorizontalFilter : Register<0x0C0> {
    // Each side has a flag and a byte count of at most 15. Trimming 3 bytes on the left is 0x10 |
    // 0x3000 = 0x3010.
    static constexpr uint32_t TrimRight = 0x1;
    static constexpr uint32_t TrimLeft = 0x10;
    static constexpr BitField RightBytes{8, 11};
    static constexpr BitField LeftBytes{12, 15};
};

struct TrimmerLineMask : Register<0x0C8> {
    static constexpr BitField DroppedLines{0, 7};
    static constexpr BitField LinesPerGroup{16, 31};
};

// 480 active and 10 blanking make 0x01E0000A. Either number must fit in 16 bits, as Place drops
// the rest.
struct TestImageSizeFields {
    static constexpr BitField Blanking{0, 15};
    static constexpr BitField Active{16, 31};
};
struct TestImageFrameSize : Register<0x0D0>, TestImageSizeFields {};
struct TestImageLineSize : Register<0x0D8>, TestImageSizeFields {};

struct PoCLControl : Register<0x0E0> {
    static constexpr uint32_t On = 0x1;
};

struct PoCLStatus : Register<0x0E8> {
    // Enabled and Established are separate bits, so test the one that is meant: the first may be
    // set without the second.
    static constexpr uint32_t Enabled = 0x1;
    static constexpr uint32_t Established = 0x100;
    static constexpr uint32_t Changing = 0x200;
    static constexpr uint32_t FuseBlown = 0x10000;
};

struct TestImageControl : Register<0x0F0> {
    // Pattern 3 switched on is 0x13; the pattern bits alone leave Enable clear.
    static constexpr BitField Pattern{0, 3};
    static constexpr uint32_t Enable = 0x10;
    static constexpr uint32_t FrameValidHigh = 0x20;
};

struct PoCLFilterStatus : Register<0x0F8> {
    static constexpr uint32_t SupplyGood = 0x10000;
    static constexpr uint32_t CableGood = 0x1000000;
};

struct BusFifoStatus : Register<0x140> {
    static constexpr uint32_t NotEmpty = 0x1;
};

struct DatapathControl : Register<0x200> {
    // Off is the whole word cleared, not a flag: masking with it gives 0 in every state.
    static constexpr uint32_t Off = 0;
    static constexpr uint32_t DetectVideo = 0x1;
    static constexpr uint32_t Run = 0x100;
};

struct DatapathStatus : Register<0x208> {
    // A clear bit alone does not tell missing video from a detection still under way;
    // DetectionDone does.
    static constexpr uint32_t VideoPresent = 0x1;
    static constexpr uint32_t DetectionDone = 0x2;
    static constexpr uint32_t Running = 0x4;
};

struct Arming : Register<0x210> {
    static constexpr uint32_t Start = 0x1;
    // Shares its bit with Busy: written it asks for a stop, read it says that the engine has not
    // come to rest. Writing back a word that was read while busy would therefore stop the unit.
    static constexpr uint32_t Stop = 0x2;
    static constexpr uint32_t Busy = 0x2; ///< as read: armed, or still stopping
    static constexpr uint32_t Reset = 0x40000000;
    static constexpr uint32_t PowerOnReset = 0x80000000;
};

struct TransferControl : Register<0x220> {
    static constexpr uint32_t Release = 0;
    // Locking slot 3 writes 0x10003. The two modes below name no slot, since the choice follows
    // from the frames' age.
    static constexpr uint32_t LockSlot = 0x10000; ///< with the slot in the low bits
    static constexpr uint32_t LockOldest = 0x20000;
    static constexpr uint32_t LockNewest = 0x40000;
};

using LockedIndex = Register<0x228>;
using PresentedImageCount = Register<0x230>;
using LostFramesCount = Register<0x238>;

struct ImageMetaDataOptimizations : Register<0x240> {
    static constexpr uint32_t DisableTransferStatus = 0x1;
    static constexpr BitField TransferCountSize{8, 15};
};

struct IntEnable : Register<0x250> {
    // On and off bits are neighbours, so ForLine must not be used on these: Serial.ForLine(1).on
    // is 0x2, which switches Serial off. Different sources may go into one write, as 0x5 for
    // Serial and LockedBuffer on.
    static constexpr Strobe Serial{0x1, 0x2};
    static constexpr Strobe LockedBuffer{0x4, 0x8};
    static constexpr Strobe LostFrame{0x10, 0x20};
    static constexpr Strobe Error1{0x40, 0x80};
    // One switch for two events, which IntStatus reports separately as RunStarted and RunStopped.
    static constexpr Strobe Run{0x100, 0x200};
    static constexpr Strobe LightingShortCircuit{0x400, 0x800};
    static constexpr Strobe FrameStart{0x1000, 0x2000};
    static constexpr Strobe BoardFault{0x4000, 0x8000};     ///< unit 0 only
    static constexpr Strobe TriggerLines{0x10000, 0x20000}; ///< unit 0 only
    static constexpr Strobe Error3{0x100000, 0x200000};
    static constexpr Strobe Error6{0x400000, 0x800000};
    static constexpr Strobe Error5{0x1000000, 0x2000000};
};

struct IntStatus : Register<0x258> {
    // Most flags sit at the on bit of their switch in IntEnable, but the words are not
    // interchangeable: 0x200 means RunStopped here and switches Run off there.
    static constexpr uint32_t Serial = 0x1;
    static constexpr uint32_t LockedBuffer = 0x4;
    static constexpr uint32_t LostFrame = 0x10;
    static constexpr uint32_t Error1 = 0x40;
    static constexpr uint32_t RunStarted = 0x100;
    static constexpr uint32_t RunStopped = 0x200;
    static constexpr uint32_t LightingShortCircuit = 0x400;
    static constexpr uint32_t FrameStart = 0x1000;
    static constexpr uint32_t FrameEnd = 0x2000;
    static constexpr uint32_t BoardFault = 0x4000;    ///< unit 0 only
    // One bit for the lines together; the single lines have their flags in the TTL, Iso and KOLB
    // status registers.
    static constexpr uint32_t TriggerLines = 0x10000; ///< unit 0 only
    static constexpr uint32_t Error3 = 0x100000;
    static constexpr uint32_t Error6 = 0x400000;
    static constexpr uint32_t Error5 = 0x1000000;
};

struct TriggerMode : Register<0x300> {
    // The bits combine: start and end of acquisition together are 0x9. Inside this struct
    // BufferList is a trigger bit and hides the ring register of that name.
    static constexpr uint32_t StartOfAcquisition = 0x1;
    static constexpr uint32_t BufferList = 0x2;
    static constexpr uint32_t Buffer = 0x4;
    static constexpr uint32_t EndOfAcquisition = 0x8;
};

struct TriggeringAndAcqGateControl : Register<0x308> {
    // Both sources share the word, so change one with Replace: GateSource.Replace(0x0503, 7) gives
    // 0x0703 and keeps rearm source 3.
    static constexpr BitField RearmSource{0, 7};
    static constexpr BitField GateSource{8, 15};
};

using StopFrames = Register<0x310>;
using LineDivideDownFactor = Register<0x318>;
using BinarizationLowerLimit = Register<0x360>;
using BinarizationUpperLimit = Register<0x368>;

struct LUTControl : Register<0x370> {
    static constexpr uint32_t Binarize = 0x1;
    static constexpr uint32_t Invert = 0x10;
};

using AcquiredImageCount = Register<0x380>;
using QuadratureScaleValue = Register<0x398>;

/// The low bits hold the static state of the outputs.
struct PGModeControl : Register<0x3A0> {
    // The flags lie above the static state: state 0x5 with repeat is 0x40000005.
    static constexpr uint32_t Repeat = 0x40000000;
    static constexpr uint32_t WideEntries = 0x80000000;
};

struct PGDataInput : Register<0x3A8> {
    // Outputs 0x3 for a duration of 1000 make 0x030003E8. ThirdGenPGEntry has 32 bits for either
    // part, but Place keeps only 24 of the duration, so 0x1000000 would become 0.
    static constexpr BitField Duration{0, 23};
    static constexpr BitField Outputs{24, 31};
};

using PGMissedGateCount = Register<0x3B8>;

struct CameraRGBConfig : Register<0x3E8> {
    static constexpr BitField BitsPerComponent{0, 7};
    static constexpr BitField PhantomComponents{8, 15};
};

// Counters, all of them board registers.

/// The bits that the control registers of all counters share. The command bits read back as 0.
struct CounterControlBits {
    // The modes are single bits, not mode numbers: the rearming mode, number 3 in
    // ThirdGenPulseConfig, is 0x4 here.
    static constexpr uint32_t Train = 0x1;
    static constexpr uint32_t Single = 0x2;
    static constexpr uint32_t Rearmable = 0x4;
    static constexpr uint32_t Once = 0x8;
    static constexpr uint32_t ClockEncoder0 = 0x100;
    static constexpr uint32_t ClockEncoder1 = 0x200;
    // Clear both bits before choosing a clock: adding ClockEncoder1 to a word that holds
    // ClockEncoder0 would leave both set.
    static constexpr uint32_t ClockMask = 0x300; ///< neither bit: the 50 MHz clock
    // Because the command bits read back as 0, changing the mode by reading and rewriting the word
    // does not repeat an earlier start or stop.
    static constexpr uint32_t Start = 0x40000000;
    static constexpr uint32_t Stop = 0x80000000;
};

// The first four counters lie 0x20 apart, the last two 0x18 apart from 0x1500, so take offsets
// from the array rather than from a formula. The last two fall in unit 1's address range but are
// still board registers, used without InUnit.
struct UserCounterControl : CounterControlBits {
    static constexpr uint32_t C0_Offset = 0x410;
    static constexpr uint32_t C1_Offset = 0x430;
    static constexpr uint32_t C2_Offset = 0x450;
    static constexpr uint32_t C3_Offset = 0x470;
    static constexpr uint32_t C4_Offset = 0x1500;
    static constexpr uint32_t C5_Offset = 0x1518;
    static constexpr Offsets<6> Cx_Offset = {C0_Offset, C1_Offset, C2_Offset,
                                             C3_Offset, C4_Offset, C5_Offset};
    // The same value is ApplyTiming in ExposureCounterControl, so take the constant from the type
    // of the counter being written.
    static constexpr uint32_t BeginUpdate = 0x10000;
    static constexpr uint32_t EndUpdate = 0x20000;
};

// One index into the control, delay and width arrays names one counter: index 5 gives 0x1518,
// 0x1520 and 0x1528.
struct UserCounterDelay {
    static constexpr uint32_t C0_Offset = 0x418;
    static constexpr uint32_t C1_Offset = 0x438;
    static constexpr uint32_t C2_Offset = 0x458;
    static constexpr uint32_t C3_Offset = 0x478;
    static constexpr uint32_t C4_Offset = 0x1508;
    static constexpr uint32_t C5_Offset = 0x1520;
    static constexpr Offsets<6> Cx_Offset = {C0_Offset, C1_Offset, C2_Offset,
                                             C3_Offset, C4_Offset, C5_Offset};
};

struct UserCounterWidth {
    static constexpr uint32_t C0_Offset = 0x420;
    static constexpr uint32_t C1_Offset = 0x440;
    static constexpr uint32_t C2_Offset = 0x460;
    static constexpr uint32_t C3_Offset = 0x480;
    static constexpr uint32_t C4_Offset = 0x1510;
    static constexpr uint32_t C5_Offset = 0x1528;
    static constexpr Offsets<6> Cx_Offset = {C0_Offset, C1_Offset, C2_Offset,
                                             C3_Offset, C4_Offset, C5_Offset};
};

// There is one such counter, so the offset comes from Register and the bits from the shared base,
// without an array.
struct TriggerDelayCounterControl : Register<0x868>, CounterControlBits {};
using TriggerDelayCounterDelay = Register<0x870>;
using TriggerDelayCounterWidth = Register<0x878>;

struct ExposureCounterControl : Register<0x880>, CounterControlBits {
    static constexpr uint32_t ApplyTiming = 0x10000;
};
using ExposureCounterLightingRampUpWidth = Register<0x888>;
using ExposureCounterWidth = Register<0x890>;

/// The smart camera's image sensor and its analog front end.
namespace Sentech {

struct AFEConfig : Register<0x4C0> {
    // A code to write whole, not a flag: SelectBrightness contains these bits too, so testing for
    // them cannot tell the two apart.
    static constexpr uint32_t SelectGain = 0xC000;
    static constexpr uint32_t SelectBrightness = 0x2E0C0;
    static constexpr uint32_t Ready = 0x1000000;
};

struct SensorConfig : Register<0x4D0> {
    static constexpr BitField SensorType{0, 3};
    static constexpr uint32_t Enable = 0x1000;
    static constexpr uint32_t TypeWritable = 0x2000;
    // Compare the masked bits for equality: ScanQuarter is ScanHalf and ScanBinning together, so
    // testing a single bit would mistake it for either.
    static constexpr uint32_t ScanMask = 0x70000;
    static constexpr uint32_t ScanFull = 0;
    static constexpr uint32_t ScanHalf = 0x10000;
    static constexpr uint32_t ScanBinning = 0x20000;
    static constexpr uint32_t ScanQuarter = 0x30000;
};

} // namespace Sentech

namespace Lighting {

struct Control : Register<0x4E0> {
    static constexpr uint32_t Continuous = 0x100;
    // Level 128 with continuous light is 0x800100.
    static constexpr BitField Level{16, 23};
};

struct Status : Register<0x4E8> {
    // Armed and Disarmed are separate bits, so wait for the one wanted instead of for the other to
    // clear.
    static constexpr uint32_t Armed = 0x1;
    static constexpr uint32_t Disarmed = 0x8;
};

// Not the unit's Arming at 0x210; outside this namespace it needs the Lighting qualifier.
struct Arming : Register<0x4F0> {
    static constexpr uint32_t Arm = 0x1;
    static constexpr uint32_t Disarm = 0x2;
};

} // namespace Lighting

/// The smart camera's image DMA engine.
namespace MorvaleDMA {

using DMAAddressLSB = Register<0x800>;
using DMAAddressMSB = Register<0x808>;
using DMASize = Register<0x810>;

struct DMAControl : Register<0x818> {
    static constexpr uint32_t Start = 0x1;
    static constexpr uint32_t Stop = 0x2;
    static constexpr uint32_t RestartCount = 0x4;
    // Covers the Start and Stop bits, so either one counts as busy. Writing back a word read while
    // busy could issue those commands again.
    static constexpr uint32_t Busy = 0x3;            ///< as read
    static constexpr uint32_t SafeToReset = 0x10000; ///< as read
};

struct IntEnable : Register<0x820> {
    // A separate pair of interrupt registers from the unit's; here too each status flag sits at
    // its switch's on bit.
    static constexpr Strobe Done{0x1, 0x2};
    static constexpr Strobe NBytes{0x10, 0x20};
};

struct IntStatus : Register<0x828> {
    static constexpr uint32_t Done = 0x1;
    static constexpr uint32_t NBytes = 0x10;
};

using DMATotalTransferCountLower = Register<0x830>; ///< reading it latches the upper word
using DMATotalTransferCountUpper = Register<0x838>;
using NByteInterruptThreshold = Register<0x840>;
using InterLineSize = Register<0x848>; ///< bytes skipped in memory after each line

/// With PIOUpper a queue that holds, per frame, a status and then the count of frames written.
struct PIOLower : Register<0x850> {
    // Applies to the status words of the queue only; in a count, bit 0 just means an odd number.
    static constexpr uint32_t StatusOverflow = 0x1;
};

using PIOUpper = Register<0x858>;

} // namespace MorvaleDMA

/// The layout of a window onto an I2C device.
namespace I2CWindow {

template <uint32_t ByteOffset>
struct RawRegister {
    // Named differently from Register's Offset, so a window-relative register used as a full one
    // does not compile.
    static constexpr uint32_t RawOffset = ByteOffset;
};

using Control = RawRegister<0x00>;
using Status = RawRegister<0x08>;
using ReadAddress = RawRegister<0x10>;
using ReadData = RawRegister<0x18>;
using WriteAddress = RawRegister<0x20>;
using WriteData = RawRegister<0x28>;

// Adds the window's base to each relative offset: ReadData of the window at 0x650 is 0x650 + 0x18
// = 0x668.
template <uint32_t Base>
struct At {
    static constexpr uint32_t BaseOffset = Base;
    using Control = Register<Base + I2CWindow::Control::RawOffset>;
    using Status = Register<Base + I2CWindow::Status::RawOffset>;
    using ReadAddress = Register<Base + I2CWindow::ReadAddress::RawOffset>;
    using ReadData = Register<Base + I2CWindow::ReadData::RawOffset>;
    using WriteAddress = Register<Base + I2CWindow::WriteAddress::RawOffset>;
    using WriteData = Register<Base + I2CWindow::WriteData::RawOffset>;
};

} // namespace I2CWindow

/// Temperature sensors. The smart camera's temperature comes from its board-support package instead.
using LM83Window = I2CWindow::At<0x650>;
using LM96163Window = I2CWindow::At<0x490>;

} // namespace zkvora::Registers::ThirdGenFPGA
