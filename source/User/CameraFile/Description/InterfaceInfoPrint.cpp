// How an interface section is written. Settings apply in the order of the file, so the order of the rows
// matters.

#include "User/CameraFile/Description/InterfaceInfo.h"

#include "Shared/Text.h"
#include "User/CameraFile/CameraFileWriter.h"
#include "User/CameraFile/Description/SectionRows.h"
#include "User/TapDemystify/TapDemystify.h"

#include <algorithm>

namespace zkvora {

namespace {

using namespace SectionRows;

// A table entry with this code matches whatever code is looked up. The search stops at the first
// match, so it has to be the last entry. With it, an unlisted code still gets a word; without it,
// the row is left out.
constexpr std::nullopt_t kOtherwise = std::nullopt;

// There is no catch-all, so an unlisted code writes no LUT row. A user table is written as Normal,
// the same word as kNormal, so the text does not tell the two apart.
constexpr Word kLuts[] = {
    {LutCode::kNormal, "Normal"}, {LutCode::kInverse, "Inverse"},
    {LutCode::kLog, "Log"},       {LutCode::kInverseLog, "InverseLog"},
    {LutCode::kBinary, "Binary"}, {LutCode::kInverseBinary, "InverseBinary"},
    {LutCode::kUser, "Normal"},
};

// A code other than the first three is written as INTERNAL_1X, so a stored clock source is never
// dropped for want of a word.
constexpr Word kPixelClocks[] = {
    {PixelClockCode::kOnboard, "ONBOARD"},
    {PixelClockCode::kExternal, "EXTERNAL"},
    {PixelClockCode::kInternal2X, "INTERNAL_2X"},
    {kOtherwise, "INTERNAL_1X"},
};

// Looked up with the same attribute as the CSyncSource row. A lock code that names a channel and
// is not listed here comes out as CSYNC.
constexpr Word kSlaveModes[] = {
    {LockSelectCode::kExternal, "EXTERNAL"},
    {LockSelectCode::kExternalHV, "EXT_HV_SYNCH"},
    {LockSelectCode::kExternalHVHLockOnly, "EXT_HV_SYNCH_HLCK_ONLY"},
    {LockSelectCode::kStandard, "STANDARD"},
    {kOtherwise, "CSYNC"},
};

constexpr Word kTestImages[] = {
    {TestImageCode::kHorizontal, "HorizontalDowncountFromWidth"},
    {TestImageCode::kHorizontalXor, "HorizontalXORDowncountFromWidth"},
    {TestImageCode::kVertical, "VerticalDowncountFromHeight"},
    {TestImageCode::kVerticalXor, "VerticalXORDowncountFromHeight"},
    {TestImageCode::kIndexedBar, "IndexedHorizontalBar"},
    {TestImageCode::kRamp2D, "2DRamp"},
    {kOtherwise, "None"},
};

constexpr Word kBitMappings[] = {
    {BitMappingCode::kTenTapAlt1, "TenTapAlt1"},
    {BitMappingCode::kPoCLLite, "PoCLLite"},
    {kOtherwise, "Standard"},
};

constexpr Word kXExtractors[] = {
    {XExtractorCode::kLineEnds, "LineEnds"},
    {XExtractorCode::kRight, "Right"},
    {kOtherwise, "Left"},
};

constexpr Word kYExtractors[] = {
    {YExtractorCode::kColumnEnds, "ColumnEnds"},
    {kOtherwise, "Top"},
};

// Only two words exist, so each code but the even one is written as Odd. kFirstInTime differs:
// there Odd has its own entry and other codes become Next.
constexpr Word kFirstInSpace[] = {
    {KRO_FIELD_EVEN, "Even"},
    {kOtherwise, "Odd"},
};

constexpr Word kFirstInTime[] = {
    {KRO_FIELD_EVEN, "Even"},
    {KRO_FIELD_ODD, "Odd"},
    {kOtherwise, "Next"},
};

constexpr Word kInterlaceModes[] = {
    {KRO_FRAME_MODE, "Frame"},
    {kOtherwise, "Field"},
};

constexpr Word kParities[] = {
    {ParityCode::kOdd, "O"},
    {ParityCode::kEven, "E"},
    {kOtherwise, "N"},
};

constexpr Word kBayerPatterns[] = {
    {BayerCode::kGB, "GB"}, {BayerCode::kGR, "GR"}, {BayerCode::kBG, "BG"},
    {BayerCode::kRG, "RG"}, {kOtherwise, "None"},
};

// Without a catch-all, a mode that is not listed leaves out its row instead of being written as
// Off. The binning, lighting and strobe tables below behave the same way.
constexpr Word kScanModes[] = {
    {KRO_PARTIAL_SCAN_OFF, "Off"},
    {KRO_PARTIAL_SCAN_HALF, "HalfPartial"},
    {KRO_PARTIAL_SCAN_QUARTER, "QuarterPartial"},
};

constexpr Word kBinningModes[] = {
    {KRO_BINNING_OFF, "Off"},
    {KRO_BINNING_LINE_PAIRS, "1x2"},
};

constexpr Word kLightingModes[] = {
    {KRO_LIGHTING_OFF, "Off"},
    {KRO_LIGHTING_CONTINUOUS, "Continuous"},
    {KRO_LIGHTING_STROBED, "Strobed"},
};

constexpr Word kStrobeEdges[] = {
    {KRO_STROBE_OFF, "Off"},
    {KRO_STROBE_RISING, "Rising"},
    {KRO_STROBE_FALLING, "Falling"},
};

// A row holds the keyword, the form that makes the argument, and one or two attribute ids for that
// form. These rows stand directly in the section without a block of their own.
// KRO_ATTR_LOCK_SELECT feeds both CSyncSource and SlaveAcqMode, so a change to its codes affects
// two statements. Moving a row changes the order in which the settings apply.
constexpr Row kImageRows[] = {
    {"AcquisitionWindow", Window, KRO_ATTR_ACQWINDOW_RECT},
    {"BinaryThreshold", SignedPair, KRO_ATTR_BIN_THRESHOLD_LOW, KRO_ATTR_BIN_THRESHOLD_HIGH},
    {"BitDepth", Signed, KRO_ATTR_BITSPERPIXEL},
    {"BitsPerComponent", Signed, KRO_ATTR_BITS_PER_COMPONENT},
    {"NumComponents", Signed, KRO_ATTR_NUM_COMPONENTS},
    {"NumPhantomComponents", Signed, KRO_ATTR_PHANTOM_COMPONENTS},
    {"Unsigned16BitImage", YesNo, KRO_ATTR_UNSIGNED_16BIT_IMAGE},
    {"SwapRGB", YesNo, KRO_ATTR_SWAP_RGB},
    {"CSyncSource", CSyncSource, KRO_ATTR_LOCK_SELECT, KRO_ATTR_CHANNEL},
    {"FrameTimeout", Signed, KRO_ATTR_FRAMEWAIT_MSEC},
    {"LUT", WordOf<kLuts>, KRO_ATTR_LUT},
    {"LUTTransform", LutTransform, KRO_ATTR_DATALINES},
    {"MaxImageSize", Size, KRO_ATTR_MAX_IMAGE_PRE_ASPECT_RATIO},
    {"ScanType", ScanType, KRO_ATTR_LINESCAN},
    {"PixelClockSource", WordOf<kPixelClocks>, KRO_ATTR_PCLK_SOURCE},
    {"Scaling", Signed, KRO_ATTR_HSCALE},
    {"SlaveAcqMode", WordOf<kSlaveModes>, KRO_ATTR_LOCK_SELECT},
    {"OnBoardClock", Real, KRO_ATTR_UNUSED_CRYSTAL_FREQ},
    {"DetectPCLK", YesNo, KRO_ATTR_PCLK_DETECT},
    {"EnablePoCL", YesNo, KRO_ATTR_POCL_ENABLE_INTERNAL},
    {"HSyncBlanking", YesNo, KRO_ATTR_SYNC_ENABLES},
    {"NonContLineEnables", YesNo, KRO_ATTR_NONCONT_LINE_ENABLES},
    {"FastRearm", YesNo, KRO_ATTR_FAST_REARM},
    {"SwapColumns", YesNo, KRO_ATTR_SWAP_COLUMNS},
    {"SynchronizeEnables", YesNo, KRO_ATTR_SYNCHRONIZE_ENABLES},
    {"DisableIORdy", YesNo, KRO_ATTR_DISABLE_IORDY},
    {"ConfigDelay", Signed, KRO_ATTR_CONFIG_DELAY},
    {"DataFPGAControl", DataFPGAControlBits, KRO_ATTR_CL_DATA_CONFIGURATION},
};

// HEnable is stored as a flag and the other two as plain numbers, and a form finds a value only
// under the type it asks for. Swapping FlagNumber and Hexadecimal here would make the rows vanish
// without an error.
constexpr Row kEnablesRows[] = {
    {"Mode", Hexadecimal, KRO_ATTR_WRITE_ENABLE_MODE},
    {"HEnable", FlagNumber, KRO_ATTR_LVAL_ON_ENABLEA_INTERNAL},
    {"VEnable", Hexadecimal, KRO_ATTR_FVAL_ENABLE_INTERNAL},
};

// Written inside AnalogParams, never on its own. ClampStart and ClampStop are the two settings
// whose presence opens that outer block.
constexpr Row kBoardDataRows[] = {
    {"AcqWinHeightRef", Signed, KRO_ATTR_ACQWINDOW_HEIGHT_REF},
    {"AcqWinWidthRef", Signed, KRO_ATTR_ACQWINDOW_WIDTH_REF},
    {"AcqWinXOffRef", Signed, KRO_ATTR_ACQWINDOW_LEFT_REF},
    {"AcqWinYOffRef", Signed, KRO_ATTR_ACQWINDOW_TOP_REF},
    {"AnalogBandwidth", FlagNumber, KRO_ATTR_DISABLE_ANALOG_LPF},
    {"CameraType", Signed, KRO_ATTR_CAMERATYPE},
    {"ClampStart", Signed, KRO_ATTR_CLAMP_START},
    {"ClampStop", Signed, KRO_ATTR_CLAMP_STOP},
    {"ContinuousPG", FlagNumber, KRO_ATTR_CONTINUOUS_PG},
    {"DelayHSYNC", FlagNumber, KRO_ATTR_DELAYED_HSYNC},
    {"DelayVSYNC", FlagNumber, KRO_ATTR_DELAYED_VSYNC},
    {"DSPFilter", Signed, KRO_ATTR_CHROMA_FILTER},
    {"ProgressiveScan", FlagNumber, KRO_ATTR_VMASK},
    {"BlackLevel", Real, KRO_ATTR_BLACK_REF_VOLT},
    {"WhiteLevel", Real, KRO_ATTR_WHITE_REF_VOLT},
    {"InternalClk", Real, KRO_ATTR_MASTER_CLOCK},
    {"LockDelay", Real, KRO_ATTR_PLL_LOCK_DELAY},
};

// Threshold writes the same attribute as LockSpeed in kPllRows, and both tables write the two
// LinePixels attributes. A section that has both blocks therefore states these settings twice,
// with equal values.
constexpr Row kMicroLinearRows[] = {
    {"CSyncPolarity", FlagNumber, KRO_ATTR_CSYNC_HIGH_TRUE},
    {"BlankPolarity", FlagNumber, KRO_ATTR_HVSYNC_HIGH_TRUE},
    {"ClampPolarity", FlagNumber, KRO_ATTR_CLAMP_HIGH_TRUE},
    {"ClockSelect", FlagNumber, KRO_ATTR_FAST_6431_CLK},
    {"LinePixels", Signed, KRO_ATTR_SAMPLES_PER_LINE},
    {"LinePixelsRef", Signed, KRO_ATTR_SAMPLES_PER_LINE_REF},
    {"BurstVal", FlagNumber, KRO_ATTR_BURST_GATE_ENABLED},
    {"CSyncRaw", FlagNumber, KRO_ATTR_RAW_CSYNC},
    {"RawClamp", FlagNumber, KRO_ATTR_RAW_CLAMP},
    {"TTLSync", FlagNumber, KRO_ATTR_EXTERNAL_SYNCS},
    {"Hdelay", Signed, KRO_ATTR_HDELAY_ZERO_BASED},
    {"NoiseGate", FlagNumber, KRO_ATTR_NOISE_GATE},
    {"VCRmode", FlagNumber, KRO_ATTR_VCR_MODE},
    {"SLEEPmode", FlagNumber, KRO_ATTR_6431_POWERED_DOWN},
    {"Threshold", Signed, KRO_ATTR_LOCK_SPEED},
    {"VGAmode", FlagNumber, KRO_ATTR_VGA_MODE},
    {"ClockDiv4", FlagNumber, KRO_ATTR_6431_DIVIDE_BY_4},
    {"VideoMode", Signed, KRO_ATTR_6431_FREQ_STD},
    {"ConfigPin3", FlagNumber, KRO_ATTR_6431_PIN3_OSC},
    {"BlankWidth", FlagNumber, KRO_ATTR_WIDE_VSYNC_BLANK},
    {"FreeRunGenLock", FlagNumber, KRO_ATTR_FREERUN_GENLOCK},
};

// VCODivider goes through a number table, so a divider code that is not in that table leaves out
// the row.
constexpr Row kPllRows[] = {
    {"Coast", YesNo, KRO_ATTR_PLL_COAST},
    {"LockSpeed", Signed, KRO_ATTR_LOCK_SPEED},
    {"LockDetectTime", Signed, KRO_ATTR_LOCK_DETECT_TIME},
    {"VCODivider", NumberOf<kVcoDividers>, KRO_ATTR_PLL_VCO_DIVIDER},
    {"DPAOffset", Signed, KRO_ATTR_DPA_OFFSET},
    {"LinePixels", Signed, KRO_ATTR_SAMPLES_PER_LINE},
    {"LinePixelsRef", Signed, KRO_ATTR_SAMPLES_PER_LINE_REF},
};

// Simultaneous lists the lanes of several taps. Its form ignores the id given here and looks up
// the lane attribute of each tap itself. Current also depends on more than its id: it says Yes
// whenever the section interlaces simultaneously.
constexpr Row kInterlacedRows[] = {
    {"Current", InterlacedNow, KRO_ATTR_INTERLACED},
    {"FirstInSpace", WordOf<kFirstInSpace>, KRO_ATTR_START_FIELD},
    {"FirstInTime", WordOf<kFirstInTime>, KRO_ATTR_ACQUIRE_FIELD},
    {"Mode", WordOf<kInterlaceModes>, KRO_ATTR_FRAME_FIELD_INTERNAL},
    {"Simultaneous", SimultaneousLanes, KRO_ATTR_TAP_0_FIRST_DATALANE},
};

// Baud and Databits are stored as codes and written as the numbers those codes stand for. Stopbits
// is the code plus one, so code 0 is written as 1.
constexpr Row kSerialRows[] = {
    {"Baud", NumberOf<kBaudRates>, KRO_ATTR_UART_BAUD},
    {"SerialDisabled", YesNo, KRO_ATTR_SERIAL_DISABLED},
    {"Databits", NumberOf<kDataBits>, KRO_ATTR_UART_DATA_BITS},
    {"Parity", WordOf<kParities>, KRO_ATTR_UART_PARITY},
    {"DTR", HighLow, KRO_ATTR_UART_DTR_STATIC_HIGH},
    {"RTS", HighLow, KRO_ATTR_UART_RTS_STATIC_HIGH},
    {"Stopbits", StopBits, KRO_ATTR_UART_STOP_BITS},
    {"TermChars", Text, KRO_ATTR_SERIAL_TERM_STRING},
};

// Several rows share attributes. EnableA and EnableB have one level between them, as do EnableC
// and EnableD, and the three sync inputs share another. The sync inputs also take their polarity
// from the enables: VSyncIn from EnableA, HSyncIn from EnableB and CSyncIn from EnableC. A
// polarity changed for one shows up in the other row too.
constexpr Row kSignalRows[] = {
    {"PixelClock", LevelAndPolarity, KRO_ATTR_PCLK_DIFFERENTIAL, KRO_ATTR_HIGH_TRUE_PCLK},
    {"EnableA", LevelAndPolarity, KRO_ATTR_ENABLE_AB_DIFFERENTIAL, KRO_ATTR_HIGH_TRUE_ENABLEA},
    {"EnableB", LevelAndPolarity, KRO_ATTR_ENABLE_AB_DIFFERENTIAL, KRO_ATTR_HIGH_TRUE_ENABLEB},
    {"EnableC", LevelAndPolarity, KRO_ATTR_ENABLE_CD_DIFFERENTIAL, KRO_ATTR_HIGH_TRUE_ENABLEC},
    {"EnableD", LevelAndPolarity, KRO_ATTR_ENABLE_CD_DIFFERENTIAL, KRO_ATTR_HIGH_TRUE_ENABLED},
    {"CSyncIn", LevelAndPolarity, KRO_ATTR_SYNCS_DIFFERENTIAL, KRO_ATTR_HIGH_TRUE_ENABLEC},
    {"HSyncIn", LevelAndPolarity, KRO_ATTR_SYNCS_DIFFERENTIAL, KRO_ATTR_HIGH_TRUE_ENABLEB},
    {"VSyncIn", LevelAndPolarity, KRO_ATTR_SYNCS_DIFFERENTIAL, KRO_ATTR_HIGH_TRUE_ENABLEA},
    {"CSyncOut", SyncOutput, KRO_ATTR_SYNC_OUT_DIFFERENTIAL, KRO_ATTR_ENABLE_SYNC_OUT},
    {"PGOutput", PatternOutput, KRO_ATTR_CTRL_LINES_DIFFERENTIAL, KRO_ATTR_TRISTATE_CTRL_LINES},
    {"MasterClock", Level, KRO_ATTR_MCLK_DIFFERENTIAL},
    {"DataLines", Level, KRO_ATTR_DATA_DIFFERENTIAL},
    {"Trigger0", Level, KRO_ATTR_TRIGGER0_DIFFERENTIAL},
    {"Trigger1", Level, KRO_ATTR_TRIGGER1_DIFFERENTIAL},
    {"Trigger2", Level, KRO_ATTR_TRIGGER2_DIFFERENTIAL},
    {"Trigger3", Level, KRO_ATTR_TRIGGER3_DIFFERENTIAL},
};

// A source line needs both its type and its identifier; if either is missing or the type has no
// word, the line is left out.
constexpr Row kControlLineRows[] = {
    {"UseDefaultSource", YesNo, KRO_ATTR_USE_CC_LINES_DEFAULT_SOURCE},
    {"CCSourceLine0", ControlLineSource, KRO_ATTR_CAMERA_CTRL_0_SOURCE_TYPE,
     KRO_ATTR_CAMERA_CTRL_0_SOURCE_IDENTIFIER},
    {"CCSourceLine1", ControlLineSource, KRO_ATTR_CAMERA_CTRL_1_SOURCE_TYPE,
     KRO_ATTR_CAMERA_CTRL_1_SOURCE_IDENTIFIER},
    {"CCSourceLine2", ControlLineSource, KRO_ATTR_CAMERA_CTRL_2_SOURCE_TYPE,
     KRO_ATTR_CAMERA_CTRL_2_SOURCE_IDENTIFIER},
    {"CCSourceLine3", ControlLineSource, KRO_ATTR_CAMERA_CTRL_3_SOURCE_TYPE,
     KRO_ATTR_CAMERA_CTRL_3_SOURCE_IDENTIFIER},
};

// A section can hold these settings for a board that does not decode colour. They are written all
// the same, and ApplyToAcqUnit ignores those the unit does not know.
constexpr Row kBayerRows[] = {
    {"Pattern", WordOf<kBayerPatterns>, KRO_ATTR_BAYER_PATTERN},
    {"RedGain", Real, KRO_ATTR_BAYER_RED_GAIN},
    {"GreenGain", Real, KRO_ATTR_BAYER_GREEN_GAIN},
    {"BlueGain", Real, KRO_ATTR_BAYER_BLUE_GAIN},
};

// Like kImageRows, these stand directly in the section, but after the Bayer block. TapPosition and
// lanes are not among them; the Tap blocks carry those.
constexpr Row kCameraLinkRows[] = {
    {"TestImageType", WordOf<kTestImages>, KRO_ATTR_TEST_IMAGE_TYPE},
    {"TestImageFrameBlanking", Signed, KRO_ATTR_TEST_IMAGE_FRAME_BLANKING},
    {"TestImageLineBlanking", Signed, KRO_ATTR_TEST_IMAGE_LINE_BLANKING},
    {"NumCameraTaps", Signed, KRO_ATTR_NUM_CAMERA_TAPS},
    {"NumCameraXZones", Signed, KRO_ATTR_NUM_CAMERA_X_ZONES},
    {"NumCameraTapsPerXZone", Signed, KRO_ATTR_NUM_CAMERA_TAPS_PER_X_ZONE},
    {"NumCameraYZones", Signed, KRO_ATTR_NUM_CAMERA_Y_ZONES},
    {"NumCameraTapsPerYZone", Signed, KRO_ATTR_NUM_CAMERA_TAPS_PER_Y_ZONE},
    {"BitMapping", WordOf<kBitMappings>, KRO_ATTR_BIT_MAPPING},
    {"TimeSlots", Signed, KRO_ATTR_NUM_TIME_SLOTS},
    {"InterleaveYZones", YesNo, KRO_ATTR_INTERLEAVE_Y_ZONES},
    {"XZonePixelExtractor", WordOf<kXExtractors>, KRO_ATTR_X_ZONE_PIXEL_EXTRACTOR},
    {"YZonePixelExtractor", WordOf<kYExtractors>, KRO_ATTR_Y_ZONE_PIXEL_EXTRACTOR},
    {"NeedYChip", YesNo, KRO_ATTR_NEED_Y_CHIP},
    {"NeedZChip", YesNo, KRO_ATTR_NEED_Z_CHIP},
    {"LVALHighTrue", YesNo, KRO_ATTR_HIGH_TRUE_LVAL},
    {"FVALHighTrue", YesNo, KRO_ATTR_HIGH_TRUE_FVAL},
    {"DVALHighTrue", YesNo, KRO_ATTR_CL_DVAL_HIGH_TRUE},
    {"DVALMode", Signed, KRO_ATTR_DVAL_MODE},
    {"AcquisitionBitstream", Text, KRO_ATTR_ACQUISITION_BITSTREAM},
    {"AcquisitionBitstreamCompressed", YesNo, KRO_ATTR_ACQUISITION_BITSTREAM_COMPRESSED},
};

constexpr Row kSensorRows[] = {
    {"FrameRate", Real, KRO_ATTR_FRAME_RATE_INTERNAL},
    {"FixedFrameRateMode", YesNo, KRO_ATTR_FIXED_FRAME_RATE_MODE},
    {"ScanMode", WordOf<kScanModes>, KRO_ATTR_SENSOR_PARTIAL_SCAN_INTERNAL},
    {"BinningMode", WordOf<kBinningModes>, KRO_ATTR_SENSOR_BINNING_INTERNAL},
    {"ExposureTime", Real, KRO_ATTR_SENSOR_EXPOSURE},
    {"Gain", Unsigned, KRO_ATTR_SENSOR_GAIN},
};

// OutputCurrent and DesiredOutputCurrent are separate attributes, and each is written only if the
// section has it.
constexpr Row kLightingRows[] = {
    {"Mode", WordOf<kLightingModes>, KRO_ATTR_LIGHTING_MODE},
    {"OutputCurrent", Real, KRO_ATTR_LIGHTING_CURRENT},
    {"DesiredOutputCurrent", Real, KRO_ATTR_LIGHTING_DESIRED_CURRENT},
    {"ExternalLightingTTL", WordOf<kStrobeEdges>, KRO_ATTR_LIGHTING_EXT_STROBE_5V_TTL},
    {"ExternalLighting24V", WordOf<kStrobeEdges>, KRO_ATTR_LIGHTING_EXT_STROBE_24V},
    {"LightingRampUpDelay", Real, KRO_ATTR_LIGHTING_RAMPUP_DELAY},
};

// Written only when the light head is Other or not given, because a named head has its limits
// already.
constexpr Row kLightLimitRows[] = {
    {"CurrentLimitContinuous", Real, KRO_ATTR_LIGHTING_CURRENT_LIMIT_CONTINUOUS},
    {"CurrentLimitStrobed", Real, KRO_ATTR_LIGHTING_CURRENT_LIMIT_STROBED},
    {"MaxStrobeDutyCycle", Real, KRO_ATTR_LIGHTING_MAX_STROBE_DUTY_CYCLE},
    {"MaxStrobeDuration", Real, KRO_ATTR_LIGHTING_MAX_STROBE_DURATION},
};

/// Indexed by TapPosition and by TapDirection.
constexpr const char* kTapPositions[] = {
    "Unused",          "Normal",          "Adjacent",        "HalfTop",         "HalfBottom",
    "HalfLeft",        "HalfRight",       "QuadTopLeft",     "QuadTopRight",    "QuadBottomLeft",
    "QuadBottomRight", "QuadHorizontal1", "QuadHorizontal2", "QuadHorizontal3", "QuadHorizontal4",
    "QuadVertical1",   "QuadVertical2",   "QuadVertical3",   "QuadVertical4",   "OctHorizontal1",
    "OctHorizontal2",  "OctHorizontal3",  "OctHorizontal4",  "OctHorizontal5",  "OctHorizontal6",
    "OctHorizontal7",  "OctHorizontal8",
};
// The index has two bits: bit 0 set means Top, bit 1 set means Right. Direction 2 is thus "Right,
// Bottom".
constexpr const char* kTapStarts[] = {"Left, Bottom", "Left, Top", "Right, Bottom", "Right, Top"};

// Compared without regard to case, but always written with this spelling.
constexpr const char* kOtherLightHead = "Other";

// A tap is never left out for a value without a word, because that would change the number of taps.
const char* PositionWord(TapPosition position)
{
    // This position has no entry in kTapPositions, so it needs its own test before the lookup.
    if (position == TapPosition::QuadSplitAdjacent)
        return "QuadSplitAdjacent";
    // The table has 27 entries, for codes 0 to 26. A code of 27 or more is written as Normal,
    // which keeps the Tap block and so the tap count.
    const auto code = static_cast<uint32_t>(position);
    return code < std::size(kTapPositions) ? kTapPositions[code] : "Normal";
}

const char* StartWord(uint32_t direction)
{
    // The fallback is the word for direction 1. As with positions, an unknown direction must not
    // lose the tap.
    return direction < std::size(kTapStarts) ? kTapStarts[direction] : "Left, Top";
}

/// Writes the statements of one section. The reader refuses an empty block, so none is written.
class SectionWriter {
public:
    // Keeps references to both arguments, so the section and the writer must outlive this object.
    SectionWriter(const InterfaceInfo& section, CameraFileWriter& out) : section_(section), out_(out) {}

