/**
 * @file
 * The attributes of interfaces (boards) and sessions (acquisition units).
 *
 * Each line gives an attribute's value type, its unit and when it can be set. The indented constants
 * after an attribute are its values.
 *
 *   uint32, uint64, double   the C types, in the processor's byte order
 *   bool                     a uint32_t, 0 for false
 *   address                  a pointer-wide unsigned integer
 *   string                   zero-terminated text
 *   rectangle                six 32-bit words: left, width, top, height, right, bottom
 *
 *   set any time     A change on a configured or acquiring session takes effect at once.
 *   set while idle   Refused while the session acquires. A stopped session is unconfigured first.
 *   set before use   Only until the session is initialised; this is where camera files set their values.
 *   once started     Readable only after an acquisition has been started.
 *
 * Most values that are set before a session is configured are checked only then, so it is the call that
 * configures the session that reports a bad one. Internal attributes serve the driver and its tools.
 */
#ifndef ZKVORA_ATTRIBUTES_H
#define ZKVORA_ATTRIBUTES_H

/* The value types. */
#define KRO_TYPE_UINT32 1u
#define KRO_TYPE_DOUBLE 2u
#define KRO_TYPE_64_WORDS 3u
#define KRO_TYPE_RECTANGLE 4u
#define KRO_TYPE_STRING 5u
#define KRO_TYPE_32_WORDS 6u
#define KRO_TYPE_UINT64 7u
#define KRO_TYPE_BOOL 8u

/* The classes of attributes; a mask of them selects what is listed. */
#define KRO_ACCESS_ORDINARY 1u
#define KRO_ACCESS_SECONDARY 2u
#define KRO_ACCESS_OLDER 4u
#define KRO_ACCESS_INTERNAL 8u
#define KRO_ACCESS_ALL 15u

/* clang-format off */

/* ---- The board ---- */

/** Interface type (uint32; read-only). */
#define KRO_ATTR_INTERFACE_TYPE 0x3FF60001u
/** Maximum bits per component (uint32, bits; read-only). */
#define KRO_ATTR_PIXDEPTH 0x3FF60002u
/** Data width (uint32, bits; read-only). */
#define KRO_ATTR_DATA_WIDTH 0x3FF6054Eu
/** Camera interface type (uint32; read-only). */
#define KRO_ATTR_CAMERA_INTERFACE_TYPE 0x3FF6054Fu
/** Color (bool; read-only). */
#define KRO_ATTR_COLOR 0x3FF60003u
/** Maximum horizontal resolution (uint32, pixels; read-only). */
#define KRO_ATTR_HORZ_RESOLUTION 0x3FF60009u
/** Maximum vertical resolution (uint32, pixels; read-only). */
#define KRO_ATTR_VERT_RESOLUTION 0x3FF6000Au
/** Serial number (uint32; read-only). */
#define KRO_ATTR_GETSERIAL 0x3FF600C0u
/** Number of external trigger lines (uint32; read-only). */
#define KRO_ATTR_NUM_EXT_LINES 0x3FF60012u
/** Number of KOLB trigger lines (uint32; read-only). */
#define KRO_ATTR_NUM_KOLB_LINES 0x3FF60013u
/** Number of ISO input trigger lines (uint32; read-only). */
#define KRO_ATTR_NUM_ISO_IN_LINES 0x3FF601A8u
/** Number of ISO output trigger lines (uint32; read-only). */
#define KRO_ATTR_NUM_ISO_OUT_LINES 0x3FF601A9u
/** Interface name (string; read-only). */
#define KRO_ATTR_INTERFACE_NAME 0x3FF604BEu
/** Board revision (uint32; read-only). */
#define KRO_ATTR_BOARD_REVISION 0x3FF604F9u
/** Bus type (uint32; read-only). */
#define KRO_ATTR_BUS_TYPE 0x3FF604FAu
/** Supports pulse generation (bool; read-only). */
#define KRO_ATTR_SUPPORTS_PULSE_GEN 0x3FF603FDu
/** Maximum pixel clock frequency (uint32, Hz; read-only). */
#define KRO_ATTR_CLOCK_FREQ 0x3FF600BBu
/** Number of ports (uint32; read-only). */
#define KRO_ATTR_NUM_PORTS 0x3FF601ADu
/** PCI bus number (uint32; read-only). */
#define KRO_ATTR_PCI_BUS_NUMBER 0x3FF6053Bu
/** PCI device number (uint32; read-only). */
#define KRO_ATTR_PCI_DEVICE_NUMBER 0x3FF6053Cu
/** PCI function number (uint32; read-only). */
#define KRO_ATTR_PCI_FUNCTION_NUMBER 0x3FF6053Du
/** Temperature (double, degrees Celsius; read-only). */
#define KRO_ATTR_TEMPERATURE 0x3FF601B4u
/** Pass LED state (bool; set any time). */
#define KRO_ATTR_LED_PASS 0x3FF601B5u
/** Fail LED state (bool; set any time). */
#define KRO_ATTR_LED_FAIL 0x3FF601B6u
/** Lighting capabilities (uint32; read-only). */
#define KRO_ATTR_LIGHTING_CAPABILITIES 0x3FF6056Bu
#define     KRO_LIGHTING_CAP_HEAD          0x1u /* drives a lighting head */
#define     KRO_LIGHTING_CAP_STROBE_5V_TTL 0x2u
#define     KRO_LIGHTING_CAP_STROBE_24V    0x4u
/** Extended I/O capabilities (uint32; read-only). */
#define KRO_ATTR_EXTENDED_IO_CAPABILITIES 0x3FF60574u
#define     KRO_IO_CAP_TRIGGER_DELAY    0x1u
#define     KRO_IO_CAP_ENCODER          0x2u
#define     KRO_IO_CAP_SOFTWARE_TRIGGER 0x4u
/** Preserve trigger drive IO state (bool; set any time). */
#define KRO_ATTR_PRESERVE_TRIG_DRIVE_IO_STATE 0x3FF60582u
/** Preserve pulse generation IO state (bool; set any time). */
#define KRO_ATTR_PRESERVE_PULSE_GEN_IO_STATE 0x3FF60586u
/** Interface type mask (uint32; read-only; internal). */
#define KRO_ATTR_INTERFACE_TYPE_MASK 0x3FF60573u
/** ISO input trigger lines state (uint32; read-only; internal). */
#define KRO_ATTR_ISO_IN_STATE 0x3FF60517u
/** ISO output trigger lines state (uint32; read-only; internal). */
#define KRO_ATTR_ISO_OUT_STATE 0x3FF60518u
/** Old interface file style (bool; read-only; internal). */
#define KRO_ATTR_OLDSTYLE_INTERFACE_FILE 0x3FF604C0u
/** Interface type extended (uint32; read-only; internal). */
#define KRO_ATTR_INTERFACE_TYPE_EX 0x3FF604DCu
/** Sensor CCD type (uint32; read-only; internal). */
#define KRO_ATTR_SENSOR_CCD_TYPE 0x3FF60563u

/* ---- Sensor: exposure, gain and readout ---- */

/** Sensor partial scan mode (uint32; set while idle).
 *  A change resets the acquisition window and the region of interest. */
#define KRO_ATTR_SENSOR_PARTIAL_SCAN 0x3FF601B7u
#define     KRO_PARTIAL_SCAN_OFF     0u
#define     KRO_PARTIAL_SCAN_HALF    1u /* half of the lines */
#define     KRO_PARTIAL_SCAN_QUARTER 2u
/** Sensor partial scan mode internal (uint32; set while idle). */
#define KRO_ATTR_SENSOR_PARTIAL_SCAN_INTERNAL 0x3FF60567u
/** Sensor binning mode (uint32; set while idle).
 *  A change resets the acquisition window and the region of interest. */
#define KRO_ATTR_SENSOR_BINNING 0x3FF601B8u
#define     KRO_BINNING_OFF        0u
#define     KRO_BINNING_LINE_PAIRS 1u /* cannot be combined with partial scan */
/** Sensor binning mode internal (uint32; set while idle). */
#define KRO_ATTR_SENSOR_BINNING_INTERNAL 0x3FF60568u
/** Sensor exposure (double, ms; set any time).
 *  Reads back rounded to whole increments. */
#define KRO_ATTR_SENSOR_EXPOSURE 0x3FF601C0u
/** Sensor exposure minimum (double, ms; read-only). */
#define KRO_ATTR_SENSOR_EXPOSURE_MIN 0x3FF60570u
/** Sensor exposure maximum (double, ms; read-only).
 *  A nominal figure: longer exposures are accepted. */
