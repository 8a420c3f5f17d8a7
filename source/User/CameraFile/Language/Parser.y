/* The grammar of camera files, which docs/camera-files.md describes for their authors.
 *
 * Keywords are the capitalised symbols, spelled as in a file. There is no error recovery: the innermost open
 * construct with an `error` alternative reports the first error, and every report ends the parse by throwing.
 * So where such an alternative stands, and whether a rule says lparen or '(', decides the message.
 *
 * An empty rule marks the point at which a construct begins or ends. Its $0 is the symbol before it in the
 * rule that uses it, $-1 the one before that, and so on.
 */

%require "3.6"
%define api.pure full
%define api.token.prefix {TOKEN_}
%expect 0

%param {zkvora::Lexer& lexer}
%parse-param {zkvora::ParseContext& document} {zkvora::DocumentBuilder& builder}
%parse-param {zkvora::SectionStatements& section} {zkvora::ArgumentReader& arguments}
%parse-param {zkvora::ParseErrors& errors} {zkvora::ParserMemory& memory}

%code requires {
#include "User/CameraFile/Language/ArgumentReader.h"
#include "User/CameraFile/Language/SectionStatements.h"

namespace zkvora {
class Lexer;
class ParseContext;
class ParserMemory;
} // namespace zkvora
}

%code {
#include "User/CameraAttributes/CameraActionPG.h"
#include "User/CameraFile/Description/SettingCodes.h"
#include "User/CameraFile/Language/DocumentBuilder.h"
#include "User/CameraFile/Language/Lexer.h"
#include "User/CameraFile/Language/ParseContext.h"
#include "User/CameraFile/Language/ParseErrors.h"
#include "User/CameraFile/Language/ParserMemory.h"

#include <zkvora/attributes.h>
#include <zkvora/signals.h>

using namespace zkvora;

#define YYMAXDEPTH 10000
#define YYMALLOC(size) memory.Allocate(size)
#define YYFREE(block) static_cast<void>(block)

#define yylex(value, lexer) (lexer).Lex(*(value))

// The error alternatives give the messages; the stack limit shows in the parser's result.
#define yyerror(...) static_cast<void>(yynerrs)
}

/* Trivial members only: the stacks grow by copying bytes. */
%union {
    uint32_t integer;
    zkvora::IntegerLiteral literal;
    double real;
    bool flag;
    const std::string* text;
    const zkvora::IntegerList* list;
    zkvora::TapPosition position;
    zkvora::TapDirection direction;
    zkvora::TapArguments tap;
    zkvora::SignalArguments signal;
    zkvora::SourceArguments source;
    zkvora::TriggerAction action;
    zkvora::TriggerDelayUnits units;
}

%token <literal> INTEGER
%token <integer> TRIGGERn CCSOURCELINEn
%token <real> FLOAT
%token <text> PARENTEXT
%token IDENT

%token OneByTwo Ramp2D AcquisitionBitstream AcquisitionBitstreamCompressed AcquisitionTriggers
%token AcquisitionWindow AcqWinHeightRef AcqWinWidthRef AcqWinXOffRef AcqWinYOffRef Action Adjacent Alt1
%token Analog AnalogBandwidth AnalogParams Area Attribute Baud Bayer BG Binary BinaryThreshold BinningMode
%token BitDepth BitMapping BitsPerComponent BlackLevel BlankPolarity BlankWidth BlueGain BoardData Bottom
%token Buffer BufferList BurstVal CameraFile CameraReset CameraType CaptureFollowsPG Channel0 Channel1
%token Channel2 Channel3 Checksum ClampPolarity ClampStart ClampStartRef ClampStop ClampStopRef Clock
%token ClockDiv4 ClockSelect Coast ColumnEnds Command ConfigDelay ConfigPin3 Continuous ContinuousPG
%token ControlLinesSource CreationDate CSYNC CSyncIn CSyncOut CSyncPolarity CSyncRaw CSyncSource Current
%token CurrentLimitContinuous CurrentLimitStrobed Databits DataFPGAControl DataLines Default Delay DelayHSYNC
%token DelayVSYNC Description DesiredOutputCurrent DetectPCLK Digital DisableIORdy Display DPAOffset DSPFilter
%token DTR DVALHighTrue DVALMode EnableA EnableB EnableC EnableD EnablePoCL Enables EndOfAcquisition Even
%token ExposureTime EXT_HV_SYNCH EXT_HV_SYNCH_HLCK_ONLY External ExternalLighting24V ExternalLightingTTL
%token Falling FastRearm Field Fill FirstInSpace FirstInTime Fixed FixedFrameRateMode FloatValueFrequency
%token Frame FrameRate FrameTimeout FreeRunGenLock Frequency FVALHighTrue Gain GB GR GreenGain HalfBottom
%token HalfLeft HalfPartial HalfRight HalfTop Hdelay HEnable High HorizontalDowncountFromWidth
%token HorizontalXORDowncountFromWidth HSyncBlanking HSyncIn Idle Increment IndexedHorizontalBar Integer
%token Interface InterfaceInfo Interlaced InterleaveYZones INTERNAL_1X INTERNAL_2X InternalClk IntList Inverse
%token InverseBinary InverseLog IsoIn IsoOut KOLB Left LightHead LightingData LightingRampUpDelay Line
%token LineEnds LinePixels LinePixelsRef LineScan List LockDelay LockDetectTime LockSpeed Log Low Lumetra LUT
%token LUTTransform LVALHighTrue Manufacturer MasterClock Max MaxImageSize MaxStrobeDuration
%token MaxStrobeDutyCycle MicroLinear6431 Milliseconds Min Mode Model Multiplier Name NeedYChip NeedZChip Next
%token No NoiseGate NonContLineEnables None Normal NumCameraTaps NumCameraTapsPerXZone NumCameraTapsPerYZone
%token NumCameraXZones NumCameraYZones NumComponents NumPhantomComponents OctHorizontal1 OctHorizontal2
%token OctHorizontal3 OctHorizontal4 OctHorizontal5 OctHorizontal6 OctHorizontal7 OctHorizontal8 Odd Off
%token Offset ONBOARD OnBoardClock OutputCurrent Parity Pattern PG PGOutput PixelClock PixelClockSource
%token PLLData PoCLLite Position Precision ProgressiveScan PulseMode QuadBottomLeft QuadBottomRight
%token QuadHorizontal1 QuadHorizontal2 QuadHorizontal3 QuadHorizontal4 QuadratureEncoder QuadSplitAdjacent
%token QuadTopLeft QuadTopRight QuadVertical1 QuadVertical2 QuadVertical3 QuadVertical4 QuarterPartial
%token RawClamp RedGain RepeatSource Response RG Right Rising RS422 RTS ScaledEncoder Scaling ScanMode
%token ScanType SensorData Sequential Serial SerialDisabled SignalLevels Simultaneous SlaveAcqMode SLEEPmode
%token Software SourceSkip Standard Start StartOfAcquisition Stopbits Strobed SwapColumns SwapRGB
%token SynchronizeEnables SyncInChoose Tap TenTapAlt1 TenTapBitMapping TermChars TestImageFrameBlanking
%token TestImageLineBlanking TestImageType Threshold TimeBase Timeout TimeSlots Top Trig Trigger TriState TTL
%token TTLSync Type Units Unsigned16BitImage UseDefaultSource Value ValueFrequency VCODivider VCRmode VEnable
%token VerticalDowncountFromHeight VerticalXORDowncountFromHeight VGAmode VideoMode VSyncIn WhiteLevel
%token XZonePixelExtractor Yes YZonePixelExtractor

%type <flag> camera_type scan_type left_right top_bottom level signal_level high_low high_low_arg yes_no
%type <flag> yes_no_arg text_arg_or_err
%type <integer> lut_type lut_arg ten_tap_value ten_tap_arg bit_mapping_value bit_mapping_arg slave_value
%type <integer> slave_arg pclk_value pclk_arg csync_value csync_arg frame_field il_mode_arg even_odd
%type <integer> even_odd_arg even_odd_next even_odd_next_arg parity_arg parity_value bayer_pattern_value
%type <integer> scan_mode_value scan_mode_arg binning_value binning_arg lighting_mode_value lighting_mode_arg
%type <integer> ext_lighting_value ext_lighting_arg test_image_value xzone_value yzone_value trigger_type
%type <integer> high_low_tristate int int_arg text_arg_or_err2
%type <tap> tap_body
%type <position> tap_position tap_position_value
%type <direction> tap_start
%type <source> cc_source_args trigger_type_number
%type <action> trigger_action
%type <units> delay_units
%type <signal> signal_polarity signal_tristate signal_opt_polarity
%type <real> number number_arg
%type <text> text_arg interface_type_text
%type <list> int_list_arg

