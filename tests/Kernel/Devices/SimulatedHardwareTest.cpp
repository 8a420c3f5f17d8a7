// The driver and the simulated camera together, where neither shows the behaviour alone.
#include "Shared/Records/ConfigurationInfo.h"
#include "Shared/Registers/ThirdGenFPGA.h"
#include "support/KernelAcquisition.h"

#include <numeric>

namespace zkvora::test {
namespace {

using namespace Registers::ThirdGenFPGA;

class Chart : public KernelAcquisition {
protected:
    Chart() { options.scene = sim::Scene::Chart; }

    // The step comes before the query, so the index names the buffer of the frame just made. The
    // image is returned by value and can be compared with a later one after the ring has moved on.
    std::vector<uint8_t> NextImage()
    {
        sim::Camera().Step();
        return records.buffers[Kernel::GetLastTransferredActiveBufferIndex(device, 0, status)];
    }

    // Gives the mean pixel value of one frame taken with the given settings. The record keeps its
    // values between calls, so each call sets exposure, gain and lighting afresh, and a level of 0
    // turns the lighting off.
    double BrightnessWith(uint32_t exposureSteps, uint32_t gain, uint32_t lightingLevel)
    {
        using Data = MorvaleConfigurationData;
        Data& settings = records.configuration.morvale;
        settings.exposureSteps = exposureSteps;
        settings.gain = gain;
        settings.lightingCurrentCode = lightingLevel;
        settings.lightingMode = lightingLevel != 0 ? Data::kLightingStrobed : Data::kLightingOff;
        Kernel::ConfigureMorvaleData(device, settings, status);
        const std::vector<uint8_t> image = NextImage();
        return std::accumulate(image.begin(), image.end(), 0.0) / static_cast<double>(image.size());
    }
};

TEST_F(Chart, BrightensWithExposureGainAndLightingAndItsMarkMoves)
{
    Start({.window = {.width = 640, .height = 480}});

    // The baseline. Each line below raises one setting and leaves the other two as they are here,
    // so a gain in brightness has a single cause.
    const double dim = BrightnessWith(40, 512, 0);
    EXPECT_GT(BrightnessWith(80, 512, 0), 1.5 * dim);
    EXPECT_GT(BrightnessWith(40, 640, 0), 1.5 * dim);
    EXPECT_GT(BrightnessWith(40, 512, 48), 1.5 * dim);
    // Nothing is reconfigured between these two frames, so a difference can come only from the
    // scene.
    EXPECT_FALSE(NextImage() == NextImage());
}

using SimulatedHardware = KernelAcquisition;

TEST_F(SimulatedHardware, EachFrameTakesItsTwoWordsFromTheQueue)
{
    Start(AcquisitionPlan{});
    // Drops the register reads made by the start, so that only the three frames count: 3 frames ×
    // 2 words = 6 reads of each half.
    sim::Camera().ClearLog();
    sim::Camera().Step(3);
    EXPECT_EQ(sim::Camera().ReadCount(MorvaleDMA::PIOLower::Offset), 6u);
    EXPECT_EQ(sim::Camera().ReadCount(MorvaleDMA::PIOUpper::Offset), 6u);
}

TEST_F(SimulatedHardware, StopResetsAUnitWhoseTransfersLag)
{
    Start(AcquisitionPlan{});
    // Pins the lowest bit of the image count at 1 for the length of the stop. The later call with
    // an empty mask lifts the hold.
    sim::Camera().HoldBits(AcquiredImageCount::Offset, 1, 1);
    Stop();
    sim::Camera().HoldBits(AcquiredImageCount::Offset, 0, 0);
    EXPECT_TRUE(WasReset());
}

using ProductNumber = RunningModule;

TEST_F(ProductNumber, IsTheBoardIdOfTheNextDeviceFound)
{
    constexpr uint32_t kOtherModel = 0x9662;
    Status status = 0;
    ASSERT_EQ(Kernel::GetDeviceCount(status), 1u); // The call waits for the first search.
    // The number changes while the camera is out, so the driver can learn it only by finding the
    // device again.
    sim::Camera().Remove();
    sim::Camera().SetProductNumber(kOtherModel);
    sim::Camera().Insert();

    VORADeviceHandle device;
    bool firstOpen = false;
    ConfigurationInfo info;
    Kernel::GetDevice(sim::Camera().SerialNumber(), GetDeviceMode::LookUp, &device, firstOpen, status);
    Kernel::GetConfigurationInfo(device, info, status);
    EXPECT_EQ(status, KRO_SUCCESS);
    EXPECT_EQ(info.boardId, kOtherModel);
}

} // namespace
} // namespace zkvora::test