    // The calls fix the order of the blocks in the file, and with it the order in which settings
    // apply when the file is read back. PrintTaps is separate because its count is needed by the
    // caller.
    void PrintSettings()
    {
        PrintRows(kImageRows);
        PrintBlock("Enables", kEnablesRows);
        PrintAnalogParams();
        PrintInterlaced();
        PrintBlock("Serial", kSerialRows);
        PrintBlock("SignalLevels", kSignalRows);
        PrintBlock("ControlLinesSource", kControlLineRows);
        PrintBlock("Bayer", kBayerRows);
        PrintRows(kCameraLinkRows);
        PrintBlock("SensorData", kSensorRows);
        PrintLighting();
        PrintTriggers();
    }

    /// Returns the number of taps written.
    uint32_t PrintTaps()
    {
        uint32_t written = 0;
        for (uint32_t tap = 0; tap < kMaxTaps; ++tap) {
            // A tap needs both a position and a direction to be written. A used slot without a
            // direction is skipped and not counted, so the result can be lower than the number of
            // used slots.
            const auto direction = section_.FindAttributeValue<uint32_t>(TapDemystify::TapDirAttrKey(tap));
            if (section_.tapSlots[tap] == TapPosition::Unused || !direction)
                continue;
            // The number in the header comes from TapNumber and may be the data lane, not the loop
            // index.
            out_.Open("Tap (" + std::to_string(TapNumber(tap)) + ")");
            out_.Statement("Position", PositionWord(section_.tapSlots[tap]));
            out_.Statement("Start", StartWord(*direction));
            out_.Close();
            ++written;
        }
        return written;
    }

private:
    template <typename T>
    bool Has(uint32_t id) const
    {
        // Asks whether the attribute is there with type T and says nothing of its value: a flag
        // stored as false still counts.
        return BinderCast<T>(section_.FindAttribute(id)) != nullptr;
    }

