// Each figure beside the floor that it is compared with. Report.cpp pairs them by name.
#include "Camera.h"

#include "Road.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <latch>
#include <mutex>
#include <stop_token>
#include <thread>

#include <sys/resource.h>

namespace zkvora::bench {
namespace {

using benchmark::State;
using Clock = std::chrono::steady_clock;
using Seconds = std::chrono::duration<double>;

constexpr int kRepetitions = 5;
constexpr int kSamples = 15;

void Repeated(benchmark::internal::Benchmark* timing)
{
    timing->Repetitions(kRepetitions)->MinTime(0.1)->UseRealTime();
}

/// For what takes a frame time to sample: each repetition is the median of its samples.
void Sampled(benchmark::internal::Benchmark* timing)
{
    timing->Repetitions(kRepetitions)->Iterations(1)->UseManualTime();
}

Seconds Median(std::vector<Seconds> samples)
{
    std::ranges::sort(samples);
    return samples.empty() ? Seconds(NAN) : samples[samples.size() / 2];
}

template <class Sample>
void ReportMedian(State& state, Sample sample)
{
    std::vector<Seconds> samples(kSamples);
    for ([[maybe_unused]] const auto iteration : state) {
        std::ranges::generate(samples, sample);
        state.SetIterationTime(Median(samples).count());
    }
}

void MutexLockAndUnlock(State& state)
{
    std::mutex mutex;
    for ([[maybe_unused]] const auto iteration : state)
        const std::lock_guard guard(mutex);
}
BENCHMARK(MutexLockAndUnlock)->Apply(Repeated);

void GetAttribute(State& state)
{
    const Camera camera;
    uint32_t gain = 0;
    for ([[maybe_unused]] const auto iteration : state)
        Require(kroGetAttribute(camera.session, KRO_ATTR_SENSOR_GAIN, &gain), "kroGetAttribute");
}
BENCHMARK(GetAttribute)->Apply(Repeated);

template <class Copy>
void CopyFromStoppedRing(State& state, Copy copy)
{
    constexpr uint32_t kRing = 4;
    Camera camera;
    camera.StartRing(kRing);
    Require(kroSessionWaitBuffer(camera.session, kRing, 1000), "kroSessionWaitBuffer");
    Require(kroSessionStopAcquisition(camera.session), "kroSessionStopAcquisition");

    alignas(64) static uint8_t destination[kFrameBytes];
    uint32_t index = 0;
    for ([[maybe_unused]] const auto iteration : state) {
        copy(camera, index++ % kRing, destination);
        benchmark::DoNotOptimize(destination);
    }
}

void MemcpyFrame(State& state)
{
    CopyFromStoppedRing(state, [](Camera& camera, uint32_t index, void* to) {
        std::memcpy(to, camera.buffers[index], kFrameBytes);
    });
}
BENCHMARK(MemcpyFrame)->Apply(Repeated);

void CopyFrame(State& state)
{
    CopyFromStoppedRing(state, [](Camera& camera, uint32_t index, void* to) {
        Require(kroSessionCopyBuffer(camera.session, index, to, 0), "kroSessionCopyBuffer");
    });
}
BENCHMARK(CopyFrame)->Apply(Repeated);

/// Two threads that wake each other through a condition variable.
class Handshake {
public:
    void Pass(bool to)
    {
        {
            const std::lock_guard guard(mutex_);
            turn_ = to;
            passedAt_ = Clock::now();
        }
        changed_.notify_one();
    }

    /// How long ago the turn was passed.
    Seconds Await(bool turn)
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return turn_ == turn; });
        return Clock::now() - passedAt_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool turn_ = false;
    Clock::time_point passedAt_;
};

void WakeUp(State& state, std::chrono::microseconds pause)
{
    ReportMedian(state, [&] {
        constexpr int kRounds = 3;
        Handshake handshake;
        const std::jthread waker([&] {
            for (int round = 0; round < kRounds; ++round) {
                handshake.Await(false);
                std::this_thread::sleep_for(pause);
                handshake.Pass(true);
            }
        });
        Seconds last{};
        for (int round = 0; round < kRounds; ++round) {
            last = handshake.Await(true);
            handshake.Pass(false);
        }
        return last;
    });
}

void WakeUpAt60Hz(State& state)
{
    WakeUp(state, std::chrono::microseconds(1'000'000 / 60));
}
BENCHMARK(WakeUpAt60Hz)->Apply(Sampled);

