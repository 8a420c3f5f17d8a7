/*
 * Describes the keys of the ini form in one table and builds from it, once, a binder for each key
 * on each board kind. GetOldStylePrototypes picks the list for a board, and OldStyleCameraFile
 * clones it row by row. The list, oldStyleKeys and the file's own binders share one index, so row
 * 5 is ACQWinXoff in all three. A key that means nothing on a board still gets a binder there,
 * without an attribute, which carries the file's value from load to save.
 */
#include "User/CameraFile/OldStyleCameraFileKeys.h"

#include "Shared/ModuleStatic.h"

#include <array>

namespace zkvora {
namespace {

using enum OldStyleKey::Form;
constexpr uint32_t k9521 = kTypeBit9521;
constexpr uint32_t k9523 = kTypeBit9523;
constexpr uint32_t k9571 = kTypeBit9571;
// On a 9523 a key with this mask is a plain value, since the mask lacks that board's bit.
constexpr uint32_t kColour = k9521 | k9571;
constexpr uint32_t kAll = k9521 | k9523 | k9571;

// A row that gives only a name and a form has attribute 0, no boards and the section
// [CAMERA_DATA], so BytesPerPixel is kept for the file but reaches no unit. Gain is bound on a
// 9523 and a plain number elsewhere. WhiteLevel_mV and WhiteLevel_9523E_mV name the same
// attribute, but their masks share no board, so at most one of them writes it. A new key of an
// existing form needs only a row here; its place decides when its attribute is set, and the sizes
// below follow from the table.
constexpr OldStyleKey kKeys[] = {
    {"Type", Number, 0, 0, HeaderSection},
    {"Version", Number, 0, 0, HeaderSection},
    {"CameraName", Text},
    {"InterfaceTypeEx", Number},
    {"CameraType", Number, KRO_ATTR_CAMERATYPE, kAll},
    {"ACQWinXoff", Number, KRO_ATTR_ACQWINDOW_LEFT_USER_ONLY, kAll},
    {"ACQWinYoff", Number, KRO_ATTR_ACQWINDOW_TOP_USER_ONLY, kAll},
    {"ACQWinWidth", Number, KRO_ATTR_ACQWINDOW_WIDTH, kAll},
    {"ACQWinHeight", Number, KRO_ATTR_ACQWINDOW_HEIGHT, kAll},
    {"BytesPerPixel", Number},
    {"BitsPerPixel", Number},
    {"Color", Number},
    {"Mode", Number, KRO_ATTR_FRAME_FIELD_INTERNAL, kAll},
    {"ColorFilter", Number},
    {"Gain", Number, KRO_ATTR_GAIN, k9523},
    {"WhiteReference", Number, KRO_ATTR_WHITE_REF, k9523},
    {"BlackReference", Number, KRO_ATTR_BLACK_REF, k9523},
    {"HSYNCStart", Number},
    {"HSYNCStop", Number},
    {"ClampStart", Number, KRO_ATTR_CLAMP_START, k9523},
    {"ClampStop", Number, KRO_ATTR_CLAMP_STOP, k9523},
    {"ZeroStart", Number},
    {"ZeroStop", Number},
    {"NoiseGateStart", Number},
    {"NoiseGateStop", Number},
    {"FieldGateStart", Number},
    {"FieldGateStop", Number},
    {"HCOUNTStart", Number},
    {"VSYNCSample", Number},
    {"SYNCDetect", Number},
    {"InterlaceSelect", Number},
    {"HSYNCStartRef", Number},
    {"HSYNCStopRef", Number},
    {"ClampStartRef", Number},
    {"ClampStopRef", Number},
    {"ZeroStartRef", Number},
    {"ZeroStopRef", Number},
    {"NoiseGateStartRef", Number},
    {"NoiseGateStopRef", Number},
    {"FieldGateStartRef", Number},
    {"FieldGateStopRef", Number},
    {"HCOUNTStartRef", CountFromZero, KRO_ATTR_SAMPLES_PER_LINE_REF, k9523},
    {"VSYNCSampleRef", Number},
    {"ACQWinXoffRef", Number, KRO_ATTR_ACQWINDOW_LEFT_REF, k9523},
    {"ACQWinYoffRef", Number, KRO_ATTR_ACQWINDOW_TOP_REF, k9523},
    {"ACQWinWidthRef", Number, KRO_ATTR_ACQWINDOW_WIDTH_REF, k9523},
    {"ACQWinHeightRef", Number, KRO_ATTR_ACQWINDOW_HEIGHT_REF, k9523},
    {"LMTGain", Number},
    {"LMTWhiteRef", Number},
    {"LMTBlackRef", Number},
    {"LMTClampStart", Number},
    {"LMTClampStop", Number},
    {"LMTZeroStart", Number},
    {"LMTZeroStop", Number},
    {"LMTColorBurstStart", Number},
    {"LMTColorBurstStop", Number},
    {"LMTBlankStart", Number},
    {"LMTBlankStop", Number},
    {"LMTImageXStart", Number},
    {"LMTClampStartRef", Number},
    {"LMTClampStopRef", Number},
    {"LMTZeroStartRef", Number},
    {"LMTZeroStopRef", Number},
    {"LMTColorBurstStartRef", Number},
    {"LMTColorBurstStopRef", Number},
    {"LMTBlankStartRef", Number},
    {"LMTBlankStopRef", Number},
    {"LMTImageXStartRef", Number},
    {"LMTOutputFunction", Number, KRO_ATTR_COLOR_IMAGE_REP, kColour},
    {"LMTFrameCount", Number},
    {"LMTSoftChromaFilter", Number},
    {"LMTNTSCIREEnable", Flag, KRO_ATTR_COLOR_NTSC_SETUP_ENABLE, kColour},
    {"LMTNTSCIREValue", Real},
    {"LMTBrightness", Real, KRO_ATTR_COLOR_BRIGHTNESS, kColour},
    {"LMTContrast", Real, KRO_ATTR_COLOR_CONTRAST, kColour},
    {"LMTSaturation", Real, KRO_ATTR_COLOR_SATURATION, kColour},
    {"LMTChromaPhase", Real, KRO_ATTR_COLOR_TINT, kColour},
    {"LMTPostProcessGain", Real},
    {"LMTHueStartAngle", Real, KRO_ATTR_COLOR_HUE_OFFS_ANGLE, k9571},
    {"ML6431_CsyncPolar", Flag, KRO_ATTR_CSYNC_HIGH_TRUE, k9523},
    {"ML6431_BlankPolar", Flag, KRO_ATTR_HVSYNC_HIGH_TRUE, k9523},
    {"ML6431_ClampPolar", Flag, KRO_ATTR_CLAMP_HIGH_TRUE, k9523},
    {"ML6431_ClockSelect", Flag, KRO_ATTR_FAST_6431_CLK, k9523},
    {"ML6431_LinePixels", Number, KRO_ATTR_SAMPLES_PER_LINE, k9523},
    {"ML6431_BurstVal", Flag, KRO_ATTR_BURST_GATE_ENABLED, k9523},
    {"ML6431_CsyncRaw", Flag, KRO_ATTR_RAW_CSYNC, k9523},
    {"ML6431_RawClamp", Flag, KRO_ATTR_RAW_CLAMP, k9523},
    {"ML6431_TTLSync", Flag, KRO_ATTR_EXTERNAL_SYNCS, k9523},
    {"ML6431_Hdelay", Number, KRO_ATTR_HDELAY_ZERO_BASED, k9523},
    {"ML6431_NoiseGate", Flag, KRO_ATTR_NOISE_GATE, k9523},
    {"ML6431_VCRmode", Flag, KRO_ATTR_VCR_MODE, k9523},
    {"ML6431_Sleepmode", Flag, KRO_ATTR_6431_POWERED_DOWN, k9523},
    {"ML6431_Threshold", Number, KRO_ATTR_LOCK_SPEED, k9523},
    {"ML6431_VGAmode", Flag, KRO_ATTR_VGA_MODE, k9523},
    {"ML6431_ClockDiv4", Flag, KRO_ATTR_6431_DIVIDE_BY_4, k9523},
    {"ML6431_VideoMode", Number, KRO_ATTR_6431_FREQ_STD, k9523},
    {"ML6431_ConfigPin3", Flag, KRO_ATTR_6431_PIN3_OSC, k9523},
    {"ML6431_BlankWidth", Flag, KRO_ATTR_WIDE_VSYNC_BLANK, k9523},
    {"WhiteLevel_mV", Millivolts, KRO_ATTR_WHITE_REF_VOLT, kColour},
    {"LMTInputSelect", Number, KRO_ATTR_SAMSUNG_INPUT_SELECT, kColour},
    {"LMTLumaBandwidth", Number, KRO_ATTR_COLOR_LUMA_BANDWIDTH, kColour},
    {"LMTChromaTrap", Flag, KRO_ATTR_COLOR_CHROMA_TRAP, kColour},
    {"LMTLumaComb", Number, KRO_ATTR_COLOR_LUMA_COMB, kColour},
    {"LMTLumaCombClass", Number},
    {"LMTPeakingEnable", Flag, KRO_ATTR_COLOR_PEAKING_ENABLE, kColour},
    {"LMTPeakingLevel", Real},
    {"LMTPeakingFrequency", Number},
    {"LMTChromaProcess", Number, KRO_ATTR_COLOR_CHROMA_PROCESS, kColour},
    {"LMTChromaBandwidth", Number, KRO_ATTR_COLOR_CHROMA_BANDWIDTH, kColour},
    {"LMTChromaComb", Number, KRO_ATTR_COLOR_CHROMA_COMB, kColour},
    {"LMTChromaCombClass", Number},
    {"LMTVideoTrackingSpeed", Number, KRO_ATTR_SAMSUNG_TRACKING_SPEED, kColour},
    {"LMTChromaFrequencyTrackingSpeed", Number},
    {"LMTChromaGainTrackingSpeed", Number},
    {"LMTRGBCoringLevel", Number, KRO_ATTR_COLOR_RGB_CORING_LEVEL, kColour},
    {"LMTHSLCoringLevel", Number, KRO_ATTR_COLOR_HSL_CORING_LEVEL, k9571},
    {"LMTHueCoringReplaceValue", Number, KRO_ATTR_COLOR_HUE_REPLACE_VALUE, k9571},
    {"LMTRedGain", Real, KRO_ATTR_COLOR_GAIN_RED, kColour},
    {"LMTGreenGain", Real, KRO_ATTR_COLOR_GAIN_GREEN, kColour},
    {"LMTBlueGain", Real, KRO_ATTR_COLOR_GAIN_BLUE, kColour},
    {"kS127_pixsel", Number, KRO_ATTR_SAMSUNG_PIXEL_SAMPLE_RATE, kColour},
    {"kS127_fsec", Flag, KRO_ATTR_SAMSUNG_CDC_TRISTATE, kColour},
    {"kS127_cifmp", Number, KRO_ATTR_SAMSUNG_IF_CHROMA, kColour},
    {"kS127_unit", Number, KRO_ATTR_SAMSUNG_LUMA_GAIN_CNTRL, kColour},
    {"kS127_rgbh", Flag, KRO_ATTR_SAMSUNG_LUMA_HIGH_GAIN, kColour},
    {"kS127_accfrz", Flag, KRO_ATTR_SAMSUNG_ACCFRZ, kColour},
    {"kS127_palm", Flag, KRO_ATTR_SAMSUNG_PALM, kColour},
    {"kS127_paln", Flag, KRO_ATTR_SAMSUNG_PALN, kColour},
    {"kS127_schcmp", Number, KRO_ATTR_SAMSUNG_SCHCMP, kColour},
    {"kS127_ctrack", Number, KRO_ATTR_SAMSUNG_CHROMA_TRACK, kColour},
    {"kS127_mnfsc", Number, KRO_ATTR_SAMSUNG_FSC_DETECT, kColour},
    {"kS127_mnsecam", Number, KRO_ATTR_SAMSUNG_SECAM_DETECT, kColour},
    {"kS127_mnycmb", Number, KRO_ATTR_SAMSUNG_SET_LUMA_COMB_COEF, kColour},
    {"kS127_mnccmb", Number, KRO_ATTR_SAMSUNG_SET_CHROMA_COMB_COEF, kColour},
    {"kS127_tstcgn", Number},
    {"kS127_cgtc", Number, KRO_ATTR_SAMSUNG_CGTC, kColour},
    {"kS127_cftc", Number, KRO_ATTR_SAMSUNG_CFTC, kColour},
    {"kS127_odfst", Number, KRO_ATTR_SAMSUNG_FIRST_SCALE, kColour},
    {"kS127_vsalg", Number, KRO_ATTR_SAMSUNG_DROP_LINES, kColour},
    {"kS127_cdly", Number, KRO_ATTR_SAMSUNG_CDLY, kColour},
    {"kS127_vse", Flag, KRO_ATTR_SAMSUNG_VERT_END_LINE9, kColour},
    {"kS127_valign", Number, KRO_ATTR_SAMSUNG_VSYNC_EDGE, kColour},
    {"kS127_havb", Number, KRO_ATTR_SAMSUNG_HAV_BEGIN, kColour},
    {"kS127_have", Number, KRO_ATTR_SAMSUNG_HAV_END, kColour},
    {"kS127_hs1b", Number, KRO_ATTR_SAMSUNG_HS1_BEGIN, kColour},
    {"kS127_hs1e", Number, KRO_ATTR_SAMSUNG_HS1_END, kColour},
    {"kS127_hs2b", Number, KRO_ATTR_SAMSUNG_HS2_BEGIN, kColour},
    {"kS127_hs2e", Number, KRO_ATTR_SAMSUNG_HS2_END, kColour},
    {"StartField", Number, KRO_ATTR_START_FIELD, kAll},
    {"AnalogBandwidth", Number},
    {"ProgressiveScan", Flag, KRO_ATTR_VMASK, k9523},
    {"AcquireField", Number, KRO_ATTR_ACQUIRE_FIELD, kAll},
    {"ContinuousPG", Number},
    {"ExtVsyncPolarity", Number},
    {"ExtHsyncPolarity", Number},
    {"ExtCsyncPolarity", Number},
    {"SyncOutChoose", Number},
    {"SyncInChoose", Number},
    {"SyncOutEnable", Number},
    {"UsePatGen", Number},
    {"PGOutput", Number},
    {"InternalClock", Real},
    {"WhiteLevel_9523E_mV", Millivolts9523E, KRO_ATTR_WHITE_REF_VOLT, k9523},
    {"BlackLevel_9523E_mV", Millivolts9523E, KRO_ATTR_BLACK_REF_VOLT, k9523},
};

// The file counts in millivolts and the attribute in volts: WhiteLevel_mV = 700 reaches a 9571 as
// 0.7.
constexpr double kVoltsPerMillivolt = 0.001;

// Picks the value type and the adaptor for one key on one board kind. An adaptor applies only
// where the key is bound; elsewhere the number must return to the file as it was read, so the key
// goes on to the plain binders in the switch.
const AttributeBinderBase* MakePrototype(const OldStyleKey& key, const OldStyleBoardKind& board)
{
    using namespace AttributeAdaptors;
    const bool isBound = (key.boards & board.bit) != 0;
    const AttributeId id = isBound ? key.attribute : AttributeBinderBase::kNoKey;
    // HCOUNTStartRef = 779 reaches a 9523 as 780 samples per line; on a 9571 it stays 779 and
    // touches no attribute.
    if (isBound && key.form == CountFromZero)
        return CreateDefaultBinder<uint32_t>(id, Add<uint32_t>{1});
    if (isBound && key.form == Millivolts)
        return CreateDefaultBinder<double>(id, Multiply<double>{kVoltsPerMillivolt});
    // Uses the same factor but an adaptor of its own, since only later revisions of the 9523 take
    // these levels.
    if (isBound && key.form == Millivolts9523E)
        return CreateDefaultBinder<double>(id, WhiteBlackLevel_9523E_mV{kVoltsPerMillivolt});
    switch (key.form) {
    case Number:
    // Comes here only when unbound, since a bound count has already left with its adaptor.
    case CountFromZero:
        return CreateDefaultBinder<uint32_t>(id);
    case Flag:
        return CreateDefaultBinder<Bool32>(id);
    // FindModel casts the binder of CameraName to String, so a text key must keep this type.
    case Text:
        return CreateDefaultBinder<String>(id);
    // Takes Real, and the two millivolt forms where they are unbound, so these keep their
    // millivolts as plain doubles.
    default:
        return CreateDefaultBinder<double>(id);
    }
}

// Holds binders that all files on a board kind share, so they are const and a file clones them
// before it writes a value. The struct does not delete them, so they stay valid for whoever holds
// a list.
struct Prototypes {
    // The first index follows possibleInterfaceTypes and the second follows kKeys; the lookup
    // below relies on the first, BindKeys on the second.
    Prototypes()
    {
        for (size_t column = 0; column < columns.size(); ++column) {
            for (size_t row = 0; row < std::size(kKeys); ++row)
                columns[column][row] = MakePrototype(kKeys[row], possibleInterfaceTypes[column]);
        }
    }

    // The board comes first so that all keys of one board lie side by side and can be returned as
    // one span. Both sizes come from the tables, so a new board kind adds a column by itself.
    std::array<std::array<const AttributeBinderBase*, std::size(kKeys)>, std::size(possibleInterfaceTypes)>
        columns;
};

ZKVORA_MODULE_STATIC const Prototypes prototypes;

} // namespace

constinit const std::span<const OldStyleKey> oldStyleKeys = kKeys;

// Searches by the board's interface type and not by its bit: the type is what a unit reports, the
// bit is what a file stores.
std::span<const AttributeBinderBase* const> GetOldStylePrototypes(uint32_t interfaceType)
{
    for (size_t column = 0; column < prototypes.columns.size(); ++column) {
        if (possibleInterfaceTypes[column].interfaceType == interfaceType)
            return prototypes.columns[column];
    }
    // BindKeys turns the empty list into KRO_ERR_INVALID_INTERFACE and binds nothing.
    return {};
}

} // namespace zkvora