    // Runs the same forms as PrintRows, so a block is opened exactly when at least one of its rows
    // will be written. A stored value that has no word does not count.
    bool HasAny(std::span<const Row> rows) const
    {
        return std::ranges::any_of(rows, [&](const Row& row) { return row.form(section_, row).has_value(); });
    }

    void PrintRows(std::span<const Row> rows)
    {
        // A row whose form returns nothing is left out whole; no keyword is written without its
        // argument.
        for (const Row& row : rows) {
            if (const Argument argument = row.form(section_, row))
                out_.Statement(row.keyword, *argument);
        }
    }

    void PrintBlock(const char* header, std::span<const Row> rows)
    {
        // The test has to come before Open, since an opened block would be written even if no row
        // followed.
        if (!HasAny(rows))
            return;
        out_.Open(header);
        PrintRows(rows);
        out_.Close();
    }

    // Digital boards have some of these settings too, so only the clamp tells an analog one.
    void PrintAnalogParams()
    {
        // Both clamp settings are needed. One alone writes none of the analog blocks, even if
        // board data is present.
        if (!Has<uint32_t>(KRO_ATTR_CLAMP_START) || !Has<uint32_t>(KRO_ATTR_CLAMP_STOP))
            return;
        out_.Open("AnalogParams");
        PrintBlock("BoardData", kBoardDataRows);
        // The presence of the clock flag selects this block, not its value. A board with the flag
        // stored as false still gets its MicroLinear6431 rows. The PLLData test on the coast flag
        // works alike.
        if (Has<Bool32>(KRO_ATTR_FAST_6431_CLK))
            PrintBlock("MicroLinear6431", kMicroLinearRows);
        if (Has<Bool32>(KRO_ATTR_PLL_COAST))
            PrintBlock("PLLData", kPllRows);
        out_.Close();
    }