#define KRO_ATTR_SENSOR_EXPOSURE_MAX 0x3FF60571u
/** Sensor exposure increment (double, ms; read-only). */
#define KRO_ATTR_SENSOR_EXPOSURE_INC 0x3FF60581u
/** Sensor gain (uint32; set any time). */
#define KRO_ATTR_SENSOR_GAIN 0x3FF601B9u
/** Sensor gain maximum (uint32; read-only). */
#define KRO_ATTR_SENSOR_GAIN_MAX 0x3FF60578u
/** Sensor brightness (uint32; set any time). */
#define KRO_ATTR_SENSOR_BRIGHTNESS 0x3FF601BAu
/** Sensor brightness maximum (uint32; read-only). */
#define KRO_ATTR_SENSOR_BRIGHTNESS_MAX 0x3FF6057Du

/* ---- Frame rate and triggering ---- */

/** Frame timeout (uint32, ms; set while idle).
 *  Counts only with a trigger; otherwise it reads as the longest frame period plus a second (84,333 ms).
 *  So without a trigger a removed camera or a lost interrupt is reported only after about 85 s, and a stuck
 *  "engine busy" bit holds a stop as long. */
#define KRO_ATTR_FRAMEWAIT_MSEC 0x3FF6007Du
/** Synchronicity (uint32; set while idle). */
#define KRO_ATTR_SYNCHRONICITY 0x3FF6011Du
/** Frame rate (double, frames/s; set any time).
 *  Setting it turns KRO_ATTR_FIXED_FRAME_RATE_MODE on. */
#define KRO_ATTR_FRAME_RATE 0x3FF601C1u
/** Minimum frame rate (double, frames/s; read-only). */
#define KRO_ATTR_MIN_FRAME_RATE 0x3FF60572u
/** Maximum frame rate (double, frames/s; read-only).
 *  Follows the exposure, the lighting, the sensor mode and the trigger delay. */
#define KRO_ATTR_MAX_FRAME_RATE 0x3FF601C2u
/** Send software trigger (bool; write-only).
 *  Needs a session that was configured with a software trigger. */
#define KRO_ATTR_SEND_SOFTWARE_TRIGGER 0x3FF601C3u
/** Fixed frame rate mode (bool; set any time). */
#define KRO_ATTR_FIXED_FRAME_RATE_MODE 0x3FF601C4u
/** Supports pulse generation updates (bool; read-only). */
#define KRO_ATTR_SUPPORTS_PULSE_UPDATE 0x3FF601C9u
/** Fast rearm (bool; set before use; internal). */
#define KRO_ATTR_FAST_REARM 0x3FF60499u
/** Configuration delay (uint32, ms; set before use; internal). */
#define KRO_ATTR_CONFIG_DELAY 0x3FF60530u
/** Trigger generator rearm source (uint32; set before use; internal). */
#define KRO_ATTR_TRIG_GEN_REARM_SOURCE 0x3FF60535u
/** Acquisition state machine gate source (uint32; set before use; internal). */
#define KRO_ATTR_ASM_GATE_SOURCE 0x3FF60536u
/** Frame rate internal (double, frames/s; set any time; internal). */
#define KRO_ATTR_FRAME_RATE_INTERNAL 0x3FF60575u

/* ---- Lighting ---- */

/** Lighting mode (uint32; set any time). */
#define KRO_ATTR_LIGHTING_MODE 0x3FF601BBu
#define     KRO_LIGHTING_OFF        0u
#define     KRO_LIGHTING_CONTINUOUS 1u
#define     KRO_LIGHTING_STROBED    2u
/** Lighting current (double, mA; set any time). */
#define KRO_ATTR_LIGHTING_CURRENT 0x3FF601BCu
#define     KRO_LIGHTING_CURRENT_AUTOMATIC (-1.0) /* follow the desired current; not on a configured session */
/** Desired lighting current (double, mA; set any time). */
#define KRO_ATTR_LIGHTING_DESIRED_CURRENT 0x3FF6056Cu
/** Minimum lighting current (double, mA; read-only). */
#define KRO_ATTR_LIGHTING_MIN_CURRENT 0x3FF6057Cu
/** Maximum lighting current (double, mA; read-only). */
#define KRO_ATTR_LIGHTING_MAX_CURRENT 0x3FF601BDu
/** Lighting external strobe 5V enable (uint32; set any time). */
#define KRO_ATTR_LIGHTING_EXT_STROBE_5V_TTL 0x3FF601BEu
/** Lighting external strobe 24V enable (uint32; set any time). */
#define KRO_ATTR_LIGHTING_EXT_STROBE_24V 0x3FF601BFu
#define     KRO_STROBE_OFF     0u
#define     KRO_STROBE_RISING  1u
#define     KRO_STROBE_FALLING 2u /* the 5V output only */
/** Continuous lighting current limit (double, mA; set while idle). */
#define KRO_ATTR_LIGHTING_CURRENT_LIMIT_CONTINUOUS 0x3FF60569u
/** Strobed lighting current limit (double, mA; set while idle). */
#define KRO_ATTR_LIGHTING_CURRENT_LIMIT_STROBED 0x3FF6056Au
/** Absolute maximum continuous lighting current (double, mA; read-only). */
#define KRO_ATTR_LIGHTING_ABS_MAX_CONTINUOUS_CURRENT 0x3FF6056Du
/** Absolute maximum strobed lighting current (double, mA; read-only). */
#define KRO_ATTR_LIGHTING_ABS_MAX_STROBED_CURRENT 0x3FF6056Eu
/** Lighting rampup delay (double, ms; set while idle). */
#define KRO_ATTR_LIGHTING_RAMPUP_DELAY 0x3FF6056Fu
/** Maximum strobed lighting duty cycle (double, percent; set while idle). */
#define KRO_ATTR_LIGHTING_MAX_STROBE_DUTY_CYCLE 0x3FF60579u
/** Maximum strobed lighting duration (double, ms; set while idle). */
#define KRO_ATTR_LIGHTING_MAX_STROBE_DURATION 0x3FF6057Au
/** Lighting head (string; set while idle).
 *  "Other" selects a head whose limits the application sets; it reads back as empty. */
#define KRO_ATTR_LIGHTING_HEAD 0x3FF6057Bu
/** The camera's highest strobe duty cycle at maximum current (double, percent; read-only). */
#define KRO_ATTR_LIGHTING_ABS_MAX_STROBE_DUTY_CYCLE_AT_MAX_CURRENT 0x3FF6057Eu
/** Lighting current coercion (uint32; read-only). */
#define KRO_ATTR_LIGHTING_CURRENT_COERCION 0x3FF6057Fu
#define     KRO_COERCION_NONE            0u
#define     KRO_COERCION_HARDWARE        1u /* the camera cannot drive more */
#define     KRO_COERCION_DUTY_CYCLE      2u /* strobes come too often for the head */
#define     KRO_COERCION_STROBE_DURATION 3u /* strobes last too long for the head */
#define     KRO_COERCION_HEAD            4u /* the head's own limit */

/* ---- Acquisition window and region of interest ---- */

/** Acquisition window left offset (uint32, pixels; set while idle). */
#define KRO_ATTR_ACQWINDOW_LEFT_USER_ONLY 0x3FF60068u
/** Acquisition window top offset (uint32, pixels; set while idle). */
#define KRO_ATTR_ACQWINDOW_TOP_USER_ONLY 0x3FF60069u
/** Acquisition window width (uint32, pixels; set while idle). */
#define KRO_ATTR_ACQWINDOW_WIDTH 0x3FF6006Au
/** Acquisition window height (uint32, pixels; set while idle). */
#define KRO_ATTR_ACQWINDOW_HEIGHT 0x3FF6006Bu
/** Region of interest left offset (uint32, pixels; set while idle).
 *  A configured session accepts a change of the region or the window, and ignores it. */
#define KRO_ATTR_ROI_LEFT 0x3FF601A4u
/** Region of interest top offset (uint32, pixels; set while idle). */
#define KRO_ATTR_ROI_TOP 0x3FF601A5u
/** Region of interest width (uint32, pixels; set while idle). */
#define KRO_ATTR_ROI_WIDTH 0x3FF601A6u
/** Region of interest height (uint32, pixels; set while idle). */
#define KRO_ATTR_ROI_HEIGHT 0x3FF601A7u
/** Horizontal scaling factor (uint32; set while idle). */
#define KRO_ATTR_HSCALE 0x3FF60072u
/** Vertical scaling factor (uint32; set while idle). */
#define KRO_ATTR_VSCALE 0x3FF60073u
/** Region of interest coerced left offset (uint32, pixels; set while idle).
 *  Setting a coerced side fits the whole region to what the camera can deliver. */