%%

/* ---- The file and its header ---- */

file
    : header body
    | header body error { errors.Fail("Additional data after closing brace"); }
    ;

header
    : CameraFile number_arg { document.SetVersion($2); }
    | error { errors.Fail("Camera files must start with CameraFile"); }
    ;

body: lbrace top_stmts rbrace ;
top_stmts: top_stmt top_stmts | top_stmt ;

top_stmt
    : type_stmt | manufacturer_stmt | model_stmt | creation_date_stmt | description_stmt | interface_info
    | pattern_block | attribute | camera_reset
    | IDENT { errors.FailAtToken("\"%s\" is not a valid camera file keyword"); }
    ;

type_mark: %empty { document.SetCameraType($<flag>0); } ;

type_stmt
    : Type lparen camera_type type_mark rparen
    | Type lparen error
        { errors.Unexpected("Expected \"analog\" or \"digital\"",
                            "Camera type must be analog or digital, not %s"); }
    ;

camera_type
    : Analog { $$ = true; }
    | Digital { $$ = false; }
    ;

manufacturer_stmt: Manufacturer text_arg { errors.StopUnless(document.SetManufacturer(*$2)); } ;
model_stmt: Model text_arg { errors.StopUnless(document.SetModel(*$2)); } ;
creation_date_stmt: CreationDate text_arg { errors.StopUnless(document.SetCreationDate(*$2)); } ;
description_stmt: Description text_arg { errors.StopUnless(document.SetDescription(*$2)); } ;

/* ---- Interface sections ---- */

interface_begin: %empty { builder.BeginInterface(*$<text>0); } ;
interface_info: InterfaceInfo text_arg interface_begin interface_block { builder.EndInterface(); } ;
interface_block: lbrace if_stmts rbrace ;
if_stmts: if_stmt if_stmts | if_stmt ;

if_stmt
    : scaling | quadrature_encoder | frame_timeout | acq_window | lut_stmt | lut_transform | binary_threshold
    | max_image_size | scan_type_stmt | bit_depth | bits_per_component | num_components
    | num_phantom_components | slave_acq_mode | pclk_source | csync_source | detect_pclk | hsync_blanking
    | onboard_clock | noncont_line_enables | fast_rearm | swap_columns | swap_rgb | synchronize_enables
    | data_fpga_control | interlaced_stmt | serial_stmt | bayer | signal_levels | tap | enables
    | analog_params | num_camera_taps | num_camera_xzones | num_camera_taps_per_xzone | num_camera_yzones
    | num_camera_taps_per_yzone | need_ychip | need_zchip | disable_iordy | test_image_frame_blanking
    | test_image_line_blanking | test_image_type | lval_high_true | fval_high_true | dval_high_true
    | control_lines_source | acq_bitstream | acq_bitstream_compressed | xzone_extractor | yzone_extractor
    | config_delay | dval_mode | time_slots | interleave_yzones | sensor_data | lighting_data | acq_triggers
    | enable_pocl | unsigned16 | ten_tap_bit_mapping | bit_mapping
    | IDENT { errors.FailAtToken("\"%s\" is not a valid interface info keyword"); }
    ;

scaling: Scaling int_arg { section.SetScaling($2); } ;
quadrature_encoder: QuadratureEncoder int_arg2 ;
frame_timeout: FrameTimeout int_arg { section.SetInteger(KRO_ATTR_FRAMEWAIT_MSEC, $2); } ;
acq_window: AcquisitionWindow int_list_arg { section.SetAcquisitionWindow(*$2); } ;
lut_stmt: LUT lut_arg { section.SetInteger(KRO_ATTR_LUT, $2); } ;
lut_arg: lparen lut_type rparen { $$ = $2; } ;

lut_type
    : Normal { $$ = LutCode::kNormal; }
    | Inverse { $$ = LutCode::kInverse; }
    | Log { $$ = LutCode::kLog; }
    | InverseLog { $$ = LutCode::kInverseLog; }
    | Binary { $$ = LutCode::kBinary; }
    | InverseBinary { $$ = LutCode::kInverseBinary; }
    | IDENT { errors.FailAtToken("\"%s\" is not a valid LUT type"); }
    | ')' { errors.Fail("The LUT type is missing"); }
    | error { errors.Unexpected("Expect a lut type", "Expected a LUT type.  Found \"%s\""); }
    ;

lut_transform: LUTTransform int_list_arg { section.SetLutTransform(*$2); } ;
binary_threshold: BinaryThreshold int_list_arg { section.SetBinaryThreshold(*$2); } ;
max_image_size: MaxImageSize int_list_arg { section.SetMaxImageSize(*$2); } ;

scan_type_stmt
    : ScanType lparen scan_type rparen { section.SetFlag(KRO_ATTR_LINESCAN, $3); }
    | ScanType lparen error
        { errors.Unexpected("Expected \"Area\" or \"LineScan\"",
                            "Scan type must be Area or LineScan, not %s"); }
    ;

scan_type
    : Area { $$ = false; }
    | LineScan { $$ = true; }
    ;

bit_depth: BitDepth int_arg { section.SetInteger(KRO_ATTR_BITSPERPIXEL, $2); } ;
bits_per_component: BitsPerComponent int_arg { section.SetInteger(KRO_ATTR_BITS_PER_COMPONENT, $2); } ;
num_components: NumComponents int_arg { section.SetInteger(KRO_ATTR_NUM_COMPONENTS, $2); } ;
num_phantom_components: NumPhantomComponents int_arg
    { section.SetInteger(KRO_ATTR_PHANTOM_COMPONENTS, $2); } ;
unsigned16: Unsigned16BitImage yes_no_arg { section.SetFlag(KRO_ATTR_UNSIGNED_16BIT_IMAGE, $2); } ;
ten_tap_bit_mapping: TenTapBitMapping ten_tap_arg { section.SetInteger(KRO_ATTR_BIT_MAPPING, $2); } ;
ten_tap_arg: lparen ten_tap_value rparen { $$ = $2; } ;

ten_tap_value
    : Normal { $$ = BitMappingCode::kStandard; }
    | Alt1 { $$ = BitMappingCode::kTenTapAlt1; }
    | IDENT { errors.FailAtToken("\"%s\" is not a valid ten tap bit mapping"); }
    | ')' { errors.Fail("The ten tap bit mapping is missing"); }
    | error
        { errors.Unexpected("Expected a ten tap bit mapping",
                            "Expected a ten tap bit mapping.  Found \"%s\""); }
    ;

bit_mapping: BitMapping bit_mapping_arg { section.SetBitMapping($2); } ;
bit_mapping_arg: lparen bit_mapping_value rparen { $$ = $2; } ;

bit_mapping_value
    : Standard { $$ = BitMappingCode::kStandard; }
    | TenTapAlt1 { $$ = BitMappingCode::kTenTapAlt1; }
    | PoCLLite { $$ = BitMappingCode::kPoCLLite; }
    | IDENT { errors.FailAtToken("\"%s\" is not a valid bit mapping"); }
    | ')' { errors.Fail("The bit mapping is missing"); }
    | error { errors.Unexpected("Expected a bit mapping", "Expected a bit mapping.  Found \"%s\""); }
    ;

slave_acq_mode: SlaveAcqMode slave_arg { section.SetSlaveAcqMode($2); } ;
slave_arg: lparen slave_value rparen { $$ = $2; } ;