void WakeUpBackToBack(State& state)
{
    WakeUp(state, {});
}
BENCHMARK(WakeUpBackToBack)->Apply(Sampled);

/// Besides the time from the last pixel to the caller, the median time of each step of the frame's road.
void FrameLatency(State& state)
{
    namespace probe = host::probe;
    Camera camera(sim::Pacing::Timed);
    camera.StartRing(4);
    uint32_t number = 0;
    for ([[maybe_unused]] const auto iteration : state) {
        std::vector<Seconds> latencies;
        std::array<std::vector<Seconds>, kSteps> steps;
        int detours = 0;
        for (int sample = 0; sample < kSamples; ++sample) {
            probe::Start();
            Require(kroSessionWaitBuffer(camera.session, number++, 1000), "kroSessionWaitBuffer");
            const Clock::time_point returned = Clock::now();
            probe::Note(probe::Point::Returned);
            const std::vector<probe::Record> records = probe::Stop();
            latencies.push_back(returned - sim::Camera().LastFrameTime());
            if (const std::optional<Road> road = TraceRoad(records)) {
                for (std::size_t step = 0; step < kSteps; ++step)
                    steps[step].push_back(road->steps[step]);
                detours += road->detours;
            }
        }
        state.SetIterationTime(Median(latencies).count());
        for (std::size_t step = 0; step < kSteps; ++step)
            state.counters[StepName(step)] = Median(steps[step]).count();
        state.counters["detours"] = static_cast<double>(detours) / static_cast<double>(kSamples);
    }
}
BENCHMARK(FrameLatency)->Apply(Sampled);