#define KRO_ATTR_ROI_LEFT_COERCED 0x3FF6006Cu
/** Region of interest coerced top offset (uint32, pixels; set while idle). */
#define KRO_ATTR_ROI_TOP_COERCED 0x3FF6006Du
/** Region of interest coerced width (uint32, pixels; set while idle). */
#define KRO_ATTR_ROI_WIDTH_COERCED 0x3FF6006Eu
/** Region of interest coerced height (uint32, pixels; set while idle). */
#define KRO_ATTR_ROI_HEIGHT_COERCED 0x3FF6006Fu
/** Maximum image rectangle before aspect ratio (rectangle, pixels; set before use; internal). */
#define KRO_ATTR_MAX_IMAGE_PRE_ASPECT_RATIO 0x3FF601CAu
/** Maximum image rectangle (rectangle, pixels; set before use; internal). */
#define KRO_ATTR_MAX_IMAGE_RECT 0x3FF6042Eu
/** Acquisition window rectangle (rectangle, pixels; set while idle; internal). */
#define KRO_ATTR_ACQWINDOW_RECT 0x3FF60431u
/** User rectangle (rectangle, pixels; set while idle; internal). */
#define KRO_ATTR_USER_RECT 0x3FF60430u
/** Sync rectangle (rectangle, pixels; read-only; internal). */
#define KRO_ATTR_SYNC_RECT 0x3FF6042Fu
/** Horizontal and vertical sync scaling (uint32; set before use; internal). */
#define KRO_ATTR_HVSCALE 0x3FF604BFu
/** Region of interest compatibility mode (bool; set while idle; internal). */
#define KRO_ATTR_ROI_COMPATIBILITY_MODE 0x3FF60502u
/** Region of interest compatibility fit larger (bool; set while idle; internal). */
#define KRO_ATTR_ROI_COMPATIBILITY_FIT_LARGER 0x3FF60503u
/** Region of interest compatibility offsets first (bool; set while idle; internal). */
#define KRO_ATTR_ROI_COMPATIBILITY_OFFSETS_FIRST 0x3FF60504u
/** Counter rectangle left alignment (uint32, pixels; read-only; internal). */
#define KRO_ATTR_COUNTER_RECT_LEFT_ALIGNMENT 0x3FF60580u
/** Counter rectangle width alignment (uint32, pixels; read-only; internal). */
#define KRO_ATTR_COUNTER_RECT_WIDTH_ALIGNMENT 0x3FF60509u
/** Counter rectangle minimum width (uint32, pixels; read-only; internal). */
#define KRO_ATTR_MIN_COUNTER_RECT_WIDTH 0x3FF6050Au
/** User rectangle internal (rectangle, pixels; set while idle; internal). */
#define KRO_ATTR_USER_RECT_INTERNAL 0x3FF60534u

/* ---- Pixel format and rows ---- */

/** Bits per pixel (uint32, bits; set before use). */
#define KRO_ATTR_BITSPERPIXEL 0x3FF60066u
/** Bytes per pixel (uint32, bytes; read-only). */
#define KRO_ATTR_BYTESPERPIXEL 0x3FF60067u
/** Row bytes (uint32, bytes; set while idle). */
#define KRO_ATTR_ROWBYTES 0x3FF60078u
/** Lumetra mode (uint32; set while idle). */
#define KRO_ATTR_COLOR_MODE 0x3FF600ADu
/** Color image representation (uint32; set while idle). */
#define KRO_ATTR_COLOR_IMAGE_REP 0x3FF600AEu
/** Row pixels alignment (uint32; set while idle). */
#define KRO_ATTR_ROWPIXELS_ALIGNMENT 0x3FF601C7u
/** Row pixels suggested alignment (uint32; read-only). */
#define KRO_ATTR_ROWPIXELS_SUGGESTED_ALIGNMENT 0x3FF601C8u
/** Row pixels (uint32, pixels; set while idle).
 *  Follows the region's width until it is set; 0xFFFFFFFF makes it follow again. */
#define KRO_ATTR_ROWPIXELS 0x3FF600C1u
/** Image type (uint32; read-only). */
#define KRO_ATTR_IMAGE_TYPE 0x3FF600D8u
#define     KRO_IMAGE_U8    0u
#define     KRO_IMAGE_I16   1u
#define     KRO_IMAGE_RGB32 4u
#define     KRO_IMAGE_HSL32 5u
#define     KRO_IMAGE_RGB64 6u
#define     KRO_IMAGE_U16   7u
/** Unsigned 16-bit image (bool; set while idle). */
#define KRO_ATTR_UNSIGNED_16BIT_IMAGE 0x3FF601C5u
/** Row pixels internal (uint32, pixels; set while idle; internal). */
#define KRO_ATTR_ROWPIXELS_INTERNAL 0x3FF60466u
/** Front end bits per component (uint32, bits; set before use; internal). */
#define KRO_ATTR_FRONT_END_BITS_PER_COMPONENT 0x3FF60423u
/** Bits per component (uint32, bits; set before use; internal). */
#define KRO_ATTR_BITS_PER_COMPONENT 0x3FF60424u
/** Number of components (uint32; set while idle; internal). */
#define KRO_ATTR_NUM_COMPONENTS 0x3FF60425u
/** Number of phantom components (uint32; set while idle; internal). */
#define KRO_ATTR_PHANTOM_COMPONENTS 0x3FF60490u
/** Bits per pixel internal (uint32, bits; set while idle; internal). */
#define KRO_ATTR_BITS_PER_PIXEL_INTERNAL 0x3FF60428u
/** Color representation (uint32; set while idle; internal). */
#define KRO_ATTR_COLOR_REP 0x3FF604EFu
/** DMA transfer size alignment (uint32, bytes; read-only; internal). */
#define KRO_ATTR_DMA_TRANSFER_SIZE_ALIGNMENT 0x3FF6050Bu

/* ---- Look-up table ---- */

/** Lookup table type (uint32; set while idle). */
#define KRO_ATTR_LUT 0x3FF6000Bu
#define     KRO_LUT_NORMAL         0u
#define     KRO_LUT_INVERSE        1u
#define     KRO_LUT_BINARY         4u /* by the two thresholds */
#define     KRO_LUT_INVERSE_BINARY 5u
#define     KRO_LUT_USER           6u /* not on the smart camera */
/** Lookup table low binary threshold (uint32; set while idle). */
#define KRO_ATTR_BIN_THRESHOLD_LOW 0x3FF600C5u
/** Lookup table high binary threshold (uint32; set while idle). */
#define KRO_ATTR_BIN_THRESHOLD_HIGH 0x3FF600C6u
/** Number of lookup table chips (uint32; read-only; internal). */
#define KRO_ATTR_NUM_LUT_CHIPS 0x3FF6043Bu
/** Number of lookup table bits (uint32, bits; read-only; internal). */
#define KRO_ATTR_NUM_LUT_BITS 0x3FF6043Cu

/* ---- Acquisition status ---- */

/** Acquisition in progress (bool; read-only). */
#define KRO_ATTR_ACQ_IN_PROGRESS 0x3FF60074u
/** Frame count (uint32; read-only, once started). */
#define KRO_ATTR_FRAME_COUNT 0x3FF60076u
/** Last valid buffer (uint32; read-only, once started). */
#define KRO_ATTR_LAST_VALID_BUFFER 0x3FF60077u
/** Lost frames (uint32; read-only). */
#define KRO_ATTR_LOST_FRAMES 0x3FF60088u
/** Last valid frame (uint32; read-only, once started). */
#define KRO_ATTR_LAST_VALID_FRAME 0x3FF600BAu
/** Last acquired buffer number (uint32; read-only, once started). */
#define KRO_ATTR_LAST_ACQUIRED_BUFFER_NUM 0x3FF6011Eu
/** Last acquired buffer index (uint32; read-only, once started). */
#define KRO_ATTR_LAST_ACQUIRED_BUFFER_INDEX 0x3FF6011Fu
/** Last transferred buffer number (uint32; read-only, once started). */
#define KRO_ATTR_LAST_TRANSFERRED_BUFFER_NUM 0x3FF60120u
/** Last transferred buffer index (uint32; read-only, once started). */
#define KRO_ATTR_LAST_TRANSFERRED_BUFFER_INDEX 0x3FF60121u

/* ---- Buffers and memory ---- */

