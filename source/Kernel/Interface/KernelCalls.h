#pragma once

// The user half's way into the kernel half: `Kernel::Run(device, acqUnit, true, status)` and so on, one stub
// for each row of KernelEntries.def that asks for one. Include the header of a record that you pass.

#include "Kernel/Interface/KernelStub.h"
#include "Platform/MemBlock.h"
#include "Platform/Sync.h"
#include "Shared/BufferNumber.h"
#include "Shared/ChipCode.h"
#include "Shared/Records/OverwriteMode.h"
#include "Shared/Records/VORADeviceHandle.h"
#include "Shared/RegParam.h"
#include "Shared/TriggerTypes.h"

namespace zkvora {

struct AcquisitionData;
struct ConfigurationData;
struct ConfigurationInfo;
struct FailedDeviceInfo;
struct ImageSpec;
struct MorvaleConfigurationData;
struct PhysMemBlock;
struct SerialConfigStruct;
struct ThirdGenCapabilities;
struct ThirdGenEncoderControlInfo;
struct ThirdGenPGData;
struct ThirdGenPulseConfig;
struct UserModeInterruptInfo;

// No device of this module reads these, so they have no layout.
enum class SignalLevel : uint32_t;
struct CameraControlData;
struct ConfigCameraLinkFPGA;
struct ConfigSamsungBoardFPGA;
struct EnableConfigurationData;
struct EventInfo;
struct FrontEndInfo;
struct PGTransition;
struct PellixInfo;
struct QUOLLCounterInfo;
struct QUOLLExtTrigInfo;
struct QUOLLIntTrigInfo;
struct QUOLLKOLBLineInfo;
struct TemperatureInfo;
struct TriggerPinInfo;

// One type for every entry, with or without a stub, that knows its number and its frame.
namespace Kernel::Entries {
#define ENTRY(number, name, stub, signature) using name = Stub<number, StubKind::stub, signature>;
#define IDLE_ENTRY ENTRY
#include "Kernel/Interface/KernelEntries.def"
} // namespace Kernel::Entries

namespace Kernel {
#define ZKVORA_STUB_None(name)
#define ZKVORA_STUB_Ordinary(name) inline constexpr Entries::name name;
#define ZKVORA_STUB_Release ZKVORA_STUB_Ordinary
#define ENTRY(number, name, stub, signature) ZKVORA_STUB_##stub(name)
#define IDLE_ENTRY ENTRY
#include "Kernel/Interface/KernelEntries.def"
#undef ZKVORA_STUB_None
#undef ZKVORA_STUB_Ordinary
#undef ZKVORA_STUB_Release
} // namespace Kernel

} // namespace zkvora