slave_value
    : Standard { $$ = LockSelectCode::kStandard; }
    | CSYNC { $$ = LockSelectCode::kExternalCSync; }
    | External { $$ = LockSelectCode::kExternal; }
    | EXT_HV_SYNCH { $$ = LockSelectCode::kExternalHV; }
    | EXT_HV_SYNCH_HLCK_ONLY { $$ = LockSelectCode::kExternalHVHLockOnly; }
    | IDENT { errors.FailAtToken("\"%s\" is not a valid slave acquisition mode"); }
    | ')' { errors.Fail("The slave acquisition mode is missing"); }
    | error
        { errors.Unexpected("Expect a slave acquisition mode",
                            "Expected a slave acquisition mode.  Found \"%s\""); }
    ;

pclk_source: PixelClockSource pclk_arg { section.SetInteger(KRO_ATTR_PCLK_SOURCE, $2); } ;
pclk_arg: lparen pclk_value rparen { $$ = $2; } ;

pclk_value
    : ONBOARD { $$ = PixelClockCode::kOnboard; }
    | External { $$ = PixelClockCode::kExternal; }
    | INTERNAL_1X { $$ = PixelClockCode::kInternal1X; }
    | INTERNAL_2X { $$ = PixelClockCode::kInternal2X; }
    | IDENT { errors.FailAtToken("\"%s\" is not a valid pixel clock source"); }
    | ')' { errors.Fail("The pixel clock source is missing"); }
    | error
        { errors.Unexpected("Expect a pixel clock source", "Expected a pixel clock source.  Found \"%s\""); }
    ;

csync_source: CSyncSource csync_arg { section.SetCSyncSource($2); } ;
csync_arg: lparen csync_value rparen { $$ = $2; } ;

csync_value
    : Channel0 { $$ = 0; }
    | Channel1 { $$ = 1; }
    | Channel2 { $$ = 2; }
    | Channel3 { $$ = 3; }
    | External { $$ = LockSelectCode::kExternalCSync; }
    | IDENT { errors.FailAtToken("\"%s\" is not a valid CSYNC source"); }
    | ')' { errors.Fail("The CSYNC source is missing"); }
    | error { errors.Unexpected("Expect a CSYNC source", "Expected a CSYNC source.  Found \"%s\""); }
    ;

detect_pclk: DetectPCLK yes_no_arg { section.SetFlag(KRO_ATTR_PCLK_DETECT, $2); } ;
hsync_blanking: HSyncBlanking yes_no_arg { section.SetFlag(KRO_ATTR_SYNC_ENABLES, $2); } ;
onboard_clock: OnBoardClock number_arg { section.SetReal(KRO_ATTR_UNUSED_CRYSTAL_FREQ, $2); } ;
noncont_line_enables: NonContLineEnables yes_no_arg { section.SetFlag(KRO_ATTR_NONCONT_LINE_ENABLES, $2); } ;
fast_rearm: FastRearm yes_no_arg { section.SetFlag(KRO_ATTR_FAST_REARM, $2); } ;
swap_columns: SwapColumns yes_no_arg { section.SetFlag(KRO_ATTR_SWAP_COLUMNS, $2); } ;
swap_rgb: SwapRGB yes_no_arg { section.SetFlag(KRO_ATTR_SWAP_RGB, $2); } ;
synchronize_enables: SynchronizeEnables yes_no_arg { section.SetFlag(KRO_ATTR_SYNCHRONIZE_ENABLES, $2); } ;
data_fpga_control: DataFPGAControl int_arg { section.SetDataFPGAControl($2); } ;

/* ---- Interlacing ---- */

interlaced_stmt
    : Interlaced lparen No rparen { section.SetFlag(KRO_ATTR_INTERLACED_CAPABLE, false); }
    | Interlaced lparen Yes rparen interlaced_block { section.SetFlag(KRO_ATTR_INTERLACED_CAPABLE, true); }
    | Interlaced lparen { errors.Unexpected("Expected yes or no", "Expected yes or no, found \"%s\""); }
    ;

interlaced_block
    : lbrace interlaced_stmts rbrace
    | lbrace error { errors.Unexpected("Expected an interface command", "Expected an interface command"); }
    ;

interlaced_stmts: interlaced_stmts interlaced_item | interlaced_item ;

interlaced_item
    : il_current | il_mode | il_first_in_space | il_first_in_time | il_sequential | il_simultaneous
    | IDENT { errors.FailAtToken("\"%s\" is not a valid interlaced command keyword"); }
    ;

il_current: Current text_arg_or_err { section.SetFlag(KRO_ATTR_INTERLACED, $2); } ;
il_mode: Mode il_mode_arg { section.SetInteger(KRO_ATTR_FRAME_FIELD_INTERNAL, $2); } ;
il_mode_arg: lparen frame_field rparen { $$ = $2; } ;

frame_field
    : Frame { $$ = KRO_FRAME_MODE; }
    | Field { $$ = KRO_FIELD_MODE; }
    ;

il_first_in_space: FirstInSpace even_odd_arg { section.SetInteger(KRO_ATTR_START_FIELD, $2); } ;
even_odd_arg: lparen even_odd rparen { $$ = $2; } ;

even_odd
    : Even { $$ = KRO_FIELD_EVEN; }
    | Odd { $$ = KRO_FIELD_ODD; }
    ;

il_sequential: Sequential even_odd_next_arg { section.SetSequential($2); } ;
il_first_in_time: FirstInTime even_odd_next_arg { section.SetInteger(KRO_ATTR_ACQUIRE_FIELD, $2); } ;
even_odd_next_arg: lparen even_odd_next rparen { $$ = $2; } ;

even_odd_next
    : Even { $$ = KRO_FIELD_EVEN; }
    | Odd { $$ = KRO_FIELD_ODD; }
    | Next { $$ = KRO_FIELD_NEXT; }
    ;

il_simultaneous: Simultaneous int_list_arg { section.SetSimultaneous(*$2); } ;

/* ---- Camera control lines and the serial port ---- */

control_lines_source: ControlLinesSource cls_block ;
cls_block: lbrace cls_stmts rbrace ;
cls_stmts: cls_item cls_stmts | cls_item ;
cls_item: use_default_source | cc_source_line ;
use_default_source: UseDefaultSource yes_no_arg
    { section.SetFlag(KRO_ATTR_USE_CC_LINES_DEFAULT_SOURCE, $2); } ;
cc_source_line: CCSOURCELINEn cc_source_args { section.SetControlLineSource($1, $2); } ;
serial_stmt: Serial serial_block ;
serial_block: lbrace serial_stmts rbrace ;
serial_stmts: serial_item serial_stmts | serial_item ;
serial_item: baud | serial_disabled | databits | parity | dtr | rts | stopbits | termchars ;
baud: Baud int_arg { section.SetBaudRate($2); } ;
serial_disabled: SerialDisabled yes_no_arg { section.SetFlag(KRO_ATTR_SERIAL_DISABLED, $2); } ;
databits: Databits int_arg { section.SetDataBits($2); } ;
parity: Parity parity_arg { section.SetInteger(KRO_ATTR_UART_PARITY, $2); } ;
parity_arg: lparen parity_value rparen { $$ = $2; } ;
parity_value: IDENT { $$ = arguments.ReadParity(); } ;
dtr: DTR high_low_arg { section.SetFlag(KRO_ATTR_UART_DTR_STATIC_HIGH, $2); } ;
rts: RTS high_low_arg { section.SetFlag(KRO_ATTR_UART_RTS_STATIC_HIGH, $2); } ;
stopbits: Stopbits int_arg { section.SetStopBits($2); } ;
termchars: TermChars text_arg { section.SetText(KRO_ATTR_SERIAL_TERM_STRING, *$2); } ;

/* ---- Bayer decoding and signal levels ---- */

bayer: Bayer bayer_block ;
bayer_block: lbrace bayer_stmts rbrace ;
bayer_stmts: bayer_item bayer_stmts | bayer_item ;
bayer_item: bayer_pattern | red_gain | green_gain | blue_gain ;
bayer_pattern: Pattern lparen bayer_pattern_value rparen { section.SetInteger(KRO_ATTR_BAYER_PATTERN, $3); } ;

bayer_pattern_value
    : None { $$ = BayerCode::kNone; }
    | GB { $$ = BayerCode::kGB; }
    | GR { $$ = BayerCode::kGR; }
    | BG { $$ = BayerCode::kBG; }
    | RG { $$ = BayerCode::kRG; }
    | IDENT { errors.FailAtToken("\"%s\" is not a valid bayer pattern"); }
    | error { errors.Unexpected("Expected a bayer pattern", "Expected a bayer pattern, found \"%s\""); }
    ;