/** Has onboard memory (bool; set before use). */
#define KRO_ATTR_HASRAM 0x3FF60004u
/** Onboard memory size (uint32, bytes; set before use). */
#define KRO_ATTR_RAMSIZE 0x3FF60005u
/** Memory locked (bool; read-only). */
#define KRO_ATTR_MEM_LOCKED 0x3FF60065u
/** Free buffers (uint32; read-only). */
#define KRO_ATTR_FREE_BUFFERS 0x3FF60071u
/** Current buffer list (uint32; read-only). */
#define KRO_ATTR_CURRENT_BUFLIST 0x3FF6007Cu
/** Buffer X offset (uint32, pixels; set while idle). */
#define KRO_ATTR_XOFF_BUFFER 0x3FF60083u
/** Buffer Y offset (uint32, pixels; set while idle). */
#define KRO_ATTR_YOFF_BUFFER 0x3FF60084u
/** Number of buffers (uint32; read-only). */
#define KRO_ATTR_NUM_BUFFERS 0x3FF60085u
/** Acquire to system memory (bool; set while idle). */
#define KRO_ATTR_ACQUIRE_TO_SYSTEM_MEMORY 0x3FF6011Bu
/** Onboard holding buffer pointer (address; set while idle). */
#define KRO_ATTR_ONBOARD_HOLDING_BUFFER_PTR 0x3FF6011Cu
/** Extended memory allocation (bool; set while idle). */
#define KRO_ATTR_EXTENDED_MEMORY_ALLOCATION 0x3FF60550u
/** Skip on extract (bool; set while idle). */
#define KRO_ATTR_SKIP_ON_EXTRACT 0x3FF60583u
/** Disable DSP prefetching (bool; set while idle). */
#define KRO_ATTR_DISABLE_DSP_PREFETCHING 0x3FF60584u
/** Transfer count size (uint32, bytes; set while idle). */
#define KRO_ATTR_TRANSFER_COUNT_SIZE 0x3FF60588u
/** Copy to physical memory (bool; set while idle; internal). */
#define KRO_ATTR_COPY_TO_PHYS 0x3FF6041Au
/** Maximum buffer list iterations (uint32; set while idle; internal). */
#define KRO_ATTR_MAX_BUF_LIST_ITER 0x3FF604DDu
/** Grab buffer pointer (address; set any time; internal). */
#define KRO_ATTR_GRAB_BUFFER 0x3FF60505u
/** Grab buffer size (uint32, bytes; set any time; internal). */
#define KRO_ATTR_GRAB_BUFFER_SIZE 0x3FF60506u
/** Snap buffer pointer (address; set any time; internal). */
#define KRO_ATTR_SNAP_BUFFER 0x3FF60507u
/** Snap buffer size (uint32, bytes; set any time; internal). */
#define KRO_ATTR_SNAP_BUFFER_SIZE 0x3FF60508u
/** Maximum skip count (uint32; read-only; internal). */
#define KRO_ATTR_MAX_SKIP_COUNT 0x3FF60531u
/** Page lock with kernel address (bool; set while idle; internal). */
#define KRO_ATTR_PAGE_LOCK_WITH_KERNEL_ADDR 0x3FF60539u
/** Maximum number of buffers (uint32; read-only; internal). */
#define KRO_ATTR_MAX_NUM_BUFFERS 0x3FF6053Au

/* ---- Encoder ---- */

/** Encoder enable (bool; set any time). */
#define KRO_ATTR_ENCODER_ENABLE 0x3FF60553u
/** Encoder phase A polarity (uint32; set any time). */
#define KRO_ATTR_ENCODER_PHASE_A_POLARITY 0x3FF601AFu
/** Encoder phase B polarity (uint32; set any time). */
#define KRO_ATTR_ENCODER_PHASE_B_POLARITY 0x3FF601B0u
#define     KRO_ENCODER_ACTIVE_HIGH 0u
#define     KRO_ENCODER_ACTIVE_LOW  1u
/** Encoder filter (bool; set any time). */
#define KRO_ATTR_ENCODER_FILTER 0x3FF601B1u
/** Encoder divide factor (uint32; set any time). */
#define KRO_ATTR_ENCODER_DIVIDE_FACTOR 0x3FF601B2u
/** Encoder position (uint64, counts; read-only).
 *  Reading it enables the encoder. */
#define KRO_ATTR_ENCODER_POSITION 0x3FF601B3u
/** Encoder counting mode (uint32; set any time). */
#define KRO_ATTR_ENCODER_COUNTING_MODE 0x3FF60554u
/** Encoder position U32 (uint32, counts; read-only; internal). */
#define KRO_ATTR_ENCODER_POSITION_AS_U32 0x3FF60556u

/* ---- Video signal and fields ---- */

/** Frame or field mode (uint32; set while idle). */
#define KRO_ATTR_FRAME_FIELD_USER_ONLY 0x3FF60007u
#define     KRO_FIELD_MODE 0u
#define     KRO_FRAME_MODE 1u
/** Linescan camera (bool; set before use). */
#define KRO_ATTR_LINESCAN 0x3FF6000Cu
/** Acquire field (uint32; set while idle). */
#define KRO_ATTR_ACQUIRE_FIELD 0x3FF600C2u
#define     KRO_FIELD_EVEN 0u
#define     KRO_FIELD_ODD  1u
#define     KRO_FIELD_NEXT 2u /* the only one that the smart camera takes */
/** Pixel clock detection (bool; set while idle). */
#define KRO_ATTR_PCLK_DETECT 0x3FF600C3u
/** Interlaced camera (bool; set while idle; internal). */
#define KRO_ATTR_INTERLACED 0x3FF6040Cu
/** Delayed horizontal sync internal (bool; read-only; internal). */
#define KRO_ATTR_DELAYED_LVAL_INTERNAL 0x3FF6045Du
/** Delayed vertical sync internal (bool; read-only; internal). */
#define KRO_ATTR_DELAYED_FVAL_INTERNAL 0x3FF6045Eu
/** Pixel clock polarity (bool; set before use; internal). */
#define KRO_ATTR_HIGH_TRUE_PCLK 0x3FF604A9u
/** Line valid polarity (bool; set before use; internal). */
#define KRO_ATTR_HIGH_TRUE_LVAL 0x3FF60524u
/** Frame valid polarity (bool; set before use; internal). */
#define KRO_ATTR_HIGH_TRUE_FVAL 0x3FF60525u
/** Video detection (bool; read-only; internal). */
#define KRO_ATTR_DETECT_VIDEO 0x3FF601A3u
/** Interlaced capable (bool; set before use; internal). */
#define KRO_ATTR_INTERLACED_CAPABLE 0x3FF604F2u
/** Frame or field mode internal (uint32; set while idle; internal). */
#define KRO_ATTR_FRAME_FIELD_INTERNAL 0x3FF604FBu
/** Test image type (uint32; set while idle; internal). */
#define KRO_ATTR_TEST_IMAGE_TYPE 0x3FF60514u
/** Test image frame blanking (uint32; set while idle; internal). */
#define KRO_ATTR_TEST_IMAGE_FRAME_BLANKING 0x3FF60515u
/** Test image line blanking (uint32; set while idle; internal). */
#define KRO_ATTR_TEST_IMAGE_LINE_BLANKING 0x3FF60516u

/* ---- Taps and data lines ---- */

