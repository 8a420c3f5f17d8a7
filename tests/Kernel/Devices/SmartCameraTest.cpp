/*
 * Checks the smart camera's driver against simulated cameras, from recognising the device to
 * stopping a run. The first fixture changes the simulated hardware, restarts the module so that
 * the driver finds it afresh, and asks what was found. The second takes the device once, then goes
 * through configuring, starting, changing and stopping, and compares the registers written with
 * what each step should cause. One status runs through the calls of a test and keeps an earlier
 * error, so a test that expects an error has to take it out before it judges the next call.
 */
#include "Kernel/Devices/VORADeviceMorvale.h"
#include "Platform/BoardSupport.h"
#include "Shared/Eeprom.h"
#include "Shared/MemBlock.h"
#include "Shared/Records/AcquisitionData.h"
#include "Shared/Records/ConfigurationData.h"
#include "Shared/Records/ConfigurationInfo.h"
#include "Shared/Records/FailedDeviceInfo.h"
#include "Shared/Records/ImageSpec.h"
#include "Shared/Records/SerialConfigStruct.h"
#include "Shared/Records/TriggerConfiguration.h"
#include "Shared/Registers/ThirdGenFPGA.h"
#include "Shared/Registers/ThirdGenTriggerMap.h"
#include "support/DeviceDouble.h"
#include "support/KernelAcquisition.h"

#include <gmock/gmock.h>

namespace zkvora::test {
namespace {

using namespace Registers::ThirdGenFPGA;
using sim::Camera;
using testing::ElementsAre;
using Data = MorvaleConfigurationData;

class SmartCamera : public RunningModule {
protected:
    // Looks the device up by serial number each time, so the answer describes the device as it
    // stands after the latest restart and not through a handle from before it.
    ConfigurationInfo Identity()
    {
        ConfigurationInfo info;
        Kernel::GetConfigurationInfo(FindDevice(Camera().SerialNumber(), GetDeviceMode::LookUp, status), info,
                                     status);
        return info;
    }

    // Reads one failure record into a local. The block that wraps it is a temporary and lasts
    // until the whole call expression is over, which is as long as the reference is needed.
    Status CreationStatus()
    {
        FailedDeviceInfo failed;
        Kernel::GetFailedDeviceInfo(MemBlock<FailedDeviceInfo>::Wrap(&failed, 1, status).Reference(), status);
        return failed.creationStatus;
    }

    Status status = 0;
};

// A platform device that answers with the given properties and nothing else.
class OtherDevice final : public iDevice {
public:
    OtherDevice(uint32_t busKind, uint32_t pciDeviceId) : busKind_(busKind), pciDeviceId_(pciDeviceId) {}

    // Counts each query, also one for a property it has no value for, so the test can limit how
    // much is asked of a device that belongs to another driver.
    uint32_t getProperty(tDeviceProperty property, int32_t*) override
    {
        ++queries;
        switch (property) {
        case tDeviceProperty::BusKind:
            return busKind_;
        case tDeviceProperty::PciDeviceId:
            return pciDeviceId_;
        default:
            return kNoPropertyValue;
        }
    }
    // Takes no change, only counts it: recognition has to leave a foreign device as it was.
    void setProperty(tDeviceProperty, const uint32_t*, int32_t*) override { ++changes; }