/// The processor time that the whole process has spent, in all its threads, user and system alike.
Seconds ProcessorTime()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& time) {
        return std::chrono::seconds(time.tv_sec) + std::chrono::microseconds(time.tv_usec);
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

/// Enough frames at 60 Hz for the processor time of each to stand well above the clock's grain.
constexpr int kPacedFrames = 30;

/// Reports as each repetition's time the processor time that the process spent for each frame taken.
template <class TakeFrame>
void ReportProcessorTimePerFrame(State& state, TakeFrame takeFrame)
{
    for ([[maybe_unused]] const auto iteration : state) {
        const Seconds before = ProcessorTime();
        for (int frame = 0; frame < kPacedFrames; ++frame)
            takeFrame();
        state.SetIterationTime((ProcessorTime() - before).count() / kPacedFrames);
    }
}

/// A running ring at the camera's 60 frames/s, whose caller examines and releases every frame.
void ProcessorTimeAt60Hz(State& state)
{
    Camera camera(sim::Pacing::Timed);
    camera.StartRing(4);
    camera.TakeNextFrame();
    ReportProcessorTimePerFrame(state, [&] { camera.TakeNextFrame(); });
}
BENCHMARK(ProcessorTimeAt60Hz)->Apply(Sampled);

/// A count that one thread raises and another awaits.
class Relay {
public:
    void Raise()
    {
        {
            const std::lock_guard guard(mutex_);
            ++count_;
        }
        raised_.notify_one();
    }

    /// False when a stop is requested first.
    bool AwaitPast(uint64_t seen, const std::stop_token& stop)
    {
        std::unique_lock lock(mutex_);
        return raised_.wait(lock, stop, [&] { return count_ > seen; });
    }

private:
    std::mutex mutex_;
    std::condition_variable_any raised_;
    uint64_t count_ = 0;
};

/// The least that the road of such a ring's frame costs: a thread writes a frame every 1/60 s and wakes a
/// second, which wakes the caller; no driver and no simulated registers.
void PlainRoadAt60Hz(State& state)
{
    constexpr auto kPeriod = std::chrono::microseconds(1'000'000 / 60);
    static std::array<std::array<uint8_t, kFrameBytes>, 4> frames;
    Relay toHandler;
    Relay toCaller;
    const std::jthread engine([&](const std::stop_token& stop) {
        Clock::time_point next = Clock::now();
        for (uint8_t number = 0; !stop.stop_requested(); ++number) {
            std::this_thread::sleep_until(next += kPeriod);
            std::ranges::fill(frames[number % frames.size()], number);
            toHandler.Raise();
        }
    });
    const std::jthread handler([&](const std::stop_token& stop) {
        for (uint64_t seen = 0; toHandler.AwaitPast(seen, stop); ++seen)
            toCaller.Raise();
    });
    uint64_t taken = 0;
    const auto takeFrame = [&] { toCaller.AwaitPast(taken++, {}); };
    takeFrame();
    ReportProcessorTimePerFrame(state, takeFrame);
}
BENCHMARK(PlainRoadAt60Hz)->Apply(Sampled);

void TakeFrames(State& state, Camera& camera, uint32_t ring)
{
    camera.StartRing(ring);
    for ([[maybe_unused]] const auto iteration : state)
        camera.TakeNextFrame();
}

void ExamineAndRelease(State& state)
{
    Camera camera;
    TakeFrames(state, camera, 4);
}
BENCHMARK(ExamineAndRelease)->Apply(Repeated);

void ExamineAndReleaseSmall(State& state, uint32_t ring)
{
    Camera camera;
    Require(kroSessionConfigureROI(camera.session, 0, 0, 4, 64), "kroSessionConfigureROI");
    Require(kroSetAttribute(camera.session, KRO_ATTR_ROWPIXELS, 64), "kroSetAttribute");
    TakeFrames(state, camera, ring);
}
BENCHMARK_CAPTURE(ExamineAndReleaseSmall, 4, 4)->Apply(Repeated);
BENCHMARK_CAPTURE(ExamineAndReleaseSmall, 4096, 4096)->Apply(Repeated);

/// The time for each frame of any camera, with one thread for each.
void Cameras(State& state, int count)
{
    std::atomic<uint64_t> frames{0};
    std::latch running(count);
    const auto takeFrames = [&](const std::stop_token& stop, int index) {
        Camera camera(sim::Pacing::Off, index);
        camera.StartRing(4);
        for (running.count_down(); !stop.stop_requested(); ++frames)
            camera.TakeNextFrame();
    };
    std::vector<std::jthread> threads;
    for (int index = 0; index < count; ++index)
        threads.emplace_back(takeFrames, index);
    running.wait();

    for ([[maybe_unused]] const auto iteration : state) {
        const Clock::time_point start = Clock::now();
        const uint64_t before = frames;
        std::this_thread::sleep_for(Seconds(0.15));
        state.SetIterationTime(Seconds(Clock::now() - start).count() / static_cast<double>(frames - before));
    }
}
BENCHMARK_CAPTURE(Cameras, One, 1)->Apply(Sampled);
BENCHMARK_CAPTURE(Cameras, Two, 2)->Apply(Sampled);

/// Writes a camera file of so many attributes under $ZKVORA_ROOT. ./dev bench empties that folder, and under
/// a filter the parse may run before any open has made it again.
std::string WriteCameraFile(int attributes)
{
    const std::filesystem::path root = std::getenv("ZKVORA_ROOT");
    std::error_code error;
    std::filesystem::create_directories(root, error);
    const std::string path = root / "parsed.zcd";
    std::ofstream file(path);
    file << "CameraFile (6.64) {\n InterfaceInfo (96x2) { BitDepth (8) }\n";
    for (int i = 0; i < attributes; ++i) {
        file << " Attribute (Setting " << i << ") { Value (List) {\n"
             << "  Name (Low) { Action (Interface, 96x2) { SensorData { Gain (0) ExposureTime (1.5) } } }\n"
             << "  Name (High) { Action (Serial) { Command (GAIN 9\\r) Response (OK\\r) } }\n"
             << "  Default (Low) Current (Low) } }\n";
    }
    file << "}\n";
    file.close();
    if (!file)
        Stop("cannot write the camera file " + path + (error ? ": " + error.message() : ""));
    return path;
}

void Parse(State& state, int attributes)
{
    const std::string path = WriteCameraFile(attributes);
    for ([[maybe_unused]] const auto iteration : state)
        Require(zkvorauParse(path.c_str(), nullptr, 0), "zkvorauParse");
}
BENCHMARK_CAPTURE(Parse, Short, 50)->Apply(Repeated);
BENCHMARK_CAPTURE(Parse, Long, 500)->Apply(Repeated);

void SecondOpen(State& state)
{
    for ([[maybe_unused]] const auto iteration : state)
        const Camera camera;
}
BENCHMARK(SecondOpen)->Apply(Repeated);

void PacedSnap(State& state)
{
    const Camera camera(sim::Pacing::Timed);
    void* pixels = nullptr;
    for ([[maybe_unused]] const auto iteration : state)
        Require(kroSnap(camera.session, &pixels), "kroSnap");
}
BENCHMARK(PacedSnap)->Apply(Repeated);

} // namespace
} // namespace zkvora::bench