/** Dataline mapping (uint32[64]; set while idle). */
#define KRO_ATTR_DATALINES 0x3FF60011u
/** Number of taps (uint32; read-only). */
#define KRO_ATTR_NUM_TAPS 0x3FF60501u
/** Tap configuration type (uint32; set before use; internal). */
#define KRO_ATTR_TAP_DEMYSTIFY_TYPE 0x3FF60429u
/** Tap 0 valid rectangle (rectangle, pixels; set before use; internal). */
#define KRO_ATTR_TAP_0_VALID_RECT 0x3FF60432u
/** Tap 1 valid rectangle (rectangle, pixels; set before use; internal). */
#define KRO_ATTR_TAP_1_VALID_RECT 0x3FF60433u
/** Tap 2 valid rectangle (rectangle, pixels; set before use; internal). */
#define KRO_ATTR_TAP_2_VALID_RECT 0x3FF60434u
/** Tap 3 valid rectangle (rectangle, pixels; set before use; internal). */
#define KRO_ATTR_TAP_3_VALID_RECT 0x3FF60435u
/** Tap 4 valid rectangle (rectangle, pixels; set before use; internal). */
#define KRO_ATTR_TAP_4_VALID_RECT 0x3FF6053Eu
/** Tap 5 valid rectangle (rectangle, pixels; set before use; internal). */
#define KRO_ATTR_TAP_5_VALID_RECT 0x3FF6053Fu
/** Tap 6 valid rectangle (rectangle, pixels; set before use; internal). */
#define KRO_ATTR_TAP_6_VALID_RECT 0x3FF60540u
/** Tap 7 valid rectangle (rectangle, pixels; set before use; internal). */
#define KRO_ATTR_TAP_7_VALID_RECT 0x3FF60541u
/** Tap 0 direction (uint32; set before use; internal). */
#define KRO_ATTR_TAP_0_DIRECTION 0x3FF60437u
/** Tap 1 direction (uint32; set before use; internal). */
#define KRO_ATTR_TAP_1_DIRECTION 0x3FF60438u
/** Tap 2 direction (uint32; set before use; internal). */
#define KRO_ATTR_TAP_2_DIRECTION 0x3FF60439u
/** Tap 3 direction (uint32; set before use; internal). */
#define KRO_ATTR_TAP_3_DIRECTION 0x3FF6043Au
/** Tap 4 direction (uint32; set before use; internal). */
#define KRO_ATTR_TAP_4_DIRECTION 0x3FF60542u
/** Tap 5 direction (uint32; set before use; internal). */
#define KRO_ATTR_TAP_5_DIRECTION 0x3FF60543u
/** Tap 6 direction (uint32; set before use; internal). */
#define KRO_ATTR_TAP_6_DIRECTION 0x3FF60544u
/** Tap 7 direction (uint32; set before use; internal). */
#define KRO_ATTR_TAP_7_DIRECTION 0x3FF60545u
/** Tap 0 data lanes (uint32; set before use; internal). */
#define KRO_ATTR_TAP_0_DATALANES 0x3FF6046Eu
/** Tap 1 data lanes (uint32; set before use; internal). */
#define KRO_ATTR_TAP_1_DATALANES 0x3FF6046Fu
/** Tap 2 data lanes (uint32; set before use; internal). */
#define KRO_ATTR_TAP_2_DATALANES 0x3FF60470u
/** Tap 3 data lanes (uint32; set before use; internal). */
#define KRO_ATTR_TAP_3_DATALANES 0x3FF60471u
/** Tap 4 data lanes (uint32; set before use; internal). */
#define KRO_ATTR_TAP_4_DATALANES 0x3FF60546u
/** Tap 5 data lanes (uint32; set before use; internal). */
#define KRO_ATTR_TAP_5_DATALANES 0x3FF60547u
/** Tap 6 data lanes (uint32; set before use; internal). */
#define KRO_ATTR_TAP_6_DATALANES 0x3FF60548u
/** Tap 7 data lanes (uint32; set before use; internal). */
#define KRO_ATTR_TAP_7_DATALANES 0x3FF60549u
/** Tap 0 first data lane (uint32; set before use; internal). */
#define KRO_ATTR_TAP_0_FIRST_DATALANE 0x3FF604F4u
/** Tap 1 first data lane (uint32; set before use; internal). */
#define KRO_ATTR_TAP_1_FIRST_DATALANE 0x3FF604F5u
/** Tap 2 first data lane (uint32; set before use; internal). */
#define KRO_ATTR_TAP_2_FIRST_DATALANE 0x3FF604F6u
/** Tap 3 first data lane (uint32; set before use; internal). */
#define KRO_ATTR_TAP_3_FIRST_DATALANE 0x3FF604F7u
/** Tap 4 first data lane (uint32; set before use; internal). */
#define KRO_ATTR_TAP_4_FIRST_DATALANE 0x3FF6054Au
/** Tap 5 first data lane (uint32; set before use; internal). */
#define KRO_ATTR_TAP_5_FIRST_DATALANE 0x3FF6054Bu
/** Tap 6 first data lane (uint32; set before use; internal). */
#define KRO_ATTR_TAP_6_FIRST_DATALANE 0x3FF6054Cu
/** Tap 7 first data lane (uint32; set before use; internal). */
#define KRO_ATTR_TAP_7_FIRST_DATALANE 0x3FF6054Du
/** Number of camera taps (uint32; set before use; internal). */
#define KRO_ATTR_NUM_CAMERA_TAPS 0x3FF6050Cu
/** Number of camera X zones (uint32; set before use; internal). */
#define KRO_ATTR_NUM_CAMERA_X_ZONES 0x3FF6050Du
/** Number of camera taps per X zone (uint32; set before use; internal). */
#define KRO_ATTR_NUM_CAMERA_TAPS_PER_X_ZONE 0x3FF6050Eu
/** Number of Y zones (uint32; set before use; internal). */
#define KRO_ATTR_NUM_CAMERA_Y_ZONES 0x3FF6050Fu
/** Number of camera taps per Y zone (uint32; set before use; internal). */
#define KRO_ATTR_NUM_CAMERA_TAPS_PER_Y_ZONE 0x3FF60510u
/** Need Y chip (bool; set before use; internal). */
#define KRO_ATTR_NEED_Y_CHIP 0x3FF60511u
/** Need Z chip (bool; set before use; internal). */
#define KRO_ATTR_NEED_Z_CHIP 0x3FF60512u
/** X zone pixel extractor (uint32; set before use; internal). */
#define KRO_ATTR_X_ZONE_PIXEL_EXTRACTOR 0x3FF60527u
/** Y zone pixel extractor (uint32; set before use; internal). */
#define KRO_ATTR_Y_ZONE_PIXEL_EXTRACTOR 0x3FF60528u
/** Number of time slots (uint32; set before use; internal). */
#define KRO_ATTR_NUM_TIME_SLOTS 0x3FF60529u

/* ---- Camera and port ---- */

/** Channel (uint32; set while idle). */
#define KRO_ATTR_CHANNEL 0x3FF60006u
/** Current port number (uint32; read-only). */
#define KRO_ATTR_CURRENT_PORT_NUM 0x3FF601AEu
/** Camera type (uint32; set before use; internal). */
#define KRO_ATTR_CAMERATYPE 0x3FF603E8u
/** Number of channels (uint32; read-only; internal). */
#define KRO_ATTR_NUM_CHANNELS 0x3FF6046Bu
/** Has serial port (bool; read-only; internal). */
#define KRO_ATTR_HAS_SERIAL_PORT 0x3FF604BDu
/** Channel 0 camera file (string; set before use; internal). */
#define KRO_ATTR_CH0_CAMERA_FILE 0x3FF604C3u
/** Channel 1 camera file (string; set before use; internal). */
#define KRO_ATTR_CH1_CAMERA_FILE 0x3FF604C4u
/** Channel 2 camera file (string; set before use; internal). */
#define KRO_ATTR_CH2_CAMERA_FILE 0x3FF604C5u
/** Channel 3 camera file (string; set before use; internal). */
#define KRO_ATTR_CH3_CAMERA_FILE 0x3FF604C6u
/** Camera manufacturer (string; set before use; internal). */
#define KRO_ATTR_CAMERA_MANUFACTURER 0x3FF604DEu
/** Camera model (string; set before use; internal). */
#define KRO_ATTR_CAMERA_MODEL 0x3FF604DFu
/** Camera file creation date (string; set before use; internal). */
#define KRO_ATTR_CAMERA_FILE_CREATION_DATE 0x3FF604E0u
/** Interface ID (uint32; read-only; internal). */
#define KRO_ATTR_INTERFACE_ID 0x3FF603ECu

/* ---- Fallbacks, one per value type: they answer for unknown ids, always with an error ---- */

#define KRO_ATTR_INVALID_U32              0x3FF60421u /* uint32 */
#define KRO_ATTR_INVALID_U64              0x3FF60555u /* uint64 */
#define KRO_ATTR_INVALID_DBL              0x3FF60422u /* double */
#define KRO_ATTR_INVALID_RECT             0x3FF60436u /* rectangle */
#define KRO_ATTR_INVALID_STRING           0x3FF6046Du /* string */
#define KRO_ATTR_INVALID_MAXLINESVECTOR   0x3FF60551u /* uint32[64] */
#define KRO_ATTR_INVALID_PGWAVEFORMVECTOR 0x3FF60552u /* uint32[32] */
#define KRO_ATTR_INVALID_BOOL32           0x3FF60587u /* bool */

/* ---- Attributes of other boards of the family, which the smart camera does not have ---- */

#define KRO_ATTR_NUM_KOLB_IN_USE                  0x3FF60014u /* uint32 */
#define KRO_ATTR_CALIBRATION_DATE_FD              0x3FF600D6u /* uint32 */
#define KRO_ATTR_CALIBRATION_DATE                 0x3FF600D7u /* uint32 */
#define KRO_ATTR_EXT_TRIG_STATE                   0x3FF60469u /* uint32 */
#define KRO_ATTR_KOLB_TRIG_STATE                  0x3FF6046Au /* uint32 */
#define KRO_ATTR_TRIGGER0_DIFFERENTIAL            0x3FF6049Au /* bool */
#define KRO_ATTR_TRIGGER1_DIFFERENTIAL            0x3FF6049Bu /* bool */
#define KRO_ATTR_TRIGGER2_DIFFERENTIAL            0x3FF6049Cu /* bool */
#define KRO_ATTR_TRIGGER3_DIFFERENTIAL            0x3FF6049Du /* bool */
#define KRO_ATTR_PXI_CHASSIS_NUMBER               0x3FF604EDu /* uint32 */
#define KRO_ATTR_PXI_SLOT_NUMBER                  0x3FF604EEu /* uint32 */
#define KRO_ATTR_LVDS_SUPPORTED                   0x3FF603F4u /* bool */
#define KRO_ATTR_ACQUISITION_BITSTREAM            0x3FF60522u /* string */
#define KRO_ATTR_ACQUISITION_BITSTREAM_COMPRESSED 0x3FF60523u /* bool */
#define KRO_ATTR_EXT_TRIG_LINE_FILTER             0x3FF601ABu /* bool */
#define KRO_ATTR_KOLB_LINE_FILTER                 0x3FF601ACu /* bool */
#define KRO_ATTR_MAX_PCIE_LANE_WIDTH              0x3FF6052Eu /* uint32 */
#define KRO_ATTR_CUR_PCIE_LANE_WIDTH              0x3FF6052Fu /* uint32 */
#define KRO_ATTR_MASTER_CLOCK                     0x3FF603F3u /* double */
#define KRO_ATTR_THIRD_GEN_FPGA_TEMP              0x3FF6052Bu /* double */
#define KRO_ATTR_POLLEK_TEMP                      0x3FF6052Cu /* double */

/* ---- Attributes of those boards' acquisition units; camera files may name them ---- */