red_gain: RedGain number_arg { section.SetReal(KRO_ATTR_BAYER_RED_GAIN, $2); } ;
green_gain: GreenGain number_arg { section.SetReal(KRO_ATTR_BAYER_GREEN_GAIN, $2); } ;
blue_gain: BlueGain number_arg { section.SetReal(KRO_ATTR_BAYER_BLUE_GAIN, $2); } ;
signal_levels: SignalLevels sl_block ;
sl_block: lbrace sl_stmts rbrace ;
sl_stmts: sl_item sl_stmts | sl_item ;

sl_item
    : sl_master_clock | sl_pixel_clock | sl_datalines | sl_enable_a | sl_enable_b | sl_enable_c | sl_enable_d
    | sl_sync_in | sl_csync_out | sl_trigger | sl_pg_output
    ;

sl_master_clock: MasterClock signal_level { section.SetFlag(KRO_ATTR_MCLK_DIFFERENTIAL, $2); } ;
sl_pixel_clock: PixelClock signal_polarity
    { section.SetSignal(KRO_ATTR_PCLK_DIFFERENTIAL, KRO_ATTR_HIGH_TRUE_PCLK, $2); } ;
sl_datalines: DataLines signal_level { section.SetFlag(KRO_ATTR_DATA_DIFFERENTIAL, $2); } ;
sl_enable_a: EnableA signal_polarity
    { section.SetSignal(KRO_ATTR_ENABLE_AB_DIFFERENTIAL, KRO_ATTR_HIGH_TRUE_ENABLEA, $2); } ;
sl_enable_b: EnableB signal_polarity { section.SetFlag(KRO_ATTR_HIGH_TRUE_ENABLEB, $2.high); } ;
sl_enable_c: EnableC signal_polarity
    { section.SetSignal(KRO_ATTR_ENABLE_CD_DIFFERENTIAL, KRO_ATTR_HIGH_TRUE_ENABLEC, $2); } ;
sl_enable_d: EnableD signal_polarity { section.SetFlag(KRO_ATTR_HIGH_TRUE_ENABLED, $2.high); } ;

sl_sync_in
    : CSyncIn signal_polarity
        { section.SetSignal(KRO_ATTR_SYNCS_DIFFERENTIAL, KRO_ATTR_HIGH_TRUE_ENABLEC, $2); }
    | HSyncIn signal_polarity { section.SetFlag(KRO_ATTR_HIGH_TRUE_ENABLEB, $2.high); }
    | VSyncIn signal_polarity { section.SetFlag(KRO_ATTR_HIGH_TRUE_ENABLEA, $2.high); }
    ;

sl_csync_out: CSyncOut signal_tristate { section.SetSyncOutput($2); } ;
sl_trigger: TRIGGERn signal_level { section.SetTriggerLevel($1, $2); } ;
sl_pg_output: PGOutput signal_opt_polarity { section.SetPGOutput($2); } ;

/* ---- Taps, enables and triggers ---- */

tap: Tap int_arg lbrace tap_body rbrace { section.AddTap($2, $4); } ;

tap_body
    : tap_position tap_start { $$ = {$1, $2}; }
    | tap_position '}' { errors.Fail("Missing tap start information"); }
    | tap_position Position { errors.Fail("Tap position may be set only once"); }
    | tap_position error { errors.Unexpected("Expected Start", "Expected Start.  Found \"%s\""); }
    | tap_start tap_position { $$ = {$2, $1}; }
    | tap_start '}' { errors.Fail("Missing tap position information"); }
    | tap_start Start { errors.Fail("Tap start may be set only once"); }
    | tap_start error { errors.Unexpected("Expected Position", "Expected Position.  Found \"%s\""); }
    ;

tap_position: Position lparen tap_position_value rparen { $$ = $3; } ;

tap_position_value
    : Normal { $$ = TapPosition::Normal; }
    | Adjacent { $$ = TapPosition::Adjacent; }
    | HalfTop { $$ = TapPosition::HalfTop; }
    | HalfBottom { $$ = TapPosition::HalfBottom; }
    | HalfLeft { $$ = TapPosition::HalfLeft; }
    | HalfRight { $$ = TapPosition::HalfRight; }
    | QuadTopLeft { $$ = TapPosition::QuadTopLeft; }
    | QuadTopRight { $$ = TapPosition::QuadTopRight; }
    | QuadBottomLeft { $$ = TapPosition::QuadBottomLeft; }
    | QuadBottomRight { $$ = TapPosition::QuadBottomRight; }
    | QuadHorizontal1 { $$ = TapPosition::QuadHorizontal1; }
    | QuadHorizontal2 { $$ = TapPosition::QuadHorizontal2; }
    | QuadHorizontal3 { $$ = TapPosition::QuadHorizontal3; }
    | QuadHorizontal4 { $$ = TapPosition::QuadHorizontal4; }
    | OctHorizontal1 { $$ = TapPosition::OctHorizontal1; }
    | OctHorizontal2 { $$ = TapPosition::OctHorizontal2; }
    | OctHorizontal3 { $$ = TapPosition::OctHorizontal3; }
    | OctHorizontal4 { $$ = TapPosition::OctHorizontal4; }
    | OctHorizontal5 { $$ = TapPosition::OctHorizontal5; }
    | OctHorizontal6 { $$ = TapPosition::OctHorizontal6; }
    | OctHorizontal7 { $$ = TapPosition::OctHorizontal7; }
    | OctHorizontal8 { $$ = TapPosition::OctHorizontal8; }
    | QuadVertical1 { $$ = TapPosition::QuadVertical1; }
    | QuadVertical2 { $$ = TapPosition::QuadVertical2; }
    | QuadVertical3 { $$ = TapPosition::QuadVertical3; }
    | QuadVertical4 { $$ = TapPosition::QuadVertical4; }
    | QuadSplitAdjacent { $$ = TapPosition::QuadSplitAdjacent; }
    | IDENT { errors.FailAtToken("\"%s\" is not a valid tap position"); }
    | error { errors.Unexpected("Expected a tap position", "Expected a tap position, found \"%s\""); }
    ;

tap_start
    : Start lparen left_right comma top_bottom rparen { $$ = StartCorner($3, $5); }
    | Start lparen left_right ')' { errors.Fail("Missing top/bottom information for the tap start"); }
    ;

enables: Enables lbrace enables_stmts rbrace ;
enables_stmts: enables_item enables_stmts | enables_item ;

enables_item
    : Mode int_arg { section.SetInteger(KRO_ATTR_WRITE_ENABLE_MODE, $2); }
    | HEnable int_arg { section.SetFlag(KRO_ATTR_LVAL_ON_ENABLEA_INTERNAL, $2); }
    | VEnable int_arg { section.SetInteger(KRO_ATTR_FVAL_ENABLE_INTERNAL, $2); }
    ;

acq_triggers: AcquisitionTriggers lbrace trig_stmts rbrace ;
trig_stmts: trig_item trig_stmts | trig_item ;

trig_item
    : Trigger trig_args
    | IDENT { errors.FailAtToken("\"%s\" is not a valid AcquisitionTriggers parameter"); }
    ;

trig_args
    : lparen trigger_type_number comma high_low comma trigger_action comma number comma delay_units rparen
        { section.AddTrigger($2, $4, $6, $8, $10); }
    | IDENT
        { errors.FailAtToken("Acquisition trigger data formatted improperly.  Found \"%s\".  Expected the"
                             " form (TrigType, TrigNumber, Polarity, TrigAction, TrigDelay, "
                             "TrigDelayUnits)"); }
    ;

/* ---- The smart camera's sensor and lighting ---- */

sensor_data: SensorData lbrace sensor_stmts rbrace ;
sensor_stmts: sensor_item sensor_stmts | sensor_item ;