    void PrintInterlaced()
    {
        // There are three outcomes: no statement if the capability is not in the section, a plain
        // "No" if it is clear, and a block if it is set.
        if (!Has<Bool32>(KRO_ATTR_INTERLACED_CAPABLE))
            return;
        if (!section_.IsFlagSet(KRO_ATTR_INTERLACED_CAPABLE))
            return out_.Statement("Interlaced", "No");
        out_.Open("Interlaced (Yes)");
        // A capable section with no row to write would give an empty block, so it gets a Current
        // statement. PrintRows then writes nothing, and Current cannot appear twice.
        if (!HasAny(kInterlacedRows))
            out_.Statement("Current", "No");
        PrintRows(kInterlacedRows);
        out_.Close();
    }

    // A named light head brings its own limits. An action that names no head must leave the unit's alone.
    void PrintLighting()
    {
        // The head alone is enough to open the block, even when the section has no other lighting
        // setting.
        if (!HasAny(kLightingRows) && !HasAny(kLightLimitRows) && !Has<String>(KRO_ATTR_LIGHTING_HEAD))
            return;
        out_.Open("LightingData");
        PrintRows(kLightingRows);
        const std::optional<String> head = section_.FindAttributeValue<String>(KRO_ATTR_LIGHTING_HEAD);
        // A missing head, an empty one and "other" in any case all count as Other. Only the last
        // two write a LightHead statement; with a missing head the limits stand alone, and the
        // statement's absence keeps the unit's head.
        const bool isOther = !head || head->empty() || EqualsIgnoringCase(*head, kOtherLightHead);
        if (head)
            out_.TextStatement("LightHead", isOther ? kOtherLightHead : *head);
        // Limits written next to a named head would compete with the ones it brings.
        if (isOther)
            PrintRows(kLightLimitRows);
        out_.Close();
    }