#define KRO_ATTR_GAIN                            0x3FF6000Du /* uint32 */
#define KRO_ATTR_GAIN_VOLTAGE                    0x3FF604C1u /* double */
#define KRO_ATTR_CHROMA_FILTER                   0x3FF6000Eu /* uint32 */
#define KRO_ATTR_WHITE_REF                       0x3FF6000Fu /* uint32 */
#define KRO_ATTR_BLACK_REF                       0x3FF60010u /* uint32 */
#define KRO_ATTR_LINE_COUNT                      0x3FF60070u /* uint32 */
#define KRO_ATTR_START_FIELD                     0x3FF60075u /* uint32 */
#define KRO_ATTR_CALLBACK                        0x3FF6007Bu /* uint32 */
#define KRO_ATTR_TRIGGER_MODE                    0x3FF6007Eu /* uint32 */
#define KRO_ATTR_INVERT                          0x3FF60082u /* bool */
#define KRO_ATTR_COLOR_WHITE_REF                 0x3FF6008Fu /* uint32 */
#define KRO_ATTR_COLOR_BLACK_REF                 0x3FF60090u /* uint32 */
#define KRO_ATTR_COLOR_CLAMP_START               0x3FF60091u /* uint32 */
#define KRO_ATTR_COLOR_CLAMP_STOP                0x3FF60092u /* uint32 */
#define KRO_ATTR_COLOR_ZERO_START                0x3FF60093u /* uint32 */
#define KRO_ATTR_COLOR_ZERO_STOP                 0x3FF60094u /* uint32 */
#define KRO_ATTR_COLOR_AVG_COUNT                 0x3FF60095u /* uint32 */
#define KRO_ATTR_COLOR_SW_CHROMA_FILTER          0x3FF60096u /* bool */
#define KRO_ATTR_COLOR_NTSC_SETUP_ENABLE         0x3FF60097u /* bool */
#define KRO_ATTR_COLOR_NTSC_SETUP_VALUE          0x3FF60098u /* uint32 */
#define KRO_ATTR_COLOR_BRIGHTNESS                0x3FF60099u /* double */
#define KRO_ATTR_COLOR_CONTRAST                  0x3FF6009Au /* double */
#define KRO_ATTR_COLOR_SATURATION                0x3FF6009Bu /* double */
#define KRO_ATTR_COLOR_TINT                      0x3FF6009Cu /* double */
#define KRO_ATTR_COLOR_SW_POST_GAIN              0x3FF6009Du /* uint32 */
#define KRO_ATTR_COLOR_BURST_START               0x3FF6009Eu /* uint32 */
#define KRO_ATTR_COLOR_BURST_STOP                0x3FF6009Fu /* uint32 */
#define KRO_ATTR_COLOR_BLANK_START               0x3FF600A0u /* uint32 */
#define KRO_ATTR_COLOR_BLANK_STOP                0x3FF600A1u /* uint32 */
#define KRO_ATTR_COLOR_IMAGE_X_SHIFT             0x3FF600A2u /* uint32 */
#define KRO_ATTR_COLOR_GAIN                      0x3FF600A3u /* uint32 */
#define KRO_ATTR_COLOR_CLAMP_START_REF           0x3FF600A5u /* uint32 */
#define KRO_ATTR_COLOR_CLAMP_STOP_REF            0x3FF600A6u /* uint32 */
#define KRO_ATTR_COLOR_ZERO_START_REF            0x3FF600A7u /* uint32 */
#define KRO_ATTR_COLOR_ZERO_STOP_REF             0x3FF600A8u /* uint32 */
#define KRO_ATTR_COLOR_BURST_START_REF           0x3FF600A9u /* uint32 */
#define KRO_ATTR_COLOR_BURST_STOP_REF            0x3FF600AAu /* uint32 */
#define KRO_ATTR_COLOR_BLANK_START_REF           0x3FF600ABu /* uint32 */
#define KRO_ATTR_COLOR_BLANK_STOP_REF            0x3FF600ACu /* uint32 */
#define KRO_ATTR_GENLOCK_SWITCH_CHAN             0x3FF600AFu /* bool */
#define KRO_ATTR_RAW_ADC                         0x3FF603FCu /* uint32 */
#define KRO_ATTR_SAMSUNG_PIXEL_SAMPLE_RATE       0x3FF60472u /* uint32 */
#define KRO_ATTR_SAMSUNG_TRACKING_SPEED          0x3FF60473u /* uint32 */
#define KRO_ATTR_SAMSUNG_VERT_END_LINE9          0x3FF60474u /* bool */
#define KRO_ATTR_SAMSUNG_INPUT_SELECT            0x3FF60475u /* uint32 */
#define KRO_ATTR_SAMSUNG_VSYNC_EDGE              0x3FF60476u /* uint32 */
#define KRO_ATTR_SAMSUNG_HAV_BEGIN               0x3FF60477u /* uint32 */
#define KRO_ATTR_SAMSUNG_HAV_END                 0x3FF60478u /* uint32 */
#define KRO_ATTR_SAMSUNG_HS1_BEGIN               0x3FF60479u /* uint32 */
#define KRO_ATTR_SAMSUNG_HS1_END                 0x3FF6047Au /* uint32 */
#define KRO_ATTR_SAMSUNG_HS2_BEGIN               0x3FF6047Bu /* uint32 */
#define KRO_ATTR_SAMSUNG_HS2_END                 0x3FF6047Cu /* uint32 */
#define KRO_ATTR_SAMSUNG_IF_CHROMA               0x3FF6047Du /* uint32 */
#define KRO_ATTR_SAMSUNG_FSEC_ALWAYS             0x3FF6047Eu /* bool */
#define KRO_ATTR_SAMSUNG_LUMA_GAIN_CNTRL         0x3FF6047Fu /* uint32 */
#define KRO_ATTR_SAMSUNG_LUMA_HIGH_GAIN          0x3FF60480u /* bool */
#define KRO_ATTR_SAMSUNG_SET_CHROMA_COMB_COEF    0x3FF60481u /* uint32 */
#define KRO_ATTR_SAMSUNG_SAT_CTRL_GAIN           0x3FF60482u /* bool */
#define KRO_ATTR_SAMSUNG_PALN                    0x3FF60483u /* bool */
#define KRO_ATTR_SAMSUNG_PALM                    0x3FF60484u /* bool */
#define KRO_ATTR_SAMSUNG_ACCFRZ                  0x3FF60485u /* bool */
#define KRO_ATTR_SAMSUNG_SCHCMP                  0x3FF60486u /* uint32 */
#define KRO_ATTR_SAMSUNG_CDLY                    0x3FF60487u /* uint32 */
#define KRO_ATTR_SAMSUNG_SECAM_DETECT            0x3FF60488u /* uint32 */
#define KRO_ATTR_SAMSUNG_FSC_DETECT              0x3FF60489u /* uint32 */
#define KRO_ATTR_SAMSUNG_CHROMA_TRACK            0x3FF6048Au /* uint32 */
#define KRO_ATTR_SAMSUNG_DROP_LINES              0x3FF6048Bu /* uint32 */
#define KRO_ATTR_SAMSUNG_FIRST_SCALE             0x3FF6048Cu /* uint32 */
#define KRO_ATTR_SAMSUNG_CFTC                    0x3FF6048Du /* uint32 */
#define KRO_ATTR_SAMSUNG_CGTC                    0x3FF6048Eu /* uint32 */
#define KRO_ATTR_SAMSUNG_SET_LUMA_COMB_COEF      0x3FF6048Fu /* uint32 */
#define KRO_ATTR_SAMSUNG_CDC_TRISTATE            0x3FF604C2u /* bool */
#define KRO_ATTR_DISABLE_ANALOG_LPF              0x3FF60452u /* bool */
#define KRO_ATTR_CLAMP_START                     0x3FF600B0u /* uint32 */
#define KRO_ATTR_CLAMP_STOP                      0x3FF600B1u /* uint32 */
#define KRO_ATTR_ZERO_START                      0x3FF600B2u /* uint32 */
#define KRO_ATTR_ZERO_STOP                       0x3FF600B3u /* uint32 */
#define KRO_ATTR_COLOR_HUE_OFFS_ANGLE            0x3FF600B5u /* double */
#define KRO_ATTR_COLOR_IMAGE_X_SHIFT_REF         0x3FF600B6u /* uint32 */
#define KRO_ATTR_BLACK_REF_VOLT                  0x3FF600BCu /* double */
#define KRO_ATTR_WHITE_REF_VOLT                  0x3FF600BDu /* double */
#define KRO_ATTR_BLACK_REF_MILLIVOLT             0x3FF604CFu /* double */
#define KRO_ATTR_WHITE_REF_MILLIVOLT             0x3FF604CEu /* double */
#define KRO_ATTR_MAX_WHITE_REF_VOLTS             0x3FF604DBu /* double */
#define KRO_ATTR_COLOR_LOW_REF_VOLT              0x3FF600BEu /* double */
#define KRO_ATTR_COLOR_HIGH_REF_VOLT             0x3FF600BFu /* double */
#define KRO_ATTR_VHA_MODE                        0x3FF600C4u /* bool */
#define KRO_ATTR_VHA_OPTIMIZATION                0x3FF603F9u /* bool */
#define KRO_ATTR_COLOR_LUMA_BANDWIDTH            0x3FF600C7u /* uint32 */
#define KRO_ATTR_COLOR_CHROMA_TRAP               0x3FF600C8u /* bool */
#define KRO_ATTR_COLOR_LUMA_COMB                 0x3FF600C9u /* uint32 */
#define KRO_ATTR_COLOR_PEAKING_ENABLE            0x3FF600CAu /* bool */
#define KRO_ATTR_COLOR_PEAKING_LEVEL             0x3FF600CBu /* uint32 */
#define KRO_ATTR_COLOR_CHROMA_PROCESS            0x3FF600CCu /* uint32 */
#define KRO_ATTR_COLOR_CHROMA_BANDWIDTH          0x3FF600CDu /* uint32 */
#define KRO_ATTR_COLOR_CHROMA_COMB               0x3FF600CEu /* uint32 */
#define KRO_ATTR_COLOR_CHROMA_PHASE              0x3FF600CFu /* double */
#define KRO_ATTR_COLOR_RGB_CORING_LEVEL          0x3FF600D0u /* uint32 */
#define KRO_ATTR_COLOR_HSL_CORING_LEVEL          0x3FF600D1u /* uint32 */
#define KRO_ATTR_COLOR_HUE_REPLACE_VALUE         0x3FF600D2u /* uint32 */
#define KRO_ATTR_COLOR_GAIN_RED                  0x3FF600D3u /* double */
#define KRO_ATTR_COLOR_GAIN_GREEN                0x3FF600D4u /* double */
#define KRO_ATTR_COLOR_GAIN_BLUE                 0x3FF600D5u /* double */
#define KRO_ATTR_DYNAMIC_RANGE                   0x3FF600D9u /* double */
#define KRO_ATTR_ADC_BLACK                       0x3FF60426u /* uint32 */
#define KRO_ATTR_ADC_WHITE                       0x3FF60427u /* uint32 */
#define KRO_ATTR_SAMPLES_PER_LINE                0x3FF6043Du /* uint32 */
#define KRO_ATTR_SAMPLES_PER_LINE_REF            0x3FF604E2u /* uint32 */
#define KRO_ATTR_CSYNC_HIGH_TRUE                 0x3FF6043Eu /* bool */
#define KRO_ATTR_HVSYNC_HIGH_TRUE                0x3FF6043Fu /* bool */
#define KRO_ATTR_CLAMP_HIGH_TRUE                 0x3FF60440u /* bool */
#define KRO_ATTR_FAST_6431_CLK                   0x3FF60441u /* bool */
#define KRO_ATTR_BURST_GATE_ENABLED              0x3FF60442u /* bool */
#define KRO_ATTR_RAW_CSYNC                       0x3FF60443u /* bool */
#define KRO_ATTR_RAW_CLAMP                       0x3FF60444u /* bool */
#define KRO_ATTR_EXTERNAL_SYNCS                  0x3FF60445u /* bool */
#define KRO_ATTR_WIDE_VSYNC_BLANK                0x3FF60446u /* bool */
#define KRO_ATTR_HDELAY                          0x3FF60447u /* uint32 */
#define KRO_ATTR_HDELAY_ZERO_BASED               0x3FF604CBu /* uint32 */
#define KRO_ATTR_NOISE_GATE                      0x3FF60448u /* bool */
#define KRO_ATTR_6431_PIN3_OSC                   0x3FF60449u /* bool */
#define KRO_ATTR_VCR_MODE                        0x3FF6044Au /* bool */
#define KRO_ATTR_6431_POWERED_DOWN               0x3FF6044Bu /* bool */
#define KRO_ATTR_LOCK_SPEED                      0x3FF6044Eu /* uint32 */
#define KRO_ATTR_VGA_MODE                        0x3FF6044Fu /* bool */
#define KRO_ATTR_6431_DIVIDE_BY_4                0x3FF6044Cu /* bool */
#define KRO_ATTR_6431_FREQ_STD                   0x3FF6044Du /* uint32 */
#define KRO_ATTR_PCLK_SOURCE                     0x3FF60450u /* uint32 */
#define KRO_ATTR_LOCK_SELECT                     0x3FF60451u /* uint32 */
#define KRO_ATTR_UART_BAUD                       0x3FF60453u /* uint32 */
#define KRO_ATTR_UART_STOP_BITS                  0x3FF60454u /* uint32 */
#define KRO_ATTR_UART_DATA_BITS                  0x3FF60455u /* uint32 */
#define KRO_ATTR_UART_PARITY                     0x3FF60456u /* uint32 */
#define KRO_ATTR_UART_TEST_MODE_ENABLE           0x3FF60457u /* bool */
#define KRO_ATTR_UART_DTR_STATIC_HIGH            0x3FF60458u /* bool */
#define KRO_ATTR_UART_RTS_STATIC_HIGH            0x3FF60459u /* bool */
#define KRO_ATTR_SERIAL_DISABLED                 0x3FF60498u /* bool */
#define KRO_ATTR_SERIAL_TERM_STRING              0x3FF60150u /* string */
#define KRO_ATTR_SERIAL_NUM_BYTES_RECEIVED       0x3FF6012Cu /* uint32 */
#define KRO_ATTR_DELAYED_HSYNC                   0x3FF6045Bu /* bool */
#define KRO_ATTR_DELAYED_VSYNC                   0x3FF6045Cu /* bool */
#define KRO_ATTR_LVAL_ON_ENABLEA_INTERNAL        0x3FF6045Fu /* bool */
#define KRO_ATTR_FVAL_ENABLE_INTERNAL            0x3FF60460u /* uint32 */
#define KRO_ATTR_WRITE_ENABLE_MODE               0x3FF60461u /* uint32 */
#define KRO_ATTR_SYNC_ENABLES                    0x3FF60462u /* bool */
#define KRO_ATTR_HIGH_TRUE_ENABLEA               0x3FF604E9u /* bool */
#define KRO_ATTR_HIGH_TRUE_ENABLEB               0x3FF604EAu /* bool */
#define KRO_ATTR_HIGH_TRUE_ENABLEC               0x3FF604EBu /* bool */
#define KRO_ATTR_HIGH_TRUE_ENABLED               0x3FF604ECu /* bool */
#define KRO_ATTR_HIGH_TRUE_LVAL_SECOND_GEN       0x3FF60463u /* bool */
#define KRO_ATTR_HIGH_TRUE_FVAL_SECOND_GEN       0x3FF60464u /* bool */
#define KRO_ATTR_VROI_COUNTS_HROIS               0x3FF60465u /* bool */
#define KRO_ATTR_MCLK_DIFFERENTIAL               0x3FF604E7u /* bool */
#define KRO_ATTR_PCLK_DIFFERENTIAL               0x3FF604E6u /* bool */
#define KRO_ATTR_ENABLE_AB_DIFFERENTIAL          0x3FF604E4u /* bool */
#define KRO_ATTR_ENABLE_CD_DIFFERENTIAL          0x3FF604E5u /* bool */
#define KRO_ATTR_DATA_DIFFERENTIAL               0x3FF6046Cu /* bool */
#define KRO_ATTR_CTRL_LINES_DIFFERENTIAL         0x3FF604E8u /* bool */
#define KRO_ATTR_SYNCS_DIFFERENTIAL              0x3FF6049Eu /* bool */
#define KRO_ATTR_SYNC_OUT_DIFFERENTIAL           0x3FF6049Fu /* bool */
#define KRO_ATTR_ENABLE_SYNC_OUT                 0x3FF604A0u /* bool */
#define KRO_ATTR_TRISTATE_CTRL_LINES             0x3FF604A1u /* bool */
#define KRO_ATTR_CL_IGNORE_DVAL                  0x3FF60492u /* bool */
#define KRO_ATTR_CL_DVAL_HIGH_TRUE_SECOND_GEN    0x3FF60493u /* bool */
#define KRO_ATTR_CL_DVAL_HIGH_TRUE               0x3FF60526u /* bool */
#define KRO_ATTR_CL_TIME_MULTIPLEX               0x3FF60494u /* bool */
#define KRO_ATTR_CL_MEDIUM_CONFIGURATION         0x3FF60495u /* bool */
#define KRO_ATTR_CL_DATA_CONFIGURATION           0x3FF60496u /* uint32 */
#define KRO_ATTR_VMASK                           0x3FF60491u /* bool */
#define KRO_ATTR_NONCONT_LINE_ENABLES            0x3FF604A2u /* bool */
#define KRO_ATTR_TAP_MUX                         0x3FF604A3u /* bool */
#define KRO_ATTR_PLL_LOCK_DELAY                  0x3FF604A4u /* double */
#define KRO_ATTR_PG_MODE                         0x3FF604A5u /* uint32 */
#define KRO_ATTR_PG_SOURCE                       0x3FF604A6u /* uint32 */
#define KRO_ATTR_PG_GATE                         0x3FF604A7u /* uint32 */
#define KRO_ATTR_PG_GATE_POLARITY                0x3FF604A8u /* uint32 */
#define KRO_ATTR_PG_GATE_SKIP_COUNT              0x3FF604BAu /* uint32 */
#define KRO_ATTR_PG_LINE0_WAVEFORM               0x3FF604AAu /* uint32[32] */
#define KRO_ATTR_PG_LINE1_WAVEFORM               0x3FF604ABu /* uint32[32] */
#define KRO_ATTR_PG_LINE2_WAVEFORM               0x3FF604ACu /* uint32[32] */
#define KRO_ATTR_PG_LINE3_WAVEFORM               0x3FF604ADu /* uint32[32] */
#define KRO_ATTR_PG_LINE4_WAVEFORM               0x3FF604AEu /* uint32[32] */
#define KRO_ATTR_PG_LINE5_WAVEFORM               0x3FF604AFu /* uint32[32] */
#define KRO_ATTR_PG_LINE6_WAVEFORM               0x3FF604B0u /* uint32[32] */
#define KRO_ATTR_PG_LINE7_WAVEFORM               0x3FF604B1u /* uint32[32] */
#define KRO_ATTR_PG_LINE0_INITIAL_STATE          0x3FF604B2u /* uint32 */
#define KRO_ATTR_PG_LINE1_INITIAL_STATE          0x3FF604B3u /* uint32 */
#define KRO_ATTR_PG_LINE2_INITIAL_STATE          0x3FF604B4u /* uint32 */
#define KRO_ATTR_PG_LINE3_INITIAL_STATE          0x3FF604B5u /* uint32 */
#define KRO_ATTR_PG_LINE4_INITIAL_STATE          0x3FF604B6u /* uint32 */
#define KRO_ATTR_PG_LINE5_INITIAL_STATE          0x3FF604B7u /* uint32 */
#define KRO_ATTR_PG_LINE6_INITIAL_STATE          0x3FF604B8u /* uint32 */
#define KRO_ATTR_PG_LINE7_INITIAL_STATE          0x3FF604B9u /* uint32 */
#define KRO_ATTR_PG_LINE0_IDLE_STATE             0x3FF60557u /* uint32 */
#define KRO_ATTR_PG_LINE1_IDLE_STATE             0x3FF60558u /* uint32 */
#define KRO_ATTR_PG_LINE2_IDLE_STATE             0x3FF60559u /* uint32 */
#define KRO_ATTR_PG_LINE3_IDLE_STATE             0x3FF6055Au /* uint32 */
#define KRO_ATTR_PG_LINE4_IDLE_STATE             0x3FF6055Bu /* uint32 */
#define KRO_ATTR_PG_LINE5_IDLE_STATE             0x3FF6055Cu /* uint32 */
#define KRO_ATTR_PG_LINE6_IDLE_STATE             0x3FF6055Du /* uint32 */
#define KRO_ATTR_PG_LINE7_IDLE_STATE             0x3FF6055Eu /* uint32 */
#define KRO_ATTR_CAPTURE_FOLLOWS_PG              0x3FF604BCu /* bool */
#define KRO_ATTR_CAMERA_CTRL_0_SOURCE_TYPE       0x3FF60519u /* uint32 */
#define KRO_ATTR_CAMERA_CTRL_1_SOURCE_TYPE       0x3FF6051Au /* uint32 */
#define KRO_ATTR_CAMERA_CTRL_2_SOURCE_TYPE       0x3FF6051Bu /* uint32 */
#define KRO_ATTR_CAMERA_CTRL_3_SOURCE_TYPE       0x3FF6051Cu /* uint32 */
#define KRO_ATTR_CAMERA_CTRL_0_SOURCE_IDENTIFIER 0x3FF6051Du /* uint32 */
#define KRO_ATTR_CAMERA_CTRL_1_SOURCE_IDENTIFIER 0x3FF6051Eu /* uint32 */
#define KRO_ATTR_CAMERA_CTRL_2_SOURCE_IDENTIFIER 0x3FF6051Fu /* uint32 */
#define KRO_ATTR_CAMERA_CTRL_3_SOURCE_IDENTIFIER 0x3FF60520u /* uint32 */
#define KRO_ATTR_USE_CC_LINES_DEFAULT_SOURCE     0x3FF60521u /* bool */
#define KRO_ATTR_VENABLE_GATING_MODE             0x3FF604C7u /* uint32 */
#define KRO_ATTR_PG_MIN_WAVEFORM_TICKS           0x3FF604C8u /* uint32 */
#define KRO_ATTR_BROOKTREE_SYNC_DETECT_LEVEL     0x3FF604C9u /* uint32 */
#define KRO_ATTR_LUT_GAIN                        0x3FF604CDu /* double */
#define KRO_ATTR_SWAP_COLUMNS                    0x3FF604D0u /* bool */
#define KRO_ATTR_UNUSED_CRYSTAL_FREQ             0x3FF604D9u /* double */
#define KRO_ATTR_SYNCHRONIZE_ENABLES             0x3FF604DAu /* bool */
#define KRO_ATTR_ACTUAL_BIT_DEPTH                0x3FF604E1u /* double */
#define KRO_ATTR_BHSLEEPTIME                     0x3FF603F6u /* uint32 */
#define KRO_ATTR_INPUT_CSYNC                     0x3FF604F0u /* bool */
#define KRO_ATTR_SWAP_RGB                        0x3FF604F1u /* bool */
#define KRO_ATTR_PLL_COAST                       0x3FF604F3u /* bool */
#define KRO_ATTR_PLL_VCO_DIVIDER                 0x3FF6052Au /* uint32 */
#define KRO_ATTR_NUM_LUT_COMPONENTS              0x3FF604F8u /* uint32 */
#define KRO_ATTR_LUT_COMPONENT_NUM_RED           0x3FF604FCu /* uint32 */
#define KRO_ATTR_LUT_COMPONENT_NUM_GREEN         0x3FF604FDu /* uint32 */
#define KRO_ATTR_LUT_COMPONENT_NUM_BLUE          0x3FF604FEu /* uint32 */
#define KRO_ATTR_FREERUN_GENLOCK                 0x3FF604FFu /* bool */
#define KRO_ATTR_CONTINUOUS_PG                   0x3FF60500u /* bool */
#define KRO_ATTR_ACQWINDOW_LEFT_REF              0x3FF603EEu /* uint32 */
#define KRO_ATTR_ACQWINDOW_TOP_REF               0x3FF603EFu /* uint32 */
#define KRO_ATTR_ACQWINDOW_WIDTH_REF             0x3FF603F0u /* uint32 */
#define KRO_ATTR_ACQWINDOW_HEIGHT_REF            0x3FF603F1u /* uint32 */
#define KRO_ATTR_DISABLE_IORDY                   0x3FF60513u /* bool */
#define KRO_ATTR_NUM_POST_TRIGGER_BUFFERS        0x3FF601AAu /* uint32 */
#define KRO_ATTR_INTERLEAVE_Y_ZONES              0x3FF6058Cu /* bool */
#define KRO_ATTR_DPA_OFFSET                      0x3FF6052Du /* uint32 */
#define KRO_ATTR_CL_SUPPORTED_BAUD_RATES         0x3FF60532u /* uint32 */
#define KRO_ATTR_DVAL_MODE                       0x3FF60533u /* uint32 */
#define KRO_ATTR_LOCK_DETECT_TIME                0x3FF60537u /* uint32 */
#define KRO_ATTR_LINESCAN_HOLD_VROI_HIGH         0x3FF60538u /* bool */
#define KRO_ATTR_PG_MISSED_LINE_TRIGGER_COUNT    0x3FF6055Fu /* uint32 */
#define KRO_ATTR_BOARD_HEALTH_MONITOR            0x3FF60560u /* uint32 */
#define KRO_ATTR_PCIE_CONTIGUOUS_ALLOCATION      0x3FF60585u /* bool */
#define KRO_ATTR_POCL_ENABLE_INTERNAL            0x3FF6058Au /* bool */
#define KRO_ATTR_POCL_STATUS                     0x3FF601C6u /* uint32 */
#define KRO_ATTR_DISABLE_TRANSFER_STATUS         0x3FF60589u /* bool */
#define KRO_ATTR_BIT_MAPPING                     0x3FF6058Bu /* uint32 */
#define KRO_ATTR_BAYER_PATTERN                   0x3FF601CBu /* uint32 */
#define KRO_ATTR_BAYER_RED_GAIN                  0x3FF601CCu /* double */
#define KRO_ATTR_BAYER_GREEN_GAIN                0x3FF601CDu /* double */
#define KRO_ATTR_BAYER_BLUE_GAIN                 0x3FF601CEu /* double */

/* clang-format on */

#endif