    int queries = 0;
    int changes = 0;

private:
    uint32_t busKind_;
    uint32_t pciDeviceId_;
};

TEST(SmartCameraRecognition, NeedsThePciBusAndTheCamerasOwnId)
{
    // Each pair spoils one of the two properties. The first three have the right id on a bus kind
    // other than 0, the last two have bus kind 0 with a wrong id or none.
    const std::pair<uint32_t, uint32_t> others[] = {{1, kSmartCameraPciDeviceId},
                                                    {2, kSmartCameraPciDeviceId},
                                                    {kNoPropertyValue, kSmartCameraPciDeviceId},
                                                    {0, kSmartCameraPciDeviceId + 1},
                                                    {0, kNoPropertyValue}};
    for (const auto& [busKind, pciDeviceId] : others) {
        OtherDevice device(busKind, pciDeviceId);
        // Starts as true so that the check below proves that Create writes the answer.
        bool recognised = true;
        Status status = KRO_SUCCESS;
        EXPECT_EQ(VORADeviceMorvale::Create(&device, recognised, status), nullptr)
            << busKind << ' ' << pciDeviceId;
        EXPECT_FALSE(recognised);
        // A device of another kind is no error: the caller gets a null pointer and a status that
        // is still a success.
        EXPECT_EQ(status, KRO_SUCCESS);
        EXPECT_EQ(device.changes, 0);
        EXPECT_LE(device.queries, 2);
    }
}

TEST_F(SmartCamera, TellsItsIdentity)
{
    const ConfigurationInfo info = Identity();
    EXPECT_EQ(status, KRO_SUCCESS);
    EXPECT_EQ(info.boardId, sysGetProductNumber());
    EXPECT_EQ(info.serialNumber, Camera().SerialNumber());
    EXPECT_EQ(info.pciDeviceId, kSmartCameraPciDeviceId);
    EXPECT_STRNE(info.boardName, "");
    EXPECT_EQ(info.isolatedInputs, 2u);
    EXPECT_EQ(info.acqUnitCount, 1u);
    EXPECT_EQ(info.deviceStatus, KRO_SUCCESS);
    // Creating the device also switches the sensor on, before anything is configured.
    EXPECT_TRUE(Camera().Peek(Sentech::SensorConfig::Offset) & Sentech::SensorConfig::Enable);

    // The sensor and the EEPROM word are part of what the driver finds at its start, so both need
    // the restart to show in the identity.
    options.sensor = sim::Sensor::Sxga;
    Restart([] { Camera().SetEeprom32(static_cast<uint32_t>(EepromOffset::ReducedIo), 1); });
    EXPECT_EQ(Identity().sensorType, static_cast<uint32_t>(sim::Sensor::Sxga));
    EXPECT_EQ(Identity().isolatedOutputs, 1u);
}

TEST_F(SmartCamera, WrongSensorLeavesAWorkingDeviceThatSaysSo)
{
    for (const uint16_t type : {0x02, 0x10}) {
        Restart([&] { Camera().SetEeprom16(static_cast<uint32_t>(EepromOffset::SensorType), type); });
        // A mismatch does not cost the device its place: it still counts, and the error is found
        // in its deviceStatus. A device whose creation fails is left out of the count, as the next
        // test shows.
        EXPECT_EQ(Kernel::GetDeviceCount(status), 1u);
        EXPECT_EQ(Identity().deviceStatus, KRO_ERR_SENSOR_MISMATCH);
    }
}

TEST_F(SmartCamera, DeadOrTooNewHardwareIsFiledAsFailed)
{
    Restart([] { Camera().FailAliveTest(true); });
    EXPECT_EQ(CreationStatus(), KRO_ERR_DEVICE_START_FAILED);
    // A device filed as failed can still be looked up by its serial number and tells its identity.
    EXPECT_EQ(Identity().serialNumber, Camera().SerialNumber());

    // Holds the field for the lowest driver version at a value above this driver's own, so
    // creation is refused.
    Restart([] { Camera().HoldBits(MinDriverVersion::Offset, MinDriverVersion::Fix.Mask(), 5); });
    EXPECT_EQ(CreationStatus(), KRO_ERR_DRIVER_TOO_OLD);
    EXPECT_EQ(Kernel::GetDeviceCount(status), 0u);
}

TEST_F(SmartCamera, ComesAndGoesWithTheDeviceTree)
{
    options.cameras = 2;
    Restart();
    // The camera is owned when it is pulled out. The second Take, after it is back, succeeds only
    // if the old ownership went with the old device.
    FindDevice(Camera(1).SerialNumber(), GetDeviceMode::Take, status);
    Camera(1).Remove();
    EXPECT_EQ(Kernel::GetDeviceCount(status), 1u);
    Camera(1).Insert();
    EXPECT_TRUE(FindDevice(Camera(1).SerialNumber(), GetDeviceMode::Take, status));
}

// A window that a bus object still has open when it goes is a mapping that the platform never gets back.
TEST_F(SmartCamera, EveryWayOfGoingClosesItsBusWindows)
{
    options.cameras = 2;
    Restart([] { Camera(1).FailAliveTest(true); });
    ASSERT_EQ(Kernel::GetDeviceCount(status), 1u);
    // One camera works and the other failed its alive test, and both keep windows open. The counts
    // are measured here for the comparison after the reinit, and must be above 0 or the later
    // checks for 0 would prove nothing.
    const uint32_t working = Camera(0).OpenBusWindows();
    const uint32_t failed = Camera(1).OpenBusWindows();
    EXPECT_GT(working, 0u);
    EXPECT_GT(failed, 0u);
    // Makes the working camera an owned one, so the loop removes a device in use as well as a
    // failed one.
    FindDevice(Camera(0).SerialNumber(), GetDeviceMode::Take, status);

    for (const uint32_t index : {0u, 1u}) {
        Camera(index).Remove();
        EXPECT_EQ(Camera(index).BusObjects(), 0u) << index;
        EXPECT_EQ(Camera(index).OpenBusWindows(), 0u) << index;
        Camera(index).Insert();
    }
    Kernel::ReinitKernel(status);
    ASSERT_EQ(status, KRO_SUCCESS);
    // A bus object or window left over from before would show here as a count above the first one.
    for (const auto& [index, open] : {std::pair{0u, working}, std::pair{1u, failed}}) {
        EXPECT_EQ(Camera(index).BusObjects(), 1u) << index;
        EXPECT_EQ(Camera(index).OpenBusWindows(), open) << index;
    }

    // The last way of going: the module stops with both cameras still in place.
    StopModule();
    for (const uint32_t index : {0u, 1u}) {
        EXPECT_EQ(Camera(index).BusObjects(), 0u) << index;
        EXPECT_EQ(Camera(index).OpenBusWindows(), 0u) << index;
    }
}

TEST_F(SmartCamera, HasNoSerialPort)
{
    const VORADeviceHandle device = FindDevice(Camera().SerialNumber(), GetDeviceMode::Take, status);
    Kernel::GetSerialToken(device, 0, {}, status);
    // Takes the error out and leaves 0 behind, so the last check shows what giving back alone
    // reports. It succeeds although no token was granted.
    EXPECT_EQ(std::exchange(status, 0), KRO_ERR_NO_SERIAL_PORT);
    Kernel::RelinquishSerialToken(device, 0, 0, status);
    EXPECT_EQ(status, KRO_SUCCESS);
}

// A ring of two tiny images, on a camera that makes no frame unless it is triggered.
class SmartCameraSettings : public RunningModule {
protected:
    static constexpr uint32_t kSide = 8;
    // The trigger map's base is added because the log addresses the registers of both chips in one
    // range.
    static constexpr uint32_t kStrobe5V =
        FakeBus::kTriggerMap + Registers::ThirdGenTriggerMap::LightingStrobe5V::Offset;

