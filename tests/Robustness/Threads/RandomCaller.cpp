#include "Robustness/Threads/RandomCaller.h"

#include "Simulator/Control.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>

namespace zkvora::test {
namespace {

// No caller can know the region that is in force. So every region is as wide as the sensor, has at least
// kFewestRows, and starts on a row where the ramp repeats.
constexpr uint32_t kWidth = 640;
constexpr uint32_t kHeight = 480;
constexpr uint32_t kFewestRows = 32;
constexpr uint32_t kRampPeriodRows = 128;

constexpr uint32_t kTriggerTimeoutMs = 20;
constexpr uint32_t kMostPendingCallbacks = 8;
constexpr uint32_t kNonsense = 0x7654321;

constexpr auto kRamp = [] {
    std::array<uint8_t, UINT8_MAX + kWidth> ramp{};
    for (uint32_t x = 0; x < ramp.size(); ++x)
        ramp[x] = sim::RampPixel(x, 0, 0);
    return ramp;
}();
constexpr std::array<uint8_t, kWidth> kBlankRow{};

uint32_t CountRampRows(const void* image, uint32_t number, uint32_t limit)
{
    const auto* row = static_cast<const uint8_t*>(image);
    uint32_t y = 0;
    while (y < limit && std::memcmp(row + y * kWidth, &kRamp[sim::RampPixel(0, y, number)], kWidth) == 0)
        ++y;
    return y;
}

/// What a call needs of its camera's `pixels` lock.
enum class Pixels {
    Untouched,
    Shared,   ///< It starts an acquisition into the caller's own buffers, or takes or releases a buffer.
    Exclusive ///< It reads, or starts an acquisition into, buffers that may be another caller's.
};

struct AsyncWait {
    Arena& arena;
    uint32_t roundsLeft;
    int32_t (*reaction)(uint32_t session);
};

uint32_t OnSignal(uint32_t session, int32_t status, KRO_SIGNAL_TYPE, uint32_t, void* userData)
{
    auto* const wait = static_cast<AsyncWait*>(userData);
    wait->reaction(session);
    if (status == KRO_SUCCESS && --wait->roundsLeft != 0)
        return 1;
    --wait->arena.pendingCallbacks;
    delete wait;
    return 0;
}

int32_t AskStatus(uint32_t session)
{
    uint32_t acquiring = 0;
    uint32_t index = 0;
    return kroSessionStatus(session, &acquiring, &index);
}

int32_t CloseInterfaceOf(uint32_t session)
{
    KroInterfaceId id = 0;
    kroInterfaceFromSession(session, &id);
    return kroClose(id, true);
}

} // namespace

struct RandomCaller::Call {
    const char* name;
    int32_t (RandomCaller::*make)();
    uint32_t weight;
    Pixels pixels = Pixels::Untouched;
    uint32_t meanRun = 1; ///< How often it is made in a row while it succeeds, as a consumer of a ring would.
};

RandomCaller::RandomCaller(Arena& arena, uint32_t seed)
    : arena_(arena), random_(seed), copy_(kWidth * kHeight)
{
    for (auto& set : buffers_) {
        set.fill(copy_);
        for (const Image& buffer : set)
            arena.callerBuffers.insert(buffer.data());
    }
}

const RandomCaller::Call& RandomCaller::ChooseCall()
{
    using enum Pixels;
    using Self = RandomCaller;
    static constexpr Call calls[] = {
        {"open", &Self::Open, 30},
        {"close", &Self::Close, 4},
        {"close all", &Self::CloseAll, 1},
        {"get", &Self::Get, 10},
        {"set live", &Self::SetLive, 10},
        {"set while idle", &Self::SetWhileIdle, 10},
        {"pacing", &Self::SetPacing, 2},
        {"hardware fault", &Self::RaiseFault, 2},
        {"snap", &Self::Snap, 15, Shared},
        {"sequence", &Self::Sequence, 10, Shared},
        {"ring", &Self::Ring, 15, Shared},
        {"ring of driver buffers", &Self::RingOfDriverBuffers, 5, Shared},
        {"configure and dispose", &Self::ConfigureAndDispose, 3},
        {"start", &Self::Start, 10, Exclusive},
        {"stop", &Self::Stop, 10},
        {"abort", &Self::Abort, 5},
        {"examine", &Self::Examine, 10, Shared, 15},
        {"examine and check", &Self::ExamineAndCheck, 40, Exclusive, 15},
        {"copy by number", &Self::CopyByNumber, 50, Shared, 15},
        {"copy unnumbered", &Self::CopyUnnumbered, 15, Shared, 15},
        {"wait", &Self::Wait, 20},
        {"wait async", &Self::WaitAsync, 10},
        {"configure trigger", &Self::ConfigureTrigger, 5},
        {"fire", &Self::Fire, 20},
        {"drive", &Self::Drive, 4},
        {"pulse", &Self::Pulse, 12},
        {"store and load", &Self::StoreAndLoad, 2},
        {"reset", &Self::Reset, 2},
    };
    constexpr uint32_t kHeaviest = std::ranges::max(calls, {}, &Call::weight).weight;
    for (;;) {
        const Call& call = calls[Below(std::size(calls))];
        if (Below(kHeaviest) < call.weight)
            return call;
    }
}

void RandomCaller::MakeCall()
{
    const Call& call = ChooseCall();
    camera_ = Below(Arena::kCameras);
    Arena::Camera& camera = arena_.cameras[camera_];
    std::shared_lock shared(camera.pixels, std::defer_lock);
    std::unique_lock exclusive(camera.pixels, std::defer_lock);
    if ((call.pixels == Pixels::Shared && !shared.try_lock()) ||
        (call.pixels == Pixels::Exclusive && !exclusive.try_lock()))
        return;

    id_ = OneIn(50) ? 0 : camera.interfaceId.load();
    while (Make(call) == KRO_SUCCESS && !OneIn(call.meanRun)) {
    }
}

int32_t RandomCaller::Make(const Call& call)
{
    latestCall_ = call.name;
    callStart_ = Clock::now();
    if (OneIn(4))
        kroSessionOpen(id_, &id_);
    const int32_t status = (this->*call.make)();
    callStart_ = Clock::time_point::max();

    EXPECT_NE(status, KRO_ERR_INTERNAL) << call.name;
    EXPECT_NE(status, KRO_ERR_OUT_OF_MEMORY) << call.name;
    ++tally_[call.name][status];
    return status;
}

void RandomCaller::AddTo(Tally& total) const
{
    for (const auto& [name, statuses] : tally_) {
        for (const auto& [status, count] : statuses)
            total[name][status] += count;
    }
}

uint32_t RandomCaller::ChooseBufferNumber()
{
    uint32_t latest = 0;
    kroGetAttribute(id_, KRO_ATTR_LAST_VALID_FRAME, &latest);
    // The count may start again before the request is made, so a large number could be a long way off.
    const uint32_t near = std::min(latest + 1, 20u) + Below(kBuffers + 2) - kBuffers;
    return AnyOf({KRO_BUFFER_LATEST, KRO_BUFFER_OLDEST, KRO_BUFFER_NEXT,
                  near > KRO_BUFFER_NUMBER_MASK ? KRO_BUFFER_NONE : near});
}

std::array<void*, RandomCaller::kBuffers> RandomCaller::OwnBuffers()
{
    std::array<void*, kBuffers> addresses{};
    std::ranges::transform(buffers_[camera_], addresses.begin(), [](Image& image) { return image.data(); });
    return addresses;
}

void RandomCaller::CheckInPlace(const void* image, uint32_t number)
{
    EXPECT_EQ(CountRampRows(image, number, kFewestRows), kFewestRows)
        << LatestCall() << " of image " << number << " starts with " << +*static_cast<const uint8_t*>(image);
    ++arena_.imagesChecked;
}

// A copy lands on a blank, so the ramp must reach as far as anything was written.
void RandomCaller::CheckCopy(uint32_t number)
{
    const uint32_t rows = CountRampRows(copy_.data(), number, kHeight);
    const bool whole = rows == kHeight ||
                       (rows >= kFewestRows && std::memcmp(&copy_[rows * kWidth], &kBlankRow, kWidth) == 0);
    EXPECT_TRUE(whole) << LatestCall() << " of image " << number << " breaks off in row " << rows
                       << ", which starts with " << +copy_[rows * kWidth];
    std::memset(copy_.data(), 0, std::min(rows + 1, kHeight) * kWidth);
    ++arena_.imagesChecked;
}

int32_t RandomCaller::Open()
{
    Arena::Camera& camera = arena_.cameras[camera_];
    const std::string byIndex = "boardIndex:" + std::to_string(camera_);
    const std::string name = OneIn(10) ? AnyOf<std::string>({"nothing", "boardIndex:9", byIndex + "::1"})
                                       : AnyOf({byIndex, camera.fileName});
    KroInterfaceId id = 0;
    const int32_t status = kroInterfaceOpen(name.c_str(), &id);
    if (status != KRO_SUCCESS)
        return status;

    // Ids rise, and a slow opener must not hide an open camera behind an id that was closed meanwhile.
    uint32_t earlier = camera.interfaceId;
    while (earlier < id && !camera.interfaceId.compare_exchange_weak(earlier, id)) {
    }
    return status;
}

int32_t RandomCaller::Close()
{
    return kroClose(id_, Below(2));
}

int32_t RandomCaller::CloseAll()
{
    return zkvorauCloseAll();
}

int32_t RandomCaller::Get()
{
    const uint32_t attribute =
        AnyOf({KRO_ATTR_ACQ_IN_PROGRESS, KRO_ATTR_FRAME_COUNT, KRO_ATTR_LAST_VALID_BUFFER,
               KRO_ATTR_LOST_FRAMES, KRO_ATTR_NUM_BUFFERS, KRO_ATTR_ROI_HEIGHT, KRO_ATTR_MAX_FRAME_RATE,
               KRO_ATTR_TEMPERATURE, KRO_ATTR_ENCODER_POSITION, KRO_ATTR_SNAP_BUFFER, kNonsense});
    uint64_t value = 0;
    return OneIn(5) ? AskStatus(id_) : kroGetAttribute(id_, attribute, OneIn(20) ? nullptr : &value);
}

int32_t RandomCaller::SetLive()
{
    switch (Below(5)) {
    case 0:
        return kroSetAttribute2(id_, KRO_ATTR_SENSOR_EXPOSURE, OneIn(20) ? -1.0 : AnyOf({0.1, 1.0, 4.0}));
    case 1:
        return kroSetAttribute2(id_, KRO_ATTR_SENSOR_GAIN, OneIn(20) ? kNonsense : Below(100));
    case 2:
        return kroSetAttribute2(id_, KRO_ATTR_FRAME_RATE, AnyOf({30.0, 45.0}));
    case 3:
        return kroSetAttribute2(id_, KRO_ATTR_FIXED_FRAME_RATE_MODE, 0u);
    default:
        return kroSetAttribute2(id_, KRO_ATTR_LED_PASS, Below(2));
    }
}

int32_t RandomCaller::SetWhileIdle()
{
    if (OneIn(3))
        return kroSetAttribute2(id_, KRO_ATTR_SKIP_ON_EXTRACT, uint32_t{OneIn(3)});
    return kroSessionConfigureROI(id_, AnyOf({0u, kRampPeriodRows}), 0, kFewestRows * (1 + Below(4)), kWidth);
}

int32_t RandomCaller::SetPacing()
{
    sim::Camera(camera_).SetPacing(OneIn(4) ? sim::Pacing::Timed : sim::Pacing::Off);
    return KRO_SUCCESS;
}

int32_t RandomCaller::RaiseFault()
{
    sim::Camera(camera_).Raise(AnyOf({sim::Fault::FifoOverflow, sim::Fault::LightingShortCircuit}));
    return KRO_SUCCESS;
}

int32_t RandomCaller::Snap()
{
    void* buffer = OwnBuffers()[Below(kBuffers)];
    const int32_t status = OneIn(3) ? kroSnapArea(id_, &buffer, kRampPeriodRows, 0, kFewestRows, kWidth, 0)
                                    : kroSnap(id_, &buffer);
    if (status == KRO_SUCCESS)
        CheckInPlace(buffer, 0);
    return status;
}

int32_t RandomCaller::Sequence()
{
    auto buffers = OwnBuffers();
    const std::array<uint32_t, kBuffers> skipCounts{};
    const uint32_t count = Below(kBuffers + 1);
    const bool async = OneIn(2);
    const int32_t status = kroSequenceSetup(id_, count, buffers.data(), skipCounts.data(), true, async);
    for (uint32_t number = 0; number < count && status == KRO_SUCCESS && !async; ++number)
        CheckInPlace(buffers[number], number);
    return status;
}

int32_t RandomCaller::Ring()
{
    return kroRingSetup(id_, Below(kBuffers + 1), OwnBuffers().data(), 0, !OneIn(5));
}

int32_t RandomCaller::RingOfDriverBuffers()
{
    std::array<void*, kBuffers> buffers{};
    return OneIn(2) ? kroGrabSetup(id_, true) : kroRingSetup(id_, kBuffers, buffers.data(), 0, true);
}

// The session must keep alive what it may yet be started on.
int32_t RandomCaller::ConfigureAndDispose()
{
    KroBufferListId list = 0;
    void* buffer = nullptr;
    EXPECT_EQ(kroCreateBufList(1, &list), KRO_SUCCESS);
    EXPECT_EQ(kroCreateBuffer(0, KRO_MEMORY_HOST, kWidth * kHeight, &buffer), KRO_SUCCESS);
    kroSetBufferElement2(list, 0, KRO_ITEM_ADDRESS, buffer);
    kroSetBufferElement2(list, 0, KRO_ITEM_BUFFER_SIZE, kWidth * kHeight);
    kroSetBufferElement2(list, 0, KRO_ITEM_COMMAND, KRO_COMMAND_STOP);
    const int32_t status = kroSessionConfigure(id_, list);
    if (OneIn(2))
        kroSetBufferElement2(list, 0, KRO_ITEM_COMMAND, KRO_COMMAND_LOOP);
    EXPECT_EQ(kroDisposeBufList(list, true), KRO_SUCCESS);
    return status;
}

int32_t RandomCaller::Start()
{
    return kroSessionStartAcquisition(id_);
}

int32_t RandomCaller::Stop()
{
    return kroSessionStopAcquisition(id_);
}

int32_t RandomCaller::Abort()
{
    uint32_t index = 0;
    return kroSessionAbort(id_, &index);
}

int32_t RandomCaller::Examine()
{
    uint32_t number = 0;
    void* image = nullptr;
    const int32_t status = kroSessionExamineBuffer2(id_, ChooseBufferNumber(), &number, &image);
    kroSessionReleaseBuffer(id_);
    return status;
}

int32_t RandomCaller::ExamineAndCheck()
{
    uint32_t number = 0;
    void* image = nullptr;
    const int32_t status = kroSessionExamineBuffer2(id_, ChooseBufferNumber(), &number, &image);
    std::this_thread::yield();
    // A buffer of the driver's is gone as soon as anyone makes the session drop its list.
    if (status == KRO_SUCCESS && arena_.callerBuffers.contains(image))
        CheckInPlace(image, number);
    kroSessionReleaseBuffer(id_);
    return status;
}

int32_t RandomCaller::CopyByNumber()
{
    const uint32_t requested = ChooseBufferNumber();
    const uint32_t mode = Below(KRO_OVERWRITE_GET_NEWEST + 2);
    uint32_t number = 0;
    const int32_t status =
        OneIn(2) ? kroSessionCopyBufferByNumber(id_, requested, copy_.data(), mode, &number, nullptr)
                 : kroSessionCopyAreaByNumber(id_, requested, 0, 0, kFewestRows, kWidth, copy_.data(), kWidth,
                                              mode, &number, nullptr);
    if (status == KRO_SUCCESS)
        CheckCopy(number);
    return status;
}

// These do not tell which image they took, but its first pixel does.
int32_t RandomCaller::CopyUnnumbered()
{
    void* destination = copy_.data();
    const int32_t status = OneIn(2) ? kroGrab(id_, &destination, Below(2))
                                    : kroSessionCopyBuffer(id_, Below(kBuffers + 1), destination, Below(2));
    if (status == KRO_SUCCESS)
        CheckCopy(copy_.front());
    return status;
}

RandomCaller::Signal RandomCaller::ChooseSignal()
{
    if (OneIn(3))
        return {KRO_SIGNAL_ISO_IN, OneIn(10) ? kNonsense : Below(2)};
    return {KRO_SIGNAL_INTERNAL,
            AnyOf({KRO_INTERNAL_ACQUISITION_DONE, KRO_INTERNAL_FRAME_START, KRO_INTERNAL_FRAME_DONE,
                   KRO_INTERNAL_BUFFER_COMPLETE, KRO_INTERNAL_ACQUISITION_RUNNING, KRO_INTERNAL_IMMEDIATE})};
}

int32_t RandomCaller::Wait()
{
    const uint32_t timeout = AnyOf({0u, 1u, 5u});
    if (OneIn(3))
        return kroSessionWaitBuffer(id_, Below(2 * kBuffers), timeout);
    const Signal signal = ChooseSignal();
    return kroSessionWaitSignal2(id_, signal.type, signal.identifier, Below(KRO_SIGNAL_STATE_LOW + 1),
                                 timeout);
}

int32_t RandomCaller::WaitAsync()
{
    if (arena_.pendingCallbacks >= kMostPendingCallbacks)
        return KRO_SUCCESS;
    const auto reaction = OneIn(10) ? CloseInterfaceOf : OneIn(4) ? kroSessionStopAcquisition : AskStatus;
    auto wait = std::make_unique<AsyncWait>(arena_, 1 + Below(3), reaction);
    const Signal signal = ChooseSignal();
    ++arena_.pendingCallbacks;
    const int32_t status = kroSessionWaitSignalAsync2(id_, signal.type, signal.identifier,
                                                      Below(KRO_SIGNAL_STATE_LOW + 1), OnSignal, wait.get());
    if (status == KRO_SUCCESS)
        wait.release();
    else
        --arena_.pendingCallbacks;
    return status;
}

int32_t RandomCaller::ConfigureTrigger()
{
    if (OneIn(3))
        return kroSessionTriggerClear(id_);
    return kroSessionTriggerConfigure2(id_, AnyOf({KRO_SIGNAL_SOFTWARE_TRIGGER, KRO_SIGNAL_ISO_IN}), 0,
                                       Below(2), kTriggerTimeoutMs,
                                       OneIn(10) ? KRO_TRIGGER_ACTION_STOP : KRO_TRIGGER_ACTION_BUFFER);
}

int32_t RandomCaller::Fire()
{
    sim::Camera(camera_).SetIsolatedInput(Below(2), OneIn(2));
    sim::Camera(camera_).TurnEncoder(1);
    return kroSetAttribute2(id_, KRO_ATTR_SEND_SOFTWARE_TRIGGER, 1u);
}

int32_t RandomCaller::Drive()
{
    return kroSessionTriggerDrive2(id_, KRO_SIGNAL_ISO_OUT, Below(3), Below(2),
                                   AnyOf({KRO_DRIVE_DISABLED, KRO_DRIVE_ACQUISITION_RUNNING,
                                          KRO_DRIVE_ASSERTED, KRO_DRIVE_FRAME_DONE, kNonsense}));
}

int32_t RandomCaller::Pulse()
{
    constexpr uint32_t kTicks = 100'000;
    std::atomic<KroPulseId>& pulse = arena_.pulses[Below(static_cast<uint32_t>(arena_.pulses.size()))];
    if (OneIn(2))
        return kroPulseStart(pulse, id_);
    if (OneIn(2))
        return OneIn(2) ? kroPulseStop(pulse) : kroPulseUpdate(pulse, id_, kTicks, 2 * kTicks);

    KroPulseId created = 0;
    kroPulseCreate2(
        KRO_PULSE_TIMEBASE_50MHZ, kTicks, kTicks, KRO_SIGNAL_INTERNAL,
        AnyOf({KRO_INTERNAL_IMMEDIATE, KRO_INTERNAL_FRAME_START, KRO_INTERNAL_ACQUISITION_RUNNING}),
        KRO_POLARITY_ACTIVE_HIGH, KRO_SIGNAL_ISO_OUT, Below(3), KRO_POLARITY_ACTIVE_HIGH,
        AnyOf({KRO_PULSE_MODE_TRAIN, KRO_PULSE_MODE_SINGLE, KRO_PULSE_MODE_REARMED}), &created);
    return kroPulseDispose(pulse.exchange(created));
}

int32_t RandomCaller::StoreAndLoad()
{
    char* text = nullptr;
    if (const int32_t status = kroStoreCameraConfigToString(id_, &text); status != KRO_SUCCESS)
        return status;
    const int32_t status = kroLoadCameraConfigFromString(id_, OneIn(5) ? "no camera file" : text);
    EXPECT_EQ(kroDisposeBuffer(text), KRO_SUCCESS);
    return status;
}

int32_t RandomCaller::Reset()
{
    return kroInterfaceReset(id_);
}

} // namespace zkvora::test
