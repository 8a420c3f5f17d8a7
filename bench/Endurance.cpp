#include "Endurance.h"

#include "Camera.h"
#include "support/Allocations.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>

namespace zkvora::bench {
namespace {

constexpr double kMiB = 1024 * 1024;

struct Resident {
    double bytes = 0;
    /// Pages that no file backs: the heap, the stacks and the image buffers. The pages of files, such as the
    /// library's code, come and go with the page cache, so a leak shows here.
    double anonymousBytes = 0;
};

Resident ResidentNow()
{
    double size = 0;
    double resident = 0;
    double shared = 0;
    if (!(std::ifstream("/proc/self/statm") >> size >> resident >> shared))
        Stop("cannot read /proc/self/statm");
    const auto page = static_cast<double>(sysconf(_SC_PAGESIZE));
    return {resident * page, (resident - shared) * page};
}

void ReportLongRun()
{
    constexpr uint32_t kRing = 4;
    constexpr int kFrames = 100'000;
    Camera camera;
    camera.StartRing(kRing);
    for (int frame = 0; frame < 100; ++frame)
        camera.TakeNextFrame();

    // The first read of the file faults in the pages of the stream's code, some 60 KiB, which the frames
    // would be charged with.
    ResidentNow();
    const Resident before = ResidentNow();
    const uint64_t allocationsBefore = test::AllocationCount();
    for (int frame = 0; frame < kFrames; ++frame)
        camera.TakeNextFrame();
    const auto allocations = static_cast<double>(test::AllocationCount() - allocationsBefore);
    const Resident after = ResidentNow();
    const double growth = after.anonymousBytes - before.anonymousBytes;

    std::printf("Heap allocations per frame in a running ring: %g\n", allocations / kFrames);
    std::printf(
        "Resident memory of this process beyond the image buffers: %.2f MiB, and %.2f MiB %d frames later; "
        "of it, the heap and the stacks grew %.0f KiB, target 0%s\n",
        (before.bytes - kRing * kFrameBytes) / kMiB, (after.bytes - kRing * kFrameBytes) / kMiB, kFrames,
        growth / 1024, growth > 0 ? "  MISSED" : "");
}

void ReportTopRate()
{
    constexpr double kSeconds = 10;
    Camera camera(sim::Pacing::Timed);
    double rate = 0;
    Require(kroSetAttribute(camera.session, KRO_ATTR_SENSOR_PARTIAL_SCAN, KRO_PARTIAL_SCAN_QUARTER),
            "partial scan");
    Require(kroSetAttribute2(camera.session, KRO_ATTR_SENSOR_EXPOSURE, 1.0), "exposure");
    Require(kroGetAttribute(camera.session, KRO_ATTR_FRAME_RATE, &rate), "frame rate");

    camera.StartRing(16);
    const auto frames = static_cast<uint64_t>(rate * kSeconds);
    uint64_t taken = 0;
    for (; sim::Camera().FramesWritten() < frames; ++taken)
        camera.TakeNextFrame();

    uint32_t lost = 0;
    Require(kroGetAttribute(camera.session, KRO_ATTR_LOST_FRAMES, &lost), "lost frames");
    std::printf("Frames lost in %g s at %g frames/s: %u (%llu examined)\n", kSeconds, rate, lost,
                static_cast<unsigned long long>(taken));
}

} // namespace

void ReportEndurance()
{
    ReportLongRun();
    ReportTopRate();
}

} // namespace zkvora::bench