sensor_item
    : ScanMode scan_mode_arg { section.SetInteger(KRO_ATTR_SENSOR_PARTIAL_SCAN_INTERNAL, $2); }
    | BinningMode binning_arg { section.SetInteger(KRO_ATTR_SENSOR_BINNING_INTERNAL, $2); }
    | ExposureTime number_arg { section.SetReal(KRO_ATTR_SENSOR_EXPOSURE, $2); }
    | Gain int_arg { section.SetInteger(KRO_ATTR_SENSOR_GAIN, $2); }
    | FrameRate number_arg { section.SetReal(KRO_ATTR_FRAME_RATE_INTERNAL, $2); }
    | FixedFrameRateMode yes_no_arg { section.SetFlag(KRO_ATTR_FIXED_FRAME_RATE_MODE, $2); }
    | IDENT { errors.FailAtToken("\"%s\" is not a valid SensorData parameter"); }
    ;

scan_mode_arg: lparen scan_mode_value rparen { $$ = $2; } ;

scan_mode_value
    : Off { $$ = KRO_PARTIAL_SCAN_OFF; }
    | HalfPartial { $$ = KRO_PARTIAL_SCAN_HALF; }
    | QuarterPartial { $$ = KRO_PARTIAL_SCAN_QUARTER; }
    | IDENT { errors.FailAtToken("\"%s\" is not a valid sensor scan mode"); }
    | ')' { errors.Fail("The sensor scan mode is missing"); }
    | error { errors.Unexpected("Expect a sensor scan mode", "Expected a sensor scan mode.  Found \"%s\""); }
    ;

binning_arg: lparen binning_value rparen { $$ = $2; } ;

binning_value
    : Off { $$ = KRO_BINNING_OFF; }
    | OneByTwo { $$ = KRO_BINNING_LINE_PAIRS; }
    | IDENT { errors.FailAtToken("\"%s\" is not a valid sensor binning mode"); }
    | ')' { errors.Fail("The sensor binning mode is missing"); }
    | error
        { errors.Unexpected("Expect a sensor binning mode",
                            "Expected a sensor binning mode.  Found \"%s\""); }
    ;

lighting_data: LightingData lbrace lighting_stmts rbrace ;
lighting_stmts: lighting_item lighting_stmts | lighting_item ;

lighting_item
    : Mode lighting_mode_arg { section.SetInteger(KRO_ATTR_LIGHTING_MODE, $2); }
    | CurrentLimitContinuous number_arg { section.SetReal(KRO_ATTR_LIGHTING_CURRENT_LIMIT_CONTINUOUS, $2); }
    | CurrentLimitStrobed number_arg { section.SetReal(KRO_ATTR_LIGHTING_CURRENT_LIMIT_STROBED, $2); }
    | OutputCurrent number_arg { section.SetReal(KRO_ATTR_LIGHTING_CURRENT, $2); }
    | DesiredOutputCurrent number_arg { section.SetReal(KRO_ATTR_LIGHTING_DESIRED_CURRENT, $2); }
    | ExternalLightingTTL ext_lighting_arg { section.SetInteger(KRO_ATTR_LIGHTING_EXT_STROBE_5V_TTL, $2); }
    | ExternalLighting24V ext_lighting_arg { section.SetInteger(KRO_ATTR_LIGHTING_EXT_STROBE_24V, $2); }
    | LightingRampUpDelay number_arg { section.SetReal(KRO_ATTR_LIGHTING_RAMPUP_DELAY, $2); }
    | LightHead text_arg { section.SetText(KRO_ATTR_LIGHTING_HEAD, *$2); }
    | MaxStrobeDutyCycle number_arg { section.SetReal(KRO_ATTR_LIGHTING_MAX_STROBE_DUTY_CYCLE, $2); }
    | MaxStrobeDuration number_arg { section.SetReal(KRO_ATTR_LIGHTING_MAX_STROBE_DURATION, $2); }
    | IDENT { errors.FailAtToken("\"%s\" is not a valid LightingData parameter"); }
    ;

lighting_mode_arg: lparen lighting_mode_value rparen { $$ = $2; } ;

lighting_mode_value
    : Off { $$ = KRO_LIGHTING_OFF; }
    | Continuous { $$ = KRO_LIGHTING_CONTINUOUS; }
    | Strobed { $$ = KRO_LIGHTING_STROBED; }
    | IDENT { errors.FailAtToken("\"%s\" is not a valid lighting mode"); }
    | ')' { errors.Fail("The lighting mode is missing"); }
    | error { errors.Unexpected("Expect a lighting mode", "Expected a lighting mode.  Found \"%s\""); }
    ;

ext_lighting_arg: lparen ext_lighting_value rparen { $$ = $2; } ;

ext_lighting_value
    : Off { $$ = KRO_STROBE_OFF; }
    | Rising { $$ = KRO_STROBE_RISING; }
    | Falling { $$ = KRO_STROBE_FALLING; }
    | IDENT { errors.FailAtToken("\"%s\" is not a valid trigger mode"); }
    | ')' { errors.Fail("The external trigger mode is missing"); }
    | error { errors.Unexpected("Expect a trigger mode", "Expected a trigger mode.  Found \"%s\""); }
    ;

/* ---- Analog boards ---- */

analog_params: AnalogParams lbrace ap_stmts rbrace ;
ap_stmts: ap_item ap_stmts | ap_item ;
ap_item: board_data | microlinear | pll_data | lumetra_block ;
board_data: BoardData lbrace bd_stmts '}' ;
bd_stmts: bd_item bd_stmts | bd_item ;

bd_item
    : CameraType int_arg { section.SetInteger(KRO_ATTR_CAMERATYPE, $2); }
    | AcqWinXOffRef int_arg { section.SetInteger(KRO_ATTR_ACQWINDOW_LEFT_REF, $2); }
    | AcqWinYOffRef int_arg { section.SetInteger(KRO_ATTR_ACQWINDOW_TOP_REF, $2); }
    | AcqWinWidthRef int_arg { section.SetInteger(KRO_ATTR_ACQWINDOW_WIDTH_REF, $2); }
    | AcqWinHeightRef int_arg { section.SetInteger(KRO_ATTR_ACQWINDOW_HEIGHT_REF, $2); }
    | ClampStart int_arg { section.SetInteger(KRO_ATTR_CLAMP_START, $2); }
    | ClampStop int_arg { section.SetInteger(KRO_ATTR_CLAMP_STOP, $2); }
    | ClampStartRef int_arg
    | ClampStopRef int_arg
    | AnalogBandwidth int_arg { section.SetFlag(KRO_ATTR_DISABLE_ANALOG_LPF, $2); }
    | ProgressiveScan int_arg { section.SetFlag(KRO_ATTR_VMASK, $2); }
    | ContinuousPG int_arg { section.SetFlag(KRO_ATTR_CONTINUOUS_PG, $2); }
    | SyncInChoose int_arg
    | DSPFilter int_arg { section.SetInteger(KRO_ATTR_CHROMA_FILTER, $2); }
    | DelayHSYNC int_arg { section.SetFlag(KRO_ATTR_DELAYED_HSYNC, $2); }
    | DelayVSYNC int_arg { section.SetFlag(KRO_ATTR_DELAYED_VSYNC, $2); }
    | WhiteLevel number_arg { section.SetReal(KRO_ATTR_WHITE_REF_VOLT, $2); }
    | BlackLevel number_arg { section.SetReal(KRO_ATTR_BLACK_REF_VOLT, $2); }
    | InternalClk number_arg { section.SetReal(KRO_ATTR_MASTER_CLOCK, $2); }
    | LockDelay number_arg { section.SetReal(KRO_ATTR_PLL_LOCK_DELAY, $2); }
    ;

microlinear: MicroLinear6431 lbrace ml_stmts '}' ;
ml_stmts: ml_item ml_stmts | ml_item ;