    void PrintTriggers()
    {
        // The triggers are formatted before the block is opened, because a trigger can turn out to
        // have no text. If none has any, no empty block is left behind.
        std::vector<std::string> arguments;
        for (const AcquisitionTriggerRecord& trigger : section_.GetAcquisitionTriggers()) {
            if (Argument argument = FormatTrigger(trigger))
                arguments.push_back(std::move(*argument));
        }
        if (arguments.empty())
            return;
        out_.Open("AcquisitionTriggers");
        // Keeps the order of the section's trigger list, less those that could not be formatted.
        for (const std::string& argument : arguments)
            out_.Statement("Trigger", argument);
        out_.Close();
    }

    uint32_t TapNumber(uint32_t tap) const
    {
        // A tap with no lane attribute is treated as being on lane 0.
        const uint32_t lane =
            section_.FindAttributeValue<uint32_t>(TapDemystify::TapFirstDataLaneAttrKey(tap)).value_or(0);
        const bool positionNamesLane =
            IndexInFamilies(kFamiliesThatNameTheLane, section_.tapSlots[tap]).has_value();
        // The lane identifies the tap unless its position already implies the lane or the lane is
        // out of range. Tap 1 on lane 2 is written as "Tap (2)", but as "Tap (1)" if its position
        // belongs to one of those families.
        return positionNamesLane || lane >= kNumDataLanes ? tap : lane;
    }

    const InterfaceInfo& section_;
    CameraFileWriter& out_;
};

} // namespace

// Without the header, the statements go into whatever block the caller has open, and the tap count
// is not judged. With it, the section is a complete InterfaceInfo block.
void InterfaceInfo::Print(CameraFileWriter& out, bool withHeader) const
{
    if (withHeader)
        out.Open("InterfaceInfo (" + FormatInterfaceType(interfaceType) + ")");
    SectionWriter writer(*this, out);
    writer.PrintSettings();
    // Counts the Tap blocks really written, since that is what a reader of the file will find; the
    // slots may hold more.
    const uint32_t numTaps = writer.PrintTaps();
    if (!withHeader)
        return;
    out.Close();
    // The section is still written in full and closed. The mark only records that its number of
    // taps is not one the format allows, zero included if IsLegalNumTaps refuses it.
    if (!IsLegalNumTaps(numTaps))
        out.MarkUnreadable();
}

} // namespace zkvora
