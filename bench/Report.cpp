// Prints what a long run costs, runs the timings, and prints the median of each beside its floor. It takes
// Google Benchmark's options; --benchmark_filter runs only the timings that it names, and no long run, and
// --benchmark_list_tests lists the timings and runs nothing.
#include "Camera.h"
#include "Endurance.h"
#include "Road.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace zkvora::bench {
namespace {

/// Keeps the median of each timing. Google Benchmark asks for the context before the first timing, and only
/// when it runs them rather than lists them, so the long run's lines come there: before the process has grown
/// with the timings' own data.
class Medians : public benchmark::BenchmarkReporter {
public:
    explicit Medians(bool longRun) : longRun_(longRun) {}

    bool ReportContext(const Context&) override
    {
        ran_ = true;
        if (longRun_)
            ReportEndurance();
        else
            std::puts(
                "With --benchmark_filter, the long run's lines are left out: heap allocations, resident "
                "memory, frames lost.");
        return true;
    }

    /// Whether any timing ran, rather than none or only their list.
    bool Ran() const { return ran_; }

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
    bool longRun_;
    bool ran_ = false;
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

/// A row of the table: the timings whose medians it adds up, and those of the floor that it is compared with.
/// A row without a floor is a time alone.
struct Figure {
    /// A cost is the figure's time over the floor's, at most the target; a gain the floor's over the
    /// figure's, at least the target.
    enum class Ratio { Cost, Gain };

    const char* text;
    std::vector<std::string> timings;
    std::vector<std::string> floor = {};
    double target = NAN;
    Ratio ratio = Ratio::Cost;
};

/// The processor time of a frame of a 60 Hz ring, in plain roads: at most 1.3 times the 1.8 that it was
/// before the host's early wake-ups, so that no speed-up of the road costs the processor much more.
constexpr double kProcessorTimeTarget = 1.3 * 1.8;

const std::vector<Figure>& Figures()
{
    static const std::vector<Figure> figures{
        {"kroGetAttribute / mutex lock and unlock", {"GetAttribute"}, {"MutexLockAndUnlock"}, 16},
        {"Copy from a stopped ring / memcpy", {"CopyFrame"}, {"MemcpyFrame"}, 1.3},
        {"Last pixel to caller at 60 Hz / wake-up", {"FrameLatency"}, {"WakeUpAt60Hz"}, 2.2},
        {"Processor time a frame at 60 Hz / plain road",
         {"ProcessorTimeAt60Hz"},
         {"PlainRoadAt60Hz"},
         kProcessorTimeTarget},
        {"Examine and release / memcpy + wake-up",
         {"ExamineAndRelease"},
         {"MemcpyFrame", "WakeUpBackToBack"},
         4},
        {"The same, 4096 small buffers / 4",
         {"ExamineAndReleaseSmall/4096"},
         {"ExamineAndReleaseSmall/4"},
         1.2},
        {"Two cameras / one (ratio of frame rates)",
         {"Cameras/Two"},
         {"Cameras/One"},
         1.7,
         Figure::Ratio::Gain},
        {"Parse a file ten times as long / short", {"Parse/Long"}, {"Parse/Short"}, 12},
        {"A second open and close", {"SecondOpen"}},
        {"A paced snap", {"PacedSnap"}},
    };
    return figures;
}

/// The sum of the timings' medians, NaN unless all were run.
double Sum(const Medians& m, const std::vector<std::string>& timings)
{
    double sum = 0;
    for (const std::string& timing : timings)
        sum += m[timing];
    return sum;
}

void PrintTime(const char* figure, double time)
{
    if (!std::isnan(time))
        std::printf("%-48s %10s\n", figure, Time(time).c_str());
}

std::string TimeOrDash(double nanoseconds)
{
    return std::isnan(nanoseconds) ? "-" : Time(nanoseconds);
}

std::string Joined(const std::vector<std::string>& names, const char* between)
{
    std::string joined;
    for (const std::string& name : names)
        joined += (joined.empty() ? "" : between) + name;
    return joined;
}

void PrintRatio(const Figure& figure, double time, double floor)
{
    const bool gain = figure.ratio == Figure::Ratio::Gain;
    const double ratio = gain ? floor / time : time / floor;
    const bool met = gain ? ratio >= figure.target : ratio <= figure.target;
    std::printf("%-48s %10s %10s %7.2fx  %s %.3gx%s\n", figure.text, Time(time).c_str(), Time(floor).c_str(),
                ratio, gain ? ">=" : "<=", figure.target, met ? "" : "  MISSED");
}

/// The figure's timings and its floor's, and apart those of them that were run.
struct Timings {
    std::vector<std::string> all;
    std::vector<std::string> run;
    std::vector<std::string> missing;
};

Timings TimingsOf(const Medians& m, const Figure& figure)
{
    Timings timings;
    timings.all = figure.timings;
    timings.all.insert(timings.all.end(), figure.floor.begin(), figure.floor.end());
    for (const std::string& timing : timings.all)
        (std::isnan(m[timing]) ? timings.missing : timings.run).push_back(timing);
    return timings;
}

/// Prints each figure that was run, and a row for each ratio that the filter cut short. A row whose part that
/// ran is all shown in full elsewhere, as a floor that two ratios share, is left out.
void PrintTable(const Medians& m)
{
    std::printf("\n%-48s %10s %10s %8s  %s\n", "Figure", "Median", "Floor", "Ratio", "Target");
    std::set<std::string> compared;
    for (const Figure& figure : Figures()) {
        if (const Timings timings = TimingsOf(m, figure); timings.missing.empty())
            compared.insert(timings.all.begin(), timings.all.end());
    }
    std::set<std::string> needed;
    for (const Figure& figure : Figures()) {
        const Timings timings = TimingsOf(m, figure);
        const double time = Sum(m, figure.timings);
        const double floor = Sum(m, figure.floor);
        if (timings.run.empty())
            continue;
        if (figure.floor.empty())
            PrintTime(figure.text, time);
        else if (timings.missing.empty())
            PrintRatio(figure, time, floor);
        else if (!std::ranges::includes(compared, std::set(timings.run.begin(), timings.run.end()))) {
            std::printf("%-48s %10s %10s %8s  needs %s\n", figure.text, TimeOrDash(time).c_str(),
                        TimeOrDash(floor).c_str(), "-", Joined(timings.missing, " and ").c_str());
            needed.insert(timings.all.begin(), timings.all.end());
        }
    }
    if (needed.empty())
        return;
    // A timing's full name goes on after a slash, with its repetitions and its clock.
    std::printf("\nA ratio compares a figure with its floor, and the filter ran only one of them. This runs "
                "both:\n  ./dev bench --benchmark_filter='^(%s)/'\n",
                Joined({needed.begin(), needed.end()}, "|").c_str());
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

    bench::Medians medians(!filtered);
    // Google Benchmark has said why when no timing matches the filter.
    if (benchmark::RunSpecifiedBenchmarks(&medians) == 0)
        return EXIT_FAILURE;
    if (!medians.Ran())
        return EXIT_SUCCESS;
    bench::PrintTable(medians);
    bench::PrintRoad(medians);
}