ml_item
    : CSyncPolarity int_arg { section.SetFlag(KRO_ATTR_CSYNC_HIGH_TRUE, $2); }
    | BlankPolarity int_arg { section.SetFlag(KRO_ATTR_HVSYNC_HIGH_TRUE, $2); }
    | ClampPolarity int_arg { section.SetFlag(KRO_ATTR_CLAMP_HIGH_TRUE, $2); }
    | ClockSelect int_arg { section.SetFlag(KRO_ATTR_FAST_6431_CLK, $2); }
    | LinePixels int_arg { section.SetInteger(KRO_ATTR_SAMPLES_PER_LINE, $2); }
    | LinePixelsRef int_arg { section.SetInteger(KRO_ATTR_SAMPLES_PER_LINE_REF, $2); }
    | BurstVal int_arg { section.SetFlag(KRO_ATTR_BURST_GATE_ENABLED, $2); }
    | CSyncRaw int_arg { section.SetFlag(KRO_ATTR_RAW_CSYNC, $2); }
    | RawClamp int_arg { section.SetFlag(KRO_ATTR_RAW_CLAMP, $2); }
    | TTLSync int_arg { section.SetFlag(KRO_ATTR_EXTERNAL_SYNCS, $2); }
    | Hdelay int_arg { section.SetInteger(KRO_ATTR_HDELAY_ZERO_BASED, $2); }
    | NoiseGate int_arg { section.SetFlag(KRO_ATTR_NOISE_GATE, $2); }
    | VCRmode int_arg { section.SetFlag(KRO_ATTR_VCR_MODE, $2); }
    | SLEEPmode int_arg { section.SetFlag(KRO_ATTR_6431_POWERED_DOWN, $2); }
    | Threshold int_arg { section.SetInteger(KRO_ATTR_LOCK_SPEED, $2); }
    | VGAmode int_arg { section.SetFlag(KRO_ATTR_VGA_MODE, $2); }
    | ClockDiv4 int_arg { section.SetFlag(KRO_ATTR_6431_DIVIDE_BY_4, $2); }
    | VideoMode int_arg { section.SetInteger(KRO_ATTR_6431_FREQ_STD, $2); }
    | ConfigPin3 int_arg { section.SetFlag(KRO_ATTR_6431_PIN3_OSC, $2); }
    | BlankWidth int_arg { section.SetFlag(KRO_ATTR_WIDE_VSYNC_BLANK, $2); }
    | FreeRunGenLock int_arg { section.SetFlag(KRO_ATTR_FREERUN_GENLOCK, $2); }
    | IDENT { errors.FailAtToken("\"%s\" is not a valid Microlinear parameter"); }
    ;

pll_data: PLLData lbrace pll_stmts '}' ;
pll_stmts: pll_item pll_stmts | pll_item ;

pll_item
    : Coast yes_no_arg { section.SetFlag(KRO_ATTR_PLL_COAST, $2); }
    | LockSpeed int_arg { section.SetInteger(KRO_ATTR_LOCK_SPEED, $2); }
    | VCODivider int_arg { section.SetVcoDivider($2); }
    | LinePixels int_arg { section.SetInteger(KRO_ATTR_SAMPLES_PER_LINE, $2); }
    | LinePixelsRef int_arg { section.SetInteger(KRO_ATTR_SAMPLES_PER_LINE_REF, $2); }
    | DPAOffset int_arg { section.SetInteger(KRO_ATTR_DPA_OFFSET, $2); }
    | LockDetectTime int_arg { section.SetInteger(KRO_ATTR_LOCK_DETECT_TIME, $2); }
    | IDENT { errors.FailAtToken("\"%s\" is not a valid PLL parameter"); }
    ;

lumetra_block: Lumetra empty_block ;

/* ---- Camera Link boards ---- */

lval_high_true: LVALHighTrue yes_no_arg { section.SetFlag(KRO_ATTR_HIGH_TRUE_LVAL, $2); } ;
fval_high_true: FVALHighTrue yes_no_arg { section.SetFlag(KRO_ATTR_HIGH_TRUE_FVAL, $2); } ;
dval_high_true: DVALHighTrue yes_no_arg { section.SetFlag(KRO_ATTR_CL_DVAL_HIGH_TRUE, $2); } ;
acq_bitstream: AcquisitionBitstream text_arg { section.SetText(KRO_ATTR_ACQUISITION_BITSTREAM, *$2); } ;
acq_bitstream_compressed: AcquisitionBitstreamCompressed yes_no_arg ;
num_camera_taps: NumCameraTaps int_arg { section.SetInteger(KRO_ATTR_NUM_CAMERA_TAPS, $2); } ;
num_camera_xzones: NumCameraXZones int_arg { section.SetInteger(KRO_ATTR_NUM_CAMERA_X_ZONES, $2); } ;
num_camera_taps_per_xzone: NumCameraTapsPerXZone int_arg
    { section.SetInteger(KRO_ATTR_NUM_CAMERA_TAPS_PER_X_ZONE, $2); } ;
num_camera_yzones: NumCameraYZones int_arg { section.SetInteger(KRO_ATTR_NUM_CAMERA_Y_ZONES, $2); } ;
num_camera_taps_per_yzone: NumCameraTapsPerYZone int_arg
    { section.SetInteger(KRO_ATTR_NUM_CAMERA_TAPS_PER_Y_ZONE, $2); } ;
need_ychip: NeedYChip yes_no_arg { section.SetFlag(KRO_ATTR_NEED_Y_CHIP, $2); } ;
need_zchip: NeedZChip yes_no_arg { section.SetFlag(KRO_ATTR_NEED_Z_CHIP, $2); } ;
disable_iordy: DisableIORdy yes_no_arg { section.SetFlag(KRO_ATTR_DISABLE_IORDY, $2); } ;
test_image_frame_blanking: TestImageFrameBlanking int_arg
    { section.SetInteger(KRO_ATTR_TEST_IMAGE_FRAME_BLANKING, $2); } ;
test_image_line_blanking: TestImageLineBlanking int_arg
    { section.SetInteger(KRO_ATTR_TEST_IMAGE_LINE_BLANKING, $2); } ;
test_image_type: TestImageType lparen test_image_value rparen
    { section.SetInteger(KRO_ATTR_TEST_IMAGE_TYPE, $3); } ;

test_image_value
    : HorizontalDowncountFromWidth { $$ = TestImageCode::kHorizontal; }
    | HorizontalXORDowncountFromWidth { $$ = TestImageCode::kHorizontalXor; }
    | VerticalDowncountFromHeight { $$ = TestImageCode::kVertical; }
    | VerticalXORDowncountFromHeight { $$ = TestImageCode::kVerticalXor; }
    | IndexedHorizontalBar { $$ = TestImageCode::kIndexedBar; }
    | Ramp2D { $$ = TestImageCode::kRamp2D; }
    | None { $$ = TestImageCode::kNone; }
    | IDENT { errors.FailAtToken("\"%s\" is not a valid test image type"); }
    | error { errors.Unexpected("Expected a test image type", "Expected a test image type, found \"%s\""); }
    ;

xzone_extractor: XZonePixelExtractor lparen xzone_value rparen
    { section.SetInteger(KRO_ATTR_X_ZONE_PIXEL_EXTRACTOR, $3); } ;
yzone_extractor: YZonePixelExtractor lparen yzone_value rparen
    { section.SetInteger(KRO_ATTR_Y_ZONE_PIXEL_EXTRACTOR, $3); } ;

xzone_value
    : Left { $$ = XExtractorCode::kLeft; }
    | LineEnds { $$ = XExtractorCode::kLineEnds; }
    | Right { $$ = XExtractorCode::kRight; }
    | IDENT { errors.FailAtToken("\"%s\" is not a valid X zone pixel extractor"); }
    | error
        { errors.Unexpected("Expected a X zone pixel extractor",
                            "Expected a X zone pixel extractor, found \"%s\""); }
    ;

yzone_value
    : Top { $$ = YExtractorCode::kTop; }
    | ColumnEnds { $$ = YExtractorCode::kColumnEnds; }
    | IDENT { errors.FailAtToken("\"%s\" is not a valid Y zone pixel extractor"); }
    | error
        { errors.Unexpected("Expected a Y zone pixel extractor",
                            "Expected a Y zone pixel extractor, found \"%s\""); }
    ;

config_delay: ConfigDelay int_arg { section.SetInteger(KRO_ATTR_CONFIG_DELAY, $2); } ;
dval_mode: DVALMode int_arg { section.SetInteger(KRO_ATTR_DVAL_MODE, $2); } ;
time_slots: TimeSlots int_arg { section.SetInteger(KRO_ATTR_NUM_TIME_SLOTS, $2); } ;
interleave_yzones: InterleaveYZones yes_no_arg { section.SetFlag(KRO_ATTR_INTERLEAVE_Y_ZONES, $2); } ;
enable_pocl: EnablePoCL yes_no_arg { section.SetFlag(KRO_ATTR_POCL_ENABLE_INTERNAL, $2); } ;

