#include "Shared/ModuleStatic.h"
#include "User/Attribute/BoardAttribute.h"
#include "User/Attribute/DefaultTableRow.h"
#include "User/Attribute/Managers/BoardManagers.h"
#include "User/Attribute/Managers/RedirectingManagers.h"

namespace zkvora {
namespace {

using namespace AttributeManagers;
using namespace DefaultTableRow;

constexpr BoardRights kReadOnly = {.settable = false, .gettable = true};
constexpr BoardRights kReadWrite = {.settable = true, .gettable = true};

template <typename M>
AttributeRow Row(NamedId id, const char* displayName, uint32_t access, BoardRights rights, const M& manager)
{
    return {id.id, CreateBoardAttribute(manager, {id.name, displayName, access}, rights)};
}

// A row: id and display name; access class, rights and manager. The order of the rows means nothing.
// clang-format off
ZKVORA_MODULE_STATIC const AttributeRow rows[] = {
    // Identity
    Row(NAMED(KRO_ATTR_INTERFACE_TYPE), "Interface Type",
        kAccessOrdinary, kReadOnly, GetBoardType()),
    Row(NAMED(KRO_ATTR_INTERFACE_TYPE_MASK), "Interface Type Mask",
        kAccessInternal, kReadOnly, Number(0xFF0F)),
    Row(NAMED(KRO_ATTR_GETSERIAL), "Serial Number",
        kAccessOrdinary, kReadOnly, GetSerialNumber()),
    Row(NAMED(KRO_ATTR_OLDSTYLE_INTERFACE_FILE), "Old Interface File Style",
        kAccessInternal, kReadOnly, Flag(false)),
    Row(NAMED(KRO_ATTR_INTERFACE_TYPE_EX), "Interface Type Extended",
        kAccessInternal, kReadOnly, Number(0x20000)),
    Row(NAMED(KRO_ATTR_INTERFACE_NAME), "Interface Name",
        kAccessSecondary, kReadOnly, InterfaceName()),
    Row(NAMED(KRO_ATTR_BOARD_REVISION), "Board Revision",
        kAccessSecondary, kReadOnly, BoardRevision()),
    Row(NAMED(KRO_ATTR_BUS_TYPE), "Bus Type",
        kAccessSecondary, kReadOnly, BoardBusType()),
    Row(NAMED(KRO_ATTR_NUM_PORTS), "Number Of Ports",
        kAccessOrdinary, kReadOnly, NumAcqUnits(1)),
    Row(NAMED(KRO_ATTR_PCI_BUS_NUMBER), "PCI Bus Number",
        kAccessSecondary, kReadOnly, PCILocation(PCILocation::Bus)),
    Row(NAMED(KRO_ATTR_PCI_DEVICE_NUMBER), "PCI Device Number",
        kAccessSecondary, kReadOnly, PCILocation(PCILocation::Device)),
    Row(NAMED(KRO_ATTR_PCI_FUNCTION_NUMBER), "PCI Function Number",
        kAccessSecondary, kReadOnly, PCILocation(PCILocation::Function)),

    // Image source
    Row(NAMED(KRO_ATTR_PIXDEPTH), "Maximum Bits Per Component",
        kAccessOlder, kReadOnly, Redirect<uint32_t, VORABoard>(KRO_ATTR_DATA_WIDTH)),
    Row(NAMED(KRO_ATTR_DATA_WIDTH), "Data Width",
        kAccessSecondary, kReadOnly, MorvaleDataWidth(8)),
    Row(NAMED(KRO_ATTR_CAMERA_INTERFACE_TYPE), "Camera Interface Type",
        kAccessSecondary, kReadOnly, Number(3)),
    Row(NAMED(KRO_ATTR_COLOR), "Color",
        kAccessOrdinary, kReadOnly, Flag(false)),
    Row(NAMED(KRO_ATTR_HORZ_RESOLUTION), "Maximum Horizontal Resolution",
        kAccessOlder, kReadOnly, Number(640)),
    Row(NAMED(KRO_ATTR_VERT_RESOLUTION), "Maximum Vertical Resolution",
        kAccessOlder, kReadOnly, Number(480)),
    Row(NAMED(KRO_ATTR_CLOCK_FREQ), "Maximum Pixel Clock Frequency",
        kAccessOrdinary, kReadOnly, GetMaxClockFreq()),
    Row(NAMED(KRO_ATTR_SENSOR_CCD_TYPE), "Smart Camera Sensor CCD Type",
        kAccessInternal, kReadOnly, MorvaleCCDType()),

    // Trigger lines and pulses
    Row(NAMED(KRO_ATTR_NUM_EXT_LINES), "Number Of External Trigger Lines",
        kAccessOrdinary, kReadOnly, NumIOPins(TriggerPinType::External)),
    Row(NAMED(KRO_ATTR_NUM_KOLB_LINES), "Number Of KOLB Trigger Lines",
        kAccessOrdinary, kReadOnly, NumIOPins(TriggerPinType::KOLB)),
    Row(NAMED(KRO_ATTR_NUM_ISO_IN_LINES), "Number Of ISO Input Trigger Lines",
        kAccessOrdinary, kReadOnly, NumIOPins(TriggerPinType::IsolatedInput)),
    Row(NAMED(KRO_ATTR_NUM_ISO_OUT_LINES), "Number Of ISO Output Trigger Lines",
        kAccessOrdinary, kReadOnly, NumIOPins(TriggerPinType::IsolatedOutput)),
    Row(NAMED(KRO_ATTR_ISO_IN_STATE), "ISO Input Trigger Lines State",
        kAccessInternal, kReadOnly, GetTriggerState(TriggerPinType::IsolatedInput)),
    Row(NAMED(KRO_ATTR_ISO_OUT_STATE), "ISO Output Trigger Lines State",
        kAccessInternal, kReadOnly, GetTriggerState(TriggerPinType::IsolatedOutput)),
    Row(NAMED(KRO_ATTR_SUPPORTS_PULSE_GEN), "Supports Pulse Generation",
        kAccessSecondary, kReadOnly, Flag(true)),
    Row(NAMED(KRO_ATTR_PRESERVE_TRIG_DRIVE_IO_STATE), "Preserve Trigger Drive IO State",
        kAccessSecondary, kReadWrite, Flag(false)),
    Row(NAMED(KRO_ATTR_PRESERVE_PULSE_GEN_IO_STATE), "Preserve Pulse Generation IO State",
        kAccessSecondary, kReadWrite, Flag(false)),

    // Housing and fittings
    Row(NAMED(KRO_ATTR_TEMPERATURE), "Temperature",
        kAccessOrdinary, kReadOnly, MorvaleTemperature()),
    Row(NAMED(KRO_ATTR_LED_PASS), "Smart Camera Pass LED State",
        kAccessOrdinary, kReadWrite, MorvaleLED(MorvaleLED::Pass)),
    Row(NAMED(KRO_ATTR_LED_FAIL), "Smart Camera Fail LED State",
        kAccessOrdinary, kReadWrite, MorvaleLED(MorvaleLED::Fail)),
    Row(NAMED(KRO_ATTR_LIGHTING_CAPABILITIES), "Smart Camera Lighting Capabilities",
        kAccessSecondary, kReadOnly, MorvaleCapabilities(MorvaleCapabilities::Lighting)),
    Row(NAMED(KRO_ATTR_EXTENDED_IO_CAPABILITIES), "Extended I/O Capabilities",
        kAccessSecondary, kReadOnly, MorvaleCapabilities(MorvaleCapabilities::ExtendedIO)),

    // Fallbacks
    Row(NAMED(KRO_ATTR_INVALID_U32), "Invalid U32",
        kAccessInternal, kReadWrite, InvalidAttribute<uint32_t>()),
    Row(NAMED(KRO_ATTR_INVALID_U64), "Invalid U64",
        kAccessInternal, kReadWrite, InvalidAttribute<uint64_t>()),
    Row(NAMED(KRO_ATTR_INVALID_DBL), "Invalid Double",
        kAccessInternal, kReadWrite, InvalidAttribute<double>()),
    Row(NAMED(KRO_ATTR_INVALID_RECT), "Invalid Rectangle",
        kAccessInternal, kReadWrite, InvalidAttribute<Rect>()),
    Row(NAMED(KRO_ATTR_INVALID_STRING), "Invalid String",
        kAccessInternal, kReadWrite, InvalidAttribute<String>()),
    Row(NAMED(KRO_ATTR_INVALID_MAXLINESVECTOR), "Invalid MaxLinesVector",
        kAccessInternal, kReadWrite, InvalidAttribute<MaxLinesVector>()),
    Row(NAMED(KRO_ATTR_INVALID_PGWAVEFORMVECTOR), "Invalid PGWaveFormVector",
        kAccessInternal, kReadWrite, InvalidAttribute<PGWaveformVector>()),
    Row(NAMED(KRO_ATTR_INVALID_BOOL32), "Invalid Bool32",
        kAccessInternal, kReadWrite, InvalidAttribute<Bool32>()),

    // Attributes that only other boards have
    Absent(KRO_ATTR_NUM_KOLB_IN_USE),
    Absent(KRO_ATTR_CALIBRATION_DATE_FD),
    Absent(KRO_ATTR_CALIBRATION_DATE),
    Absent(KRO_ATTR_EXT_TRIG_STATE),
    Absent(KRO_ATTR_KOLB_TRIG_STATE),
    Absent(KRO_ATTR_TRIGGER0_DIFFERENTIAL),
    Absent(KRO_ATTR_TRIGGER1_DIFFERENTIAL),
    Absent(KRO_ATTR_TRIGGER2_DIFFERENTIAL),
    Absent(KRO_ATTR_TRIGGER3_DIFFERENTIAL),
    Absent(KRO_ATTR_PXI_CHASSIS_NUMBER),
    Absent(KRO_ATTR_PXI_SLOT_NUMBER),
    Absent(KRO_ATTR_LVDS_SUPPORTED),
    Absent(KRO_ATTR_ACQUISITION_BITSTREAM),
    Absent(KRO_ATTR_ACQUISITION_BITSTREAM_COMPRESSED),
    Absent(KRO_ATTR_EXT_TRIG_LINE_FILTER),
    Absent(KRO_ATTR_KOLB_LINE_FILTER),
    Absent(KRO_ATTR_MAX_PCIE_LANE_WIDTH),
    Absent(KRO_ATTR_CUR_PCIE_LANE_WIDTH),
    Absent(KRO_ATTR_MASTER_CLOCK),
    Absent(KRO_ATTR_THIRD_GEN_FPGA_TEMP),
    Absent(KRO_ATTR_POLLEK_TEMP),
};
// clang-format on

} // namespace

constinit const AttributeTable defaultBoardAttributeTable = rows;

} // namespace zkvora