    // Set in the constructor so that it is in place before RunningModule::SetUp runs.
    SmartCameraSettings() { options.pacing = sim::Pacing::Stepped; }

    void SetUp() override
    {
        // The base comes first, since a device can be found only once the module runs.
        RunningModule::SetUp();
        device = FindDevice(Camera().SerialNumber(), GetDeviceMode::Take, status);
    }

    void Configure(std::vector<TriggerConfiguration> triggers = {});

    // Run is told to check for video, so without a picture from the sensor it would report an
    // error and arm nothing.
    void Start()
    {
        Kernel::ConfigureAcquisition(device, 0, status);
        Kernel::Run(device, 0, true, status);
    }

    void Stop()
    {
        BufferNumber last;
        Kernel::ThirdGenInitiateStop(device, 0, last, status);
        Kernel::Stop(device, 0, status);
    }

    // Sends a copy that carries only the given mask, and leaves the fixture's own settings at
    // kChangeAll. The log is cleared first, so a test then sees the writes of this change alone.
    void Change(uint32_t changeMask)
    {
        Camera().ClearLog();
        Data change = settings;
        change.changeMask = changeMask;
        Kernel::ConfigureMorvaleData(device, change, status);
    }

    Data settings{.changeMask = Data::kChangeAll, .exposureSteps = 10, .framePeriodTicks = 500'000};
    // A member because the ring's buffers have to outlast Configure and the run that follows it.
    AcquisitionRecords records;
    VORADeviceHandle device;
    Status status = 0;
};

void SmartCameraSettings::Configure(std::vector<TriggerConfiguration> triggers)
{
    records = AcquisitionRecords(
        {.slots = 2, .window = {.width = kSide, .height = kSide}, .triggers = std::move(triggers)});
    // The settings are copied here. A test edits them before this call, and a later edit reaches
    // the camera only through Change.
    records.configuration.morvale = settings;
    Kernel::ConfigureThirdGenBasedROI(device, 0, 0, kSide, 0, 1, 0, 0, status);
    records.Configure(device, 0, status);
}

TEST_F(SmartCameraSettings, ConfigurationReachesSensorAndCounters)
{
    settings.gain = 0x55;
    settings.brightness = 0x11;
    settings.partialScanMode = 2;
    settings.rampUpSteps = 5;
    Configure();

    using Sentech::AFEConfig, Sentech::SensorConfig;
    EXPECT_EQ(status, KRO_SUCCESS);
    // Both values go through one register, each with its own selector bits, so the log and not the
    // final content shows that both arrived.
    EXPECT_THAT(Camera().WritesTo(AFEConfig::Offset),
                ElementsAre(AFEConfig::SelectGain | 0x55, AFEConfig::SelectBrightness | 0x11));
    EXPECT_EQ(Camera().Peek(SensorConfig::Offset) & SensorConfig::ScanMask, SensorConfig::ScanQuarter);
    EXPECT_EQ(Camera().Peek(ExposureCounterLightingRampUpWidth::Offset), 5u);
    // The counter holds the period less one: 500,000 ticks are written as 499,999.
    EXPECT_EQ(Camera().Peek(TriggerDelayCounterDelay::Offset), settings.framePeriodTicks - 1);

    Change(Data::kChangeExposure);
    // The whole log is compared, so a write to any other register would fail too. ApplyTiming has
    // to follow the width, or it would put the old one into effect.
    EXPECT_EQ(Camera().Writes(), (std::vector<sim::RegisterWrite>{
                                     {ExposureCounterWidth::Offset, 10},
                                     {ExposureCounterControl::Offset, ExposureCounterControl::ApplyTiming}}));

    // The front end now never reports that it is ready, and the gain change must end with an error
    // rather than wait for ever.
    Camera().HoldBits(AFEConfig::Offset, AFEConfig::Ready, 0);
    Change(Data::kChangeGain);
    EXPECT_EQ(status, KRO_ERR_FRONT_END_NOT_READY);
}

// Binning overrides the partial scan, which has three modes.
TEST_F(SmartCameraSettings, ScanModeBeyondTheSensorsIsRefused)
{
    using Sentech::SensorConfig;
    Configure();
    // The modes are 0, 1 and 2, so 3 is the first one beyond them.
    settings.partialScanMode = 3;
    Change(Data::kChangeAll);
    EXPECT_EQ(std::exchange(status, 0), KRO_ERR_NOT_SUPPORTED);
    // The refused change leaves the scan bits at the 0 that Configure gave them.
    EXPECT_EQ(Camera().Peek(SensorConfig::Offset) & SensorConfig::ScanMask, 0u);

    // partialScanMode is still 3 here. The change is accepted because binning is looked at first.
    settings.binning = 1;
    Change(Data::kChangeAll);
    EXPECT_EQ(status, KRO_SUCCESS);
    EXPECT_EQ(Camera().Peek(SensorConfig::Offset) & SensorConfig::ScanMask, SensorConfig::ScanBinning);
}

TEST_F(SmartCameraSettings, EachSoftwareTriggerGivesOneFrame)
{
    Configure({{.type = TriggerPinType::Software, .action = TriggerAction::Buffer, .delayCount = 50}});
    EXPECT_EQ(Camera().Peek(TriggerMode::Offset), 0u);
    // With a software trigger this counter serves the trigger's delay, again less one: 50 gives
    // 49. A change of the frame period must not put 499,999 there.
    Change(Data::kChangeFramePeriod);
    EXPECT_EQ(Camera().Peek(TriggerDelayCounterDelay::Offset), 49u);

    Start();
    for (uint64_t frames = 0; frames < 3; ++frames) {
        // Waiting before the count is read gives an unasked frame the time to appear. The passes
        // expect 0, 1 and 2 frames, each before the next trigger is sent.
        Camera().WaitUntilIdle();
        EXPECT_EQ(Camera().FramesWritten(), frames);
        Kernel::MorvaleSendSoftwareTrigger(device, 0, status);
    }
    // Lets the third frame finish, so the stop meets an idle camera and needs no reset: the log
    // below holds a start and a stop only.
    Camera().WaitUntilIdle();
    Stop();
    EXPECT_THAT(Camera().WritesTo(Arming::Offset), ElementsAre(Arming::Start, Arming::Stop));

    Kernel::UnconfigureBoard(device, 0, status);
    EXPECT_EQ(status, KRO_SUCCESS);
    // Unconfiguring has given up the trigger's route, so there is nothing left to send through.
    Kernel::MorvaleSendSoftwareTrigger(device, 0, status);
    EXPECT_EQ(status, KRO_ERR_TRIGGER_ROUTING);
}

TEST_F(SmartCameraSettings, LightingIsArmedForTheRunAndRearmedForAChange)
{
    settings.lightingMode = Data::kLightingContinuous;
    Configure();
    // Configuring alone must not arm the lighting; that belongs to the run.
    EXPECT_FALSE(Camera().Lighting().armed);
    Start();
    EXPECT_TRUE(Camera().Lighting().continuous);

    settings.lightingCurrentCode = 40;
    Change(Data::kChangeLightingCurrent);
    // A new current is set between disarming and arming again, while the run goes on.
    EXPECT_THAT(Camera().WritesTo(Lighting::Arming::Offset),
                ElementsAre(Lighting::Arming::Disarm, Lighting::Arming::Arm));
    EXPECT_EQ(Camera().Lighting().level, 40);

    Stop();
    EXPECT_FALSE(Camera().Lighting().armed);
    EXPECT_EQ(status, KRO_SUCCESS);
}

TEST_F(SmartCameraSettings, LightingThatDoesNotArmEndsTheRun)
{
    settings.lightingMode = Data::kLightingStrobed;
    Configure();
    // The lighting never reports itself armed, whatever the driver writes.
    Camera().HoldBits(Lighting::Status::Offset, Lighting::Status::Armed, 0);
    Start();
    EXPECT_EQ(status, KRO_ERR_LIGHTING_NOT_ARMED);
    // The failed start is undone: the exposure counter is stopped and the datapath switched off,
    // so no half-started run is left.
    EXPECT_TRUE(Camera().WritesTo(ExposureCounterControl::Offset).back() & ExposureCounterControl::Stop);
    EXPECT_EQ(Camera().Peek(DatapathControl::Offset), DatapathControl::Off);
}

TEST_F(SmartCameraSettings, LightingThatDoesNotDisarmForAChangeIsReported)
{
    settings.lightingMode = Data::kLightingContinuous;
    Configure();
    Start();
    // Set only after the start, so that arming works and just the disarming for the change fails.
    Camera().HoldBits(Lighting::Status::Offset, Lighting::Status::Disarmed, 0);
    settings.lightingCurrentCode = 40;
    Change(Data::kChangeLightingCurrent);
    EXPECT_EQ(std::exchange(status, 0), KRO_ERR_LIGHTING_NOT_DISARMED);
    // Despite the error the lighting is on for the rest of the run.
    EXPECT_TRUE(Camera().Lighting().armed);

    // Without this the stop could not disarm the lighting either, and its status would not be a
    // success.
    Camera().HoldBits(Lighting::Status::Offset, 0, 0);
    Stop();
    EXPECT_EQ(status, KRO_SUCCESS);
}

TEST_F(SmartCameraSettings, StopUnderABusyDmaResetsAndReportsIt)
{
    using MorvaleDMA::DMAControl;
    Configure();
    Start();
    // Keeps a bit of the busy mask set, so the DMA seems never to finish and the stop has to fall
    // back on a reset.
    Camera().HoldBits(DMAControl::Offset, DMAControl::Busy, DMAControl::Start);
    Stop();
    EXPECT_EQ(status, KRO_ERR_DMA_BUSY);
    EXPECT_EQ(Camera().WritesTo(Arming::Offset).back(), Arming::Reset);
    // Lifted before the fixture is torn down, which would otherwise meet the same busy DMA.
    Camera().HoldBits(DMAControl::Offset, 0, 0);
}

TEST_F(SmartCameraSettings, StrobeIsDrivenInvertedAndReleased)
{
    constexpr uint32_t strobe = ThirdGenTimingSignals::LightingStrobe;
    // The order of the steps matters. Off writes nothing while the strobe is not driven, but
    // writes 0 once it is. Inverted sends the same signal with bit 31 set.
    const std::pair<uint32_t, std::vector<uint32_t>> steps[] = {
        {Data::kStrobeOff, {}},
        {Data::kStrobeOn, {strobe}},
        {Data::kStrobeInverted, {0x80000000 | strobe}},
        {Data::kStrobeOff, {0}},
        {Data::kStrobeOn, {strobe}}};
    for (const auto& [mode, writes] : steps) {
        settings.strobe5V = mode;
        Change(Data::kChangeStrobe5V);
        EXPECT_EQ(Camera().WritesTo(kStrobe5V), writes);
    }

    // An owner that lets go without unconfiguring leaves nothing behind for the next.
    Kernel::ReleaseDevice(device, status);
    FindDevice(Camera().SerialNumber(), GetDeviceMode::Take, status);
    // The settings still say on. The new owner can drive the strobe only if the release gave up
    // the route that the old owner held.
    Change(Data::kChangeStrobe5V);
    EXPECT_EQ(status, KRO_SUCCESS);

    // Unconfiguring has to run even with an error already in the status. The log since the last
    // change then shows the strobe driven and set back to 0.
    status = KRO_ERR_NO_VIDEO;
    Kernel::UnconfigureBoard(device, 0, status);
    EXPECT_THAT(Camera().WritesTo(kStrobe5V), ElementsAre(strobe, 0));
}

} // namespace
} // namespace zkvora::test
