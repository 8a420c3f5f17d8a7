// Prints what a long run costs, runs the timings, and prints the median of each beside its floor. It takes
// Google Benchmark's options; --benchmark_filter runs only the timings that it names, and no long run.
#include "Camera.h"
#include "Endurance.h"
#include "Road.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <string_view>

namespace zkvora::bench {
namespace {

class Medians : public benchmark::BenchmarkReporter {
public:
    bool ReportContext(const Context&) override { return true; }

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.aggregate_name != "median")
                continue;
            nanoseconds_[run.run_name.function_name] = run.GetAdjustedRealTime();
            for (const auto& [name, counter] : run.counters)
                counters_[run.run_name.function_name + "." + name] = counter.value;
        }
    }

    /// NaN for a timing that was not run.
    double operator[](const std::string& name) const
    {
        const auto found = nanoseconds_.find(name);
        return found != nanoseconds_.end() ? found->second : NAN;
    }

    /// The median of a timing's counter, NaN when there is none.
    double Counter(const std::string& timing, const std::string& name) const
    {
        const auto found = counters_.find(timing + "." + name);
        return found != counters_.end() ? found->second : NAN;
    }

private:
    std::map<std::string, double> nanoseconds_;
    std::map<std::string, double> counters_;
};

std::string Time(double nanoseconds)
{
    const bool milli = nanoseconds >= 1e6;
    const bool micro = nanoseconds >= 1e3;
    char text[32];
    std::snprintf(text, sizeof text, "%.3g %s",
                  nanoseconds / (milli   ? 1e6
                                 : micro ? 1e3
                                         : 1),
                  milli   ? "ms"
                  : micro ? "us"
                          : "ns");
    return text;
}

void PrintRow(const char* figure, double time, double floor, double ratio, const char* bound, double target)
{
    if (std::isnan(ratio))
        return;
    const bool met = *bound == '<' ? ratio <= target : ratio >= target;
    std::printf("%-48s %10s %10s %7.2fx  %s %.3gx%s\n", figure, Time(time).c_str(), Time(floor).c_str(),
                ratio, bound, target, met ? "" : "  MISSED");
}

void PrintCost(const char* figure, double time, double floor, double target)
{
    PrintRow(figure, time, floor, time / floor, "<=", target);
}

void PrintGain(const char* figure, double time, double floor, double target)
{
    PrintRow(figure, time, floor, floor / time, ">=", target);
}

void PrintTime(const char* figure, double time)
{
    if (!std::isnan(time))
        std::printf("%-48s %10s\n", figure, Time(time).c_str());
}

/// The processor time of a frame of a 60 Hz ring, in plain roads: at most 1.3 times the 1.8 that it was
/// before the host's early wake-ups, so that no speed-up of the road costs the processor much more.
constexpr double kProcessorTimeTarget = 1.3 * 1.8;

void PrintTable(const Medians& m)
{
    std::printf("\n%-48s %10s %10s %8s  %s\n", "Figure", "Median", "Floor", "Ratio", "Target");
    PrintCost("kroGetAttribute / mutex lock and unlock", m["GetAttribute"], m["MutexLockAndUnlock"], 16);
    PrintCost("Copy from a stopped ring / memcpy", m["CopyFrame"], m["MemcpyFrame"], 1.3);
    PrintCost("Last pixel to caller at 60 Hz / wake-up", m["FrameLatency"], m["WakeUpAt60Hz"], 2.2);
    PrintCost("Processor time a frame at 60 Hz / plain road", m["ProcessorTimeAt60Hz"], m["PlainRoadAt60Hz"],
              kProcessorTimeTarget);
    PrintCost("Examine and release / memcpy + wake-up", m["ExamineAndRelease"],
              m["MemcpyFrame"] + m["WakeUpBackToBack"], 4);
    PrintCost("The same, 4096 small buffers / 4", m["ExamineAndReleaseSmall/4096"],
              m["ExamineAndReleaseSmall/4"], 1.2);
    PrintGain("Two cameras / one (ratio of frame rates)", m["Cameras/Two"], m["Cameras/One"], 1.7);
    PrintCost("Parse a file ten times as long / short", m["Parse/Long"], m["Parse/Short"], 12);
    PrintTime("A second open and close", m["SecondOpen"]);
    PrintTime("A paced snap", m["PacedSnap"]);
}

/// Where the time from the last pixel to the caller goes, step by step.
void PrintRoad(const Medians& m)
{
    static constexpr std::array<const char*, kSteps> kStepTexts{
        "last pixel to the end of the first-level pass", "to the handler's event, in the deferred pass",
        "to the handler thread awake (a wake-up)",       "to the waiter's event, in the handler's pass",
        "to the waiting thread awake (a wake-up)",       "to the caller, in the waiting thread"};
    if (std::isnan(m.Counter("FrameLatency", StepName(0))))
        return;
    std::printf("\n%-48s %10s\n", "A frame's road at 60 Hz", "Median");
    for (std::size_t step = 0; step < kSteps; ++step)
        PrintTime(kStepTexts[step], m.Counter("FrameLatency", StepName(step)) * 1e9);
    std::printf("%-48s %10.2f\n", "sleeps besides the two wake-ups, per frame",
                m.Counter("FrameLatency", "detours"));
}

} // namespace
} // namespace zkvora::bench

int main(int argc, char** argv)
{
    using namespace zkvora;
    const bool filtered = std::any_of(argv + 1, argv + argc, [](const char* option) {
        return std::string_view(option).starts_with("--benchmark_filter");
    });
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return EXIT_FAILURE;

    uint32_t cameras = 0;
    bench::Require(kroGetNumBoards(&cameras), "kroGetNumBoards");
    if (cameras < 2 || !std::getenv("ZKVORA_ROOT")) {
        std::fputs("bench: run it through ./dev bench\n", stderr);
        return EXIT_FAILURE;
    }

    // First, while the process has not yet grown with the timings' own data.
    if (filtered)
        std::puts("With --benchmark_filter, the long run's lines are left out: heap allocations, resident "
                  "memory, frames lost.");
    else
        bench::ReportEndurance();
    bench::Medians medians;
    benchmark::RunSpecifiedBenchmarks(&medians);
    bench::PrintTable(medians);
    bench::PrintRoad(medians);
}