/* ---- Camera actions ---- */

pattern_block
    : Pattern lbrace pg_action rbrace
    | Pattern lbrace pg_action clock_action rbrace
    | Pattern lbrace clock_action pg_action rbrace
    ;

action: pg_action | clock_action | serial_action | interface_action ;
pg_begin: %empty { builder.BeginAction(CameraActionType::PG); } ;
pg_end: %empty { builder.PopAction(); } ;

pg_action
    : Action lparen PG rparen lbrace pg_begin pg_stmts pg_end rbrace
    /* An action without settings is one all the same: the writer writes it so. */
    | Action lparen PG rparen lbrace '}' { builder.BeginAction(CameraActionType::PG); builder.PopAction(); }
    | Action lparen PG rparen '{' error
        { errors.Unexpected("'}' expected", "Expected '}' or a pattern generation command.  Found \"%s\""); }
    ;

clock_begin: %empty { builder.BeginAction(CameraActionType::Clock); } ;
clock_end: %empty { builder.PopAction(); } ;

clock_action
    : Action lparen Clock rparen lbrace clock_begin clock_item clock_end rbrace
    | Action lparen Clock rparen '{' error
        { errors.Unexpected("'}' expected", "Expected '}' or a clock command.  Found \"%s\""); }
    ;

serial_begin: %empty { builder.BeginAction(CameraActionType::Serial); } ;
serial_end: %empty { builder.PopAction(); } ;

serial_action
    : Action lparen Serial rparen lbrace serial_begin serial_action_stmts serial_end rbrace
    | Action lparen Serial rparen lbrace '}'
        { builder.BeginAction(CameraActionType::Serial); builder.PopAction(); }
    | Action lparen Serial rparen '{' error
        { errors.Unexpected("'}' expected", "Expected '}' or a serial command.  Found \"%s\""); }
    ;

interface_action_begin: %empty { builder.BeginInterfaceAction(*$<text>-1); } ;
interface_action: Action lparen Interface comma interface_type_text rparen interface_action_begin
    interface_action_block
    { builder.PopAction(); } ;
pg_stmts: pg_item pg_stmts | pg_item ;

pg_item
    : pg_timebase | pg_clock | pg_source_skip | pg_pulse_mode | pg_repeat_source | pg_line
    | capture_follows_pg
    | IDENT { errors.FailAtToken("\"%s\" is not a valid pattern-generation command"); }
    ;

pg_timebase: TimeBase int_arg ;
pg_clock: Clock int_arg { builder.SetPGClockSource($2); } ;
pg_source_skip: SourceSkip int_arg ;
pg_pulse_mode: PulseMode int_arg { builder.SetPGPulseMode($2); } ;

pg_repeat_source
    : RepeatSource lparen Fixed comma int rparen { builder.SetPGRepeatSource($5); }
    | RepeatSource lparen Fill comma int rparen
    | RepeatSource lparen Trig int comma high_low_tristate rparen
    | RepeatSource lparen KOLB int comma high_low_tristate rparen
    | RepeatSource lparen IDENT { errors.FailAtToken("\"%s\" is not a valid repeat source type"); }
    | RepeatSource lparen error
        { errors.Unexpected("Expected repeat source type", "Expected a repeat source type, found \"%s\""); }
    ;

line_begin_empty: %empty { builder.SetCurrentLine($<integer>-1); } ;
pg_line: Line int_arg lbrace line_begin_empty '}' | Line int_arg lbrace line_begin line_body '}' ;
line_begin: %empty { builder.SetCurrentLine($<integer>-1); } ;
line_body: line_states | line_states waveform | waveform line_states | waveform ;
line_states: line_states line_state | line_state ;
line_state: idle_state | start_state ;
/* Only a look at the next token can choose this rule, so that token was scanned outside the waveform. */
waveform_begin: %empty { lexer.BeginExpressionOrText(yychar); } ;
waveform: waveform_begin expr_list { lexer.BeginInitial(); } ;
idle_state: Idle lparen high_low_tristate rparen { builder.SetPGIdleState($3); } ;
start_state: Start lparen high_low_tristate rparen { builder.SetPGInitialState($3); } ;
expr_list: expr_begin expr comma expr_list | expr_begin expr ;
expr_begin: %empty { builder.CreatePGExpression(); } ;
expr: expr expr_term | expr_term ;

expr_term
    : '+' text_arg { builder.AddStringOperation(PGOperation::Plus, *$2); }
    | '+' INTEGER { builder.AddNumericOperation(PGOperation::Plus, $2.word); }
    | '+' FLOAT { builder.AddNumericOperation(PGOperation::Plus, $2); }
    | '-' text_arg { builder.AddStringOperation(PGOperation::Minus, *$2); }
    | '-' INTEGER { builder.AddNumericOperation(PGOperation::Minus, $2.word); }
    | '-' FLOAT { builder.AddNumericOperation(PGOperation::Minus, $2); }
    | '*' text_arg { builder.AddStringOperation(PGOperation::Multiply, *$2); }
    | '*' INTEGER { builder.AddNumericOperation(PGOperation::Multiply, $2.word); }
    | '*' FLOAT { builder.AddNumericOperation(PGOperation::Multiply, $2); }
    | '/' text_arg { builder.AddStringOperation(PGOperation::Divide, *$2); }
    | '/' INTEGER { builder.AddNumericOperation(PGOperation::Divide, $2.word); }
    | '/' FLOAT { builder.AddNumericOperation(PGOperation::Divide, $2); }
    | text_arg { builder.AddStringOperation(PGOperation::Plus, *$1); }
    | INTEGER { builder.AddNumericOperation(PGOperation::Plus, $1.word); }
    | FLOAT { builder.AddNumericOperation(PGOperation::Plus, $1); }
    ;

capture_follows_pg: CaptureFollowsPG yes_no_arg { builder.SetPGCaptureFollowsPG($2); } ;

clock_item
    : Frequency number_arg { builder.SetClockFrequency($2); }
    | ValueFrequency { builder.UseClockBoundAttribute(false); }
    | FloatValueFrequency { builder.UseClockBoundAttribute(true); }
    ;

serial_action_stmts: serial_action_item serial_action_stmts | serial_action_item ;

serial_action_item
    : Command text_arg { builder.SetSerialCommand(*$2); }
    | Response text_arg { builder.SetSerialResponse(*$2); }
    | Timeout int_arg { builder.SetSerialTimeout($2); }
    | Delay int_arg { builder.SetSerialDelay($2); }
    | Checksum int_arg { builder.SetSerialChecksum($2); }
    ;

interface_action_block: lbrace '}' | lbrace if_stmts rbrace ;

/* ---- Camera attributes ---- */

numeric_begin: %empty { builder.BeginNumericAttribute(*$<text>-5); } ;

attribute
    : Attribute text_arg lbrace Value lparen Integer rparen numeric_begin lbrace numeric_stmts rbrace rbrace
        { builder.PopAction(); }
    | Attribute text_arg lbrace Value lparen List rparen list_begin lbrace list_stmts rbrace rbrace
        { builder.PopAction(); }
    | Attribute text_arg lbrace Value lparen IDENT { errors.FailAtToken("\"%s\" is not a valid value type"); }
    | Attribute text_arg lbrace error
        { errors.Unexpected("\"Value\" expected", "Expected \"Value\".  Found \"%s\""); }
    ;

list_begin: %empty { builder.BeginStringAttribute(*$<text>-5); } ;
numeric_stmts: numeric_item numeric_stmts | numeric_item ;

numeric_item
    : Min int_arg { builder.SetNumericAttributeMin($2); }
    | Max int_arg { builder.SetNumericAttributeMax($2); }
    | Increment int_arg { builder.SetNumericAttributeIncrement($2); }
    | Current text_arg_or_err2 { builder.SetNumericAttributeCurrent($2); }
    | Default text_arg_or_err2 { builder.SetNumericAttributeDefault($2); }
    | display | action
    ;

display: Display lbrace display_stmts rbrace ;
display_stmts: display_item display_stmts | display_item ;

display_item
    : Multiplier number_arg { builder.SetNumericAttributeMultiplier($2); }
    | Offset number_arg { builder.SetNumericAttributeOffset($2); }
    | Precision int_arg { builder.SetNumericAttributePrecision($2); }
    | Units text_arg { builder.SetNumericAttributeUnits(*$2); }
    | IDENT { errors.FailAtToken("\"%s\" is not a valid statement in describing display"); }
    ;

list_stmts: list_item list_stmts | list_item ;

list_item
    : list_value | list_current | list_default | action
    | IDENT { errors.FailAtToken("\"%s\" is not a valid entry in a list section."); }
    ;

value_begin_empty: %empty { builder.AddEmptyStringValue(*$<text>-1); } ;

list_value
    : Name text_arg lbrace value_begin_empty '}'
    | Name text_arg lbrace value_begin value_children value_end rbrace
    ;

value_begin: %empty { builder.BeginStringValue(*$<text>-1); } ;
value_end: %empty { builder.PopAction(); } ;
value_children: value_child value_children | value_child ;
value_child: attribute | action ;
list_current: Current text_arg { builder.SetStringAttributeCurrent(*$2); } ;
list_default: Default text_arg { builder.SetStringAttributeDefault(*$2); } ;
camera_reset: CameraReset lbrace actions rbrace | CameraReset lbrace '}' ;
actions: action actions | action ;

/* ---- Arguments and punctuation ---- */

/* Any token but '}' is an error here, and the first of those that are skipped. */
empty_block
    : lbrace '}'
    | lbrace error { arguments.SkipBlock(yychar); yyclearin; yyerrok; }
    ;

left_right
    : Left { $$ = false; }
    | Right { $$ = true; }
    | error { errors.Unexpected("Expected Left or Right", "Expected Left or Right, found \"%s\""); }
    ;

top_bottom
    : Top { $$ = true; }
    | Bottom { $$ = false; }
    | error { errors.Unexpected("Expected Top or Bottom", "Expected Top or Bottom, found \"%s\""); }
    ;

cc_source_args
    : lparen trigger_type comma int rparen { $$ = {$2, $4}; }
    | lparen trigger_type ',' ')' { errors.Fail("Missing the number after the comma"); }
    | lparen trigger_type ')' { errors.Fail("Missing the number"); }
    ;

trigger_type
    : None { $$ = KRO_SIGNAL_NONE; }
    | External { $$ = KRO_SIGNAL_EXTERNAL; }
    | KOLB { $$ = KRO_SIGNAL_KOLB; }
    | IsoIn { $$ = KRO_SIGNAL_ISO_IN; }
    | IsoOut { $$ = KRO_SIGNAL_ISO_OUT; }
    | Software { $$ = KRO_SIGNAL_SOFTWARE_TRIGGER; }
    | error
        { errors.Unexpected("Expected a trigger type None, External, KOLB, IsoIn, IsoOut, or Software",
                            "Expected a trigger type, found \"%s\""); }
    ;

trigger_type_number
    : trigger_type comma int { $$ = {$1, $3}; }
    | IDENT
        { errors.FailAtToken("Acquisition trigger data formatted improperly.  Found \"%s\".  Expected a "
                             "trigger type and number or internal trigger type and internal signal name"); }
    ;

trigger_action
    : Buffer { $$ = TriggerAction::Buffer; }
    | BufferList { $$ = TriggerAction::BufferList; }
    | StartOfAcquisition { $$ = TriggerAction::StartOfAcquisition; }
    | EndOfAcquisition { $$ = TriggerAction::EndOfAcquisition; }
    | error
        { errors.Unexpected("Expected a trigger action Buffer, BufferList, or StartOfAcquisition",
                            "Expected a trigger action, found \"%s\""); }
    ;

delay_units
    : Milliseconds { $$ = TriggerDelayUnits::Milliseconds; }
    | ScaledEncoder { $$ = TriggerDelayUnits::ScaledEncoder; }
    | error
        { errors.Unexpected("Expected a trigger delay unit (Milliseconds or EncoderCounts).",
                            "Expected a trigger delay unit, found \"%s\""); }
    ;

signal_polarity
    : lparen level comma high_low rparen { $$ = {$2, $4, false}; }
    | lparen level ',' ')' { errors.Fail("Missing polarity after the comma"); }
    | lparen level ')' { errors.Fail("Missing the polarity"); }
    ;

signal_tristate
    : lparen level comma high_low_tristate rparen
        { $$ = {$2, $4 == CameraActionPG::kStateHigh, $4 == CameraActionPG::kStateTriState}; }
    | lparen level ',' ')' { errors.Fail("Missing polarity after the comma"); }
    | lparen level ')' { errors.Fail("Missing the polarity"); }
    ;

signal_opt_polarity
    : lparen level ',' high_low rparen { $$ = {$2, $4, false}; }
    | lparen level ',' TriState rparen { $$ = {$2, false, true}; }
    | lparen level rparen { $$ = {$2, false, false}; }
    ;

signal_level: lparen level rparen { $$ = $2; } ;

level
    : TTL { $$ = false; }
    | RS422 { $$ = true; }
    | error { errors.Unexpected("Expected TTL or RS422", "Expected TTL or RS422, found \"%s\""); }
    ;

high_low_arg: lparen high_low rparen { $$ = $2; } ;

high_low
    : High { $$ = true; }
    | Low { $$ = false; }
    | error { errors.Unexpected("Expected High or Low", "Expected High or Low, found \"%s\""); }
    ;

high_low_tristate
    : High { $$ = CameraActionPG::kStateHigh; }
    | Low { $$ = CameraActionPG::kStateLow; }
    | TriState { $$ = CameraActionPG::kStateTriState; }
    ;

yes_no_arg: lparen yes_no rparen { $$ = $2; } ;

yes_no
    : Yes { $$ = true; }
    | No { $$ = false; }
    | error { errors.Unexpected("Expected yes or no", "Expected yes or no, found \"%s\""); }
    ;

text_arg_or_err
    : lparen PARENTEXT rparen { $$ = arguments.ReadYesOrNo(*$2); }
    | '(' error { errors.Unexpected("Expected yes or no", "Expected yes or no.  Found \"%s\""); }
    ;

int_arg2: int_arg { arguments.RequireZeroOrOne($1); } ;
int_arg: lparen int rparen { $$ = $2; } ;

text_arg_or_err2
    : lparen PARENTEXT rparen { $$ = arguments.ReadInteger(*$2); }
    | '(' error { errors.Unexpected("Expected an integer", "Expected an integer.  Found \"%s\""); }
    ;

number_arg: lparen number rparen { $$ = $2; } ;
text_arg: lparen PARENTEXT rparen { $$ = $2; } ;
int_list_arg: lparen int_list rparen { $$ = arguments.FinishList(); } ;

int_list
    : int ',' int_list { arguments.PrependToList($1); }
    | int ',' ')' { errors.Fail("Missing an integer after the comma"); }
    | int { arguments.StartList($1); }
    ;

int
    : INTEGER { $$ = $1.word; }
    | error { errors.Unexpected("Expected an integer", "Expected an integer.  Found %s"); }
    ;

number
    : FLOAT
    | INTEGER { $$ = $1.AsReal(); }
    | error
        { errors.Unexpected("Expected a floating-point value",
                            "Expected a floating-point value.  Found %s"); }
    ;

lparen
    : '('
    | error { errors.Unexpected("Expected '('", "Expected '('.  Found %s"); }
    ;

rparen
    : ')'
    | error { errors.Unexpected("Expected ')'", "Expected ')'.  Found %s"); }
    ;

lbrace
    : '{'
    | error { errors.Unexpected("Expected '{'", "Expected '{'.  Found %s"); }
    ;

rbrace
    : '}'
    | error { errors.MissingBrace(); }
    ;

comma
    : ','
    | error { errors.Unexpected("Expected ','", "Expected ','.  Found %s"); }
    ;

/* The only rule of its state, so it runs before the word is scanned. */
interface_type_begin: %empty { lexer.StartWord(); } ;
interface_type_text: interface_type_begin PARENTEXT { $$ = $2; } ;
