#include "Robustness/Threads/RandomCaller.h"

#include "Robustness/Threads/AtOnce.h"
#include "Robustness/Threads/ProcessEnd.h"
#include "Simulator/Control.h"

#include <zkvora/host.h>

#include <gtest/gtest.h>

#include "support/Eventually.h"
#include <algorithm>
#include <cstring>
#include <functional>
#include <list>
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

/// Which cameras a call reaches, and how.
enum class Reach {
    One,  ///< the chosen one, beside other calls
    Both, ///< both, beside other calls
    Alone ///< both, with no other call on either
};

/// What a call holds while it is made; it is made only if all could be had.
struct Holds {
    template <class Lock, class Mutex>
    static bool Try(std::vector<Lock>& held, Mutex& mutex)
    {
        Lock lock(mutex, std::try_to_lock);
        if (!lock.owns_lock())
            return false;
        held.push_back(std::move(lock));
        return true;
    }

    std::vector<std::shared_lock<Gate>> passed;
    std::vector<std::unique_lock<Gate>> shut;
    std::vector<std::shared_lock<std::shared_mutex>> shared;
    std::vector<std::unique_lock<std::shared_mutex>> exclusive;
};

struct AsyncWait {
    Arena& arena;
    Arena::Camera& camera;
    uint32_t roundsLeft;
    int32_t (*reaction)(Arena::Camera& camera, uint32_t session);
};

uint32_t OnSignal(uint32_t session, int32_t status, KRO_SIGNAL_TYPE, uint32_t, void* userData)
{
    auto* const wait = static_cast<AsyncWait*>(userData);
    if (const std::shared_lock passed(wait->camera.gate, std::try_to_lock); passed.owns_lock())
        wait->reaction(wait->camera, session);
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

int32_t AskStatusOf(Arena::Camera&, uint32_t session)
{
    return AskStatus(session);
}

int32_t StopAcquisitionOf(Arena::Camera&, uint32_t session)
{
    return kroSessionStopAcquisition(session);
}

int32_t CloseInterfaceOf(Arena::Camera& camera, uint32_t session)
{
    const std::unique_lock alone(camera.lifetime, std::try_to_lock);
    if (!alone.owns_lock())
        return KRO_SUCCESS;
    KroInterfaceId id = 0;
    kroInterfaceFromSession(session, &id);
    const int32_t status = kroClose(id, true);
    ++camera.closes;
    return status;
}

constexpr uint8_t kCanary = 0xC3;

/// What a callback of an open that is then closed sees; its own copy goes with its last call.
struct ClosedOpensCallback {
    Arena& arena;
    std::atomic<bool> closed = false; ///< once the close has returned
    std::atomic<uint32_t> afterClose = 0;
    std::atomic<bool> ended = false;
};

uint32_t OnSignalOfAClosedOpen(uint32_t, int32_t status, KRO_SIGNAL_TYPE, uint32_t, void* userData)
{
    auto* const own = static_cast<std::shared_ptr<ClosedOpensCallback>*>(userData);
    ClosedOpensCallback& seen = **own;
    if (status == KRO_SUCCESS && seen.closed)
        ++seen.afterClose;
    if (status == KRO_SUCCESS)
        return 1;
    seen.ended = true;
    --seen.arena.pendingCallbacks;
    delete own;
    return 0;
}

} // namespace

struct RandomCaller::Call {
    const char* name;
    int32_t (RandomCaller::*make)();
    uint32_t weight;
    Pixels pixels = Pixels::Untouched;
    uint32_t meanRun = 1; ///< How often it is made in a row while it succeeds, as a consumer of a ring would.
    Reach reach = Reach::One;
    /// It hands the driver addresses that the driver handed out. Those may name live buffers of either
    /// camera, whose images it may then change, so it has the pixels of both to itself.
    bool handsBack = false;
    /// The switch that a run turns it on with; null for a call that every run makes.
    const char* road = nullptr;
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

std::span<const RandomCaller::Call> RandomCaller::Calls()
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
        {"snap into kept", &Self::SnapIntoKept, 8, Exclusive, 1, Reach::Both, true},
        {"copy into kept", &Self::CopyIntoKept, 24, Exclusive, 3, Reach::Both, true},
        {"set up with kept", &Self::SetUpWithKept, 8, Exclusive, 1, Reach::Both, true},
        {"list of kept", &Self::ListOfKept, 6, Exclusive, 1, Reach::Both, true},
        {"dispose of kept", &Self::DisposeOfKept, 8, Untouched, 1, Reach::One, true},
        {"dispose twice at once", &Self::DisposeTwiceAtOnce, 4, Untouched, 1, Reach::One, true},
        {"dispose while making", &Self::DisposeOfKeptWhileMaking, 4, Untouched, 1, Reach::One, true},
        {"crossed lists, aborts", &Self::CrossedListsAbortAtOnce, 3, Exclusive, 1, Reach::Both},
        {"close while other rings", &Self::CloseWhileTheOtherRingsIntoItsBuffers, 2, Exclusive, 1,
         Reach::Both},
        {"stale entries, canaries", &Self::StaleEntriesSpareLiveBuffers, 1, Untouched, 1, Reach::Alone},
        {"one list, two sessions", &Self::OneListInTwoSessions, 1, Untouched, 1, Reach::Alone, false,
         kListInTwoSessions},
        {"close under a copy", &Self::CloseWhileTheOtherCopiesIntoItsBuffer, 6, Exclusive, 1, Reach::Both,
         false, kCloseUnderACopy},
        {"buffers of no session", &Self::FreedBufferOfNoSession, 1, Untouched, 1, Reach::Alone, false,
         kBuffersOfNoSession},
        {"array handed back", &Self::ArrayHandedBackAfterItsAddressCameBack, 1, Untouched, 1, Reach::Alone,
         false, kArraysHandedBack},
        {"crossed .NET set-ups", &Self::CrossedDotNetSetUpsAtOnce, 4, Exclusive, 1, Reach::Both, false,
         kCrossedDotNetSetUps},
        {"list changed under a copy", &Self::ListChangedUnderACopyOfAStoppedRing, 6, Exclusive, 1, Reach::One,
         true, kListChangedUnderACopy},
        {"buffer freed in a wait", &Self::StandingBufferFreedWhileItsCallWaits, 1, Untouched, 1, Reach::Alone,
         false, kStandingBufferFreedInAWait},
        {"save a driver's buffer", &Self::SaveABufferOfTheDrivers, 4, Untouched, 1, Reach::Both, true,
         kSavesOfDriversBuffers},
        {"list changed at the end", &Self::ListChangedAsSoonAsItsAcquisitionEnds, 6, Exclusive, 1, Reach::One,
         true, kListChangedAtTheEnd},
        {"callback across a reopen", &Self::CallbackAcrossACloseAndReopen, 1, Untouched, 1, Reach::Alone,
         false, kCallbacksAcrossAReopen},
        {"process end in a wait", &Self::ProcessEndsWhileAThreadWaits, 1, Untouched, 1, Reach::One, false,
         kProcessesEndingInAWait},
    };
    return calls;
}

std::vector<const char*> RandomCaller::Walked(const Arena& arena)
{
    std::vector<const char*> names;
    for (const Call& call : Calls()) {
        if (!call.road || arena.roads.contains(call.road))
            names.push_back(call.name);
    }
    return names;
}

const RandomCaller::Call& RandomCaller::ChooseCall()
{
    const std::span<const Call> calls = Calls();
    static const uint32_t kHeaviest = std::ranges::max(calls, {}, &Call::weight).weight;
    for (;;) {
        const Call& call = calls[Below(static_cast<uint32_t>(calls.size()))];
        if (call.road && !arena_.roads.contains(call.road))
            continue;
        if (Below(kHeaviest) < call.weight)
            return call;
    }
}

// A call on both cameras finds their pixels free only now and then, so it is tried again a few times before
// another is chosen; otherwise such a road would hardly ever be made.
void RandomCaller::MakeCall()
{
    constexpr uint32_t kMostTries = 64;
    const Call& call = pending_ ? *pending_ : ChooseCall();
    if (!TryToMake(call) && call.reach == Reach::Both && ++tries_ < kMostTries) {
        pending_ = &call;
        std::this_thread::yield();
        return;
    }
    pending_ = nullptr;
    tries_ = 0;
}

bool RandomCaller::TryToMake(const Call& call)
{
    camera_ = Below(Arena::kCameras);
    Arena::Camera& camera = arena_.cameras[camera_];
    Holds holds;
    // Always in the order of the cameras, since shutting a gate waits.
    for (uint32_t index = 0; index < Arena::kCameras; ++index) {
        Arena::Camera& reached = arena_.cameras[index];
        if (call.reach == Reach::One && index != camera_)
            continue;
        const bool held = (call.reach == Reach::Alone ? Holds::Try(holds.shut, reached.gate)
                                                      : Holds::Try(holds.passed, reached.gate)) &&
                          (call.pixels != Pixels::Shared || Holds::Try(holds.shared, reached.pixels)) &&
                          (call.pixels != Pixels::Exclusive || Holds::Try(holds.exclusive, reached.pixels));
        if (!held)
            return false;
    }
    // Of both cameras, since an address may be either's.
    for (Arena::Camera& reached : arena_.cameras) {
        if (call.handsBack && !Holds::Try(holds.shared, reached.lifetime))
            return false;
    }

    // It may leave either camera's list naming memory that another element, or the other camera, writes too.
    if (call.reach != Reach::One) {
        for (Arena::Camera& reached : arena_.cameras)
            reached.sharesMemory = true;
    }

    id_ = OneIn(50) ? 0 : camera.interfaceId.load();
    while (Make(call) == KRO_SUCCESS && !OneIn(call.meanRun)) {
    }
    return true;
}

int32_t RandomCaller::Make(const Call& call)
{
    latestCall_ = call.name;
    callStart_ = Clock::now();
    for (uint32_t index = 0; index < Arena::kCameras; ++index)
        closesBefore_[index] = arena_.cameras[index].closes;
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

std::array<void*, RandomCaller::kBuffers> RandomCaller::OwnBuffers(uint32_t camera)
{
    std::array<void*, kBuffers> addresses{};
    std::ranges::transform(buffers_[camera], addresses.begin(), [](Image& image) { return image.data(); });
    return addresses;
}

void RandomCaller::CheckInPlace(const void* image, uint32_t number)
{
    EXPECT_EQ(CountRampRows(image, number, kFewestRows), kFewestRows)
        << LatestCall() << " of image " << number << " starts with " << +*static_cast<const uint8_t*>(image);
    ++arena_.imagesChecked;
}

// A copy lands on a blank, so the ramp must reach as far as anything was written.
void RandomCaller::CheckCopy(uint32_t number, bool checkable)
{
    if (!checkable) {
        std::ranges::fill(copy_, 0);
        return;
    }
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
    if (status == KRO_SUCCESS)
        Opened(camera, id);
    return status;
}

// Ids rise, and a slow opener must not hide an open camera behind an id that was closed meanwhile.
void RandomCaller::Opened(Arena::Camera& camera, KroInterfaceId id)
{
    uint32_t earlier = camera.interfaceId;
    while (earlier < id && !camera.interfaceId.compare_exchange_weak(earlier, id)) {
    }
}

KroInterfaceId RandomCaller::OpenInterface(uint32_t index)
{
    Arena::Camera& camera = arena_.cameras[index];
    if (AskStatus(camera.interfaceId) != KRO_ERR_INVALID_INTERFACE)
        return camera.interfaceId;
    KroInterfaceId id = 0;
    if (kroInterfaceOpen(camera.fileName.c_str(), &id) == KRO_SUCCESS)
        Opened(camera, id);
    return camera.interfaceId;
}

int32_t RandomCaller::Close()
{
    return EndLifetimes({camera_}, id_, Below(2));
}

int32_t RandomCaller::CloseAll()
{
    return EndLifetimes({0, 1}, 0, 0);
}

/// Closes the interface, or all of them for an id of 0, unless someone hands back an address of theirs.
int32_t RandomCaller::EndLifetimes(std::initializer_list<uint32_t> cameras, uint32_t id,
                                   uint32_t freeResources)
{
    Holds holds;
    for (const uint32_t camera : cameras) {
        if (!Holds::Try(holds.exclusive, arena_.cameras[camera].lifetime))
            return KRO_SUCCESS;
    }
    const int32_t status = id == 0 && cameras.size() > 1 ? zkvorauCloseAll() : kroClose(id, freeResources);
    for (const uint32_t camera : cameras)
        ++arena_.cameras[camera].closes;
    return status;
}

// Buffers of no session are handed back only on their own road.
void RandomCaller::Keep(void* address, uint32_t owner)
{
    if (!address || arena_.callerBuffers.contains(address))
        return;
    if (owner == Arena::kNoSession && !arena_.roads.contains(kBuffersOfNoSession))
        return;
    const Kept kept{address, owner, owner < Arena::kCameras ? closesBefore_[owner] : 0};
    const auto same = std::ranges::find(kept_, address, &Kept::address);
    if (same != kept_.end())
        *same = kept;
    else if (kept_.size() < kMostKept)
        kept_.push_back(kept);
    else
        kept_[Below(kMostKept)] = kept;
}

void RandomCaller::KeepChanged(std::span<void* const> before, std::span<void* const> after, uint32_t camera)
{
    for (size_t index = 0; index < after.size(); ++index) {
        if (after[index] != before[index])
            Keep(after[index], camera);
    }
}

void RandomCaller::SawChanged(Makings::Scope& making, std::span<void* const> before,
                              std::span<void* const> after)
{
    for (size_t index = 0; index < after.size(); ++index) {
        if (after[index] != before[index])
            making.Saw(after[index]);
    }
}

// A buffer of no session's outlives every close.
RandomCaller::Kept RandomCaller::ChooseKept()
{
    std::erase_if(kept_, [&](const Kept& kept) {
        return kept.owner < Arena::kCameras && kept.closes != arena_.cameras[kept.owner].closes;
    });
    if (kept_.empty() || OneIn(8))
        return {nullptr, Arena::kNoSession, 0};
    return kept_[Below(static_cast<uint32_t>(kept_.size()))];
}

int32_t RandomCaller::CreateBuffer(uint32_t session, uint32_t size, void** buffer)
{
    const uint32_t owner = session == 0 ? Arena::kNoSession : camera_;
    Makings::Scope making = Making(owner);
    const int32_t status = kroCreateBuffer(session, KRO_MEMORY_HOST, size, buffer);
    if (status == KRO_SUCCESS) {
        Keep(*buffer, owner);
        making.Saw(*buffer);
        making.SawAll();
    }
    return status;
}

int32_t RandomCaller::CreateOwnBuffer(uint32_t session, uint32_t size, void** buffer)
{
    Makings::Scope making = Making(session == 0 ? Arena::kNoSession : camera_);
    const int32_t status = kroCreateBuffer(session, KRO_MEMORY_HOST, size, buffer);
    if (status == KRO_SUCCESS) {
        making.Saw(*buffer);
        making.SawAll();
    }
    return status;
}

void RandomCaller::DisposeOwn(void* buffer, const Makings::Quiet& sinceMade, const char* what)
{
    const int32_t status = kroDisposeBuffer(buffer);
    if (status == KRO_ERR_UNKNOWN_BUFFER && !sinceMade.StillQuiet())
        ++tally_["own buffer freed by a kept address's dispose"][status];
    else
        EXPECT_EQ(status, KRO_SUCCESS) << what;
}

// Whatever the session's list was, it now names only the caller's own memory or buffers that the set-up made.
void RandomCaller::SetUpInOwnMemory(int32_t status)
{
    if (status == KRO_SUCCESS)
        arena_.cameras[camera_].sharesMemory = false;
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

// Into the caller's own memory, which makes no buffer of the driver's.
int32_t RandomCaller::Snap()
{
    Makings::Scope making = Making(camera_);
    making.SawAll();
    void* buffer = OwnBuffers(camera_)[Below(kBuffers)];
    const int32_t status = OneIn(3) ? kroSnapArea(id_, &buffer, kRampPeriodRows, 0, kFewestRows, kWidth, 0)
                                    : kroSnap(id_, &buffer);
    SetUpInOwnMemory(status);
    if (status == KRO_SUCCESS)
        CheckInPlace(buffer, 0);
    return status;
}

int32_t RandomCaller::Sequence()
{
    auto buffers = OwnBuffers(camera_);
    const std::array<uint32_t, kBuffers> skipCounts{};
    const uint32_t count = Below(kBuffers + 1);
    const bool async = OneIn(2);
    Makings::Scope making = Making(camera_);
    making.SawAll();
    const int32_t status = kroSequenceSetup(id_, count, buffers.data(), skipCounts.data(), true, async);
    SetUpInOwnMemory(status);
    for (uint32_t number = 0; number < count && status == KRO_SUCCESS && !async; ++number)
        CheckInPlace(buffers[number], number);
    return status;
}

int32_t RandomCaller::Ring()
{
    Makings::Scope making = Making(camera_);
    making.SawAll();
    const int32_t status = kroRingSetup(id_, Below(kBuffers + 1), OwnBuffers(camera_).data(), 0, !OneIn(5));
    SetUpInOwnMemory(status);
    return status;
}

int32_t RandomCaller::RingOfDriverBuffers()
{
    Makings::Scope making = Making(camera_);
    std::array<void*, kBuffers> buffers{};
    // A grab's ring is the driver's own, whose addresses the caller never sees.
    const bool grab = OneIn(2);
    const int32_t status =
        grab ? kroGrabSetup(id_, true) : kroRingSetup(id_, kBuffers, buffers.data(), 0, true);
    SetUpInOwnMemory(status);
    if (status == KRO_SUCCESS) {
        KeepChanged(std::array<void*, kBuffers>{}, buffers, camera_);
        SawChanged(making, std::array<void*, kBuffers>{}, buffers);
        making.SawAll(!grab);
    }
    return status;
}

// The session must keep alive what it may yet be started on.
int32_t RandomCaller::ConfigureAndDispose()
{
    KroBufferListId list = 0;
    void* buffer = nullptr;
    EXPECT_EQ(kroCreateBufList(1, &list), KRO_SUCCESS);
    EXPECT_EQ(CreateBuffer(0, kWidth * kHeight, &buffer), KRO_SUCCESS);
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
    if (status == KRO_SUCCESS)
        Keep(image, camera_);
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
    const bool checkable = OwnMemoryOnly();
    const int32_t status =
        OneIn(2) ? kroSessionCopyBufferByNumber(id_, requested, copy_.data(), mode, &number, nullptr)
                 : kroSessionCopyAreaByNumber(id_, requested, 0, 0, kFewestRows, kWidth, copy_.data(), kWidth,
                                              mode, &number, nullptr);
    if (status == KRO_SUCCESS)
        CheckCopy(number, checkable);
    return status;
}

// These do not tell which image they took, but its first pixel does.
int32_t RandomCaller::CopyUnnumbered()
{
    void* destination = copy_.data();
    const bool checkable = OwnMemoryOnly();
    const int32_t status = OneIn(2) ? kroGrab(id_, &destination, Below(2))
                                    : kroSessionCopyBuffer(id_, Below(kBuffers + 1), destination, Below(2));
    if (status == KRO_SUCCESS)
        CheckCopy(copy_.front(), checkable);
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
    const auto reaction = OneIn(10) ? CloseInterfaceOf : OneIn(4) ? StopAcquisitionOf : AskStatusOf;
    auto wait = std::make_unique<AsyncWait>(arena_, arena_.cameras[camera_], 1 + Below(3), reaction);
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
    // The text is a buffer of no session's, and so is the copy that the load reads.
    Makings::Scope making = Making(Arena::kNoSession);
    const Makings::Quiet sinceMade = NoKeptDisposal(Arena::kNoSession);
    char* text = nullptr;
    if (const int32_t status = kroStoreCameraConfigToString(id_, &text); status != KRO_SUCCESS)
        return status;
    making.Saw(text);
    making.SawAll();
    const int32_t status = kroLoadCameraConfigFromString(id_, OneIn(5) ? "no camera file" : text);
    DisposeOwn(text, sinceMade, "the text of a stored configuration");
    return status;
}

int32_t RandomCaller::Reset()
{
    const Makings::Scope making = Making(camera_);
    return kroInterfaceReset(id_);
}

int32_t RandomCaller::SnapIntoKept()
{
    Makings::Scope making = Making(camera_);
    void* buffer = AnyKept();
    int32_t status = KRO_SUCCESS;
    switch (Below(4)) {
    case 0:
        status = kroSnap(id_, &buffer);
        break;
    case 1:
        status = kroSnapArea(id_, &buffer, kRampPeriodRows, 0, kFewestRows, kWidth, 0);
        break;
    case 2:
        status = kroGrab(id_, &buffer, false);
        break;
    default:
        status = kroGrabArea(id_, &buffer, false, 0, 0, kFewestRows, kWidth, 0);
    }
    if (status == KRO_SUCCESS) {
        Keep(buffer, camera_);
        making.Saw(buffer);
        making.SawAll();
    }
    return status;
}

// Where the address is still a live buffer, the copy may write it: the caller handed it over.
int32_t RandomCaller::CopyIntoKept()
{
    if (OneIn(2))
        return CopyIntoAnEntryOfItsRing();
    void* const destination = AnyKept();
    const uint32_t mode = Below(KRO_OVERWRITE_GET_NEWEST + 1);
    uint32_t number = 0;
    switch (Below(4)) {
    case 0:
        return kroSessionCopyBuffer(id_, Below(kBuffers + 1), destination, false);
    case 1:
        return kroSessionCopyArea(id_, Below(kBuffers), 0, 0, kFewestRows, kWidth, destination, kWidth,
                                  false);
    case 2:
        return kroSessionCopyBufferByNumber(id_, ChooseBufferNumber(), destination, mode, &number, nullptr);
    default:
        return kroSessionCopyAreaByNumber(id_, ChooseBufferNumber(), 0, 0, kFewestRows, kWidth, destination,
                                          kWidth, mode, &number, nullptr);
    }
}

// A stopped ring of the driver's buffers is copied into one of its own entries, which holds the image; then
// that entry is disposed of while the list holds it, and the copy into it made again. A freed address stands
// for null as a destination, whoever holds its memory, until a new buffer takes it.
int32_t RandomCaller::CopyIntoAnEntryOfItsRing()
{
    const KroInterfaceId id = OpenInterface(camera_);
    std::array<void*, kBuffers> ring{};
    {
        Makings::Scope making = Making(camera_);
        if (const int32_t status = kroRingSetup(id, kBuffers, ring.data(), 0, true); status != KRO_SUCCESS)
            return status;
        KeepChanged(std::array<void*, kBuffers>{}, ring, camera_);
        SawChanged(making, std::array<void*, kBuffers>{}, ring);
        making.SawAll();
    }
    int32_t status = WaitForAPass(id);
    kroSessionStopAcquisition(id);
    const uint32_t source = Below(kBuffers);
    void* const entry = ring[(source + 1 + Below(kBuffers - 1)) % kBuffers];
    const bool area = OneIn(2);
    const auto copy = [&] {
        return area ? kroSessionCopyArea(id, source, 0, 0, kFewestRows, kWidth, entry, kWidth, false)
                    : kroSessionCopyBuffer(id, source, entry, false);
    };
    if (status == KRO_SUCCESS)
        status = copy();
    const Births::Tick freeing = arena_.births.Now();
    if (status == KRO_SUCCESS && kroDisposeBuffer(entry) == KRO_SUCCESS) {
        const int32_t late = copy();
        if (late == KRO_SUCCESS) {
            arena_.births.Suspect(
                entry, camera_, freeing, arena_.births.Now(),
                "a copy went into a ring's entry that had been disposed of while its list held it");
        }
        ++tally_["copy into a freed entry"][late];
    }
    return status;
}

int32_t RandomCaller::SetUpWithKept()
{
    static constexpr std::array<uint32_t, kBuffers> kSkips{};
    std::array<void*, kBuffers> buffers{};
    std::ranges::generate(buffers, [this] { return AnyKept(); });
    const auto before = buffers;
    const uint32_t count = 1 + Below(kBuffers);
    Makings::Scope making = Making(camera_);
    KroBufferListId list = 0;
    if (OneIn(2)) {
        EXPECT_EQ(kroCreateBufList(count, &list), KRO_SUCCESS);
    }
    const int32_t status =
        OneIn(2) ? kroRingSetup_dotNET(id_, count, buffers.data(), 0, OneIn(2), list)
                 : kroSequenceSetup_dotNET(id_, count, buffers.data(), kSkips.data(), false, false, list);
    // The buffers of a failed set-up are not to be used.
    if (status == KRO_SUCCESS) {
        KeepChanged(before, buffers, camera_);
        SawChanged(making, before, buffers);
        making.SawAll();
    }
    if (list != 0) {
        EXPECT_EQ(kroDisposeBufList(list, Below(2)), KRO_SUCCESS);
    }
    return status;
}

int32_t RandomCaller::ListOfKept()
{
    uint32_t size = 0;
    kroSessionGetBufferSize(id_, &size);
    const uint32_t count = 1 + Below(3);
    KroBufferListId list = 0;
    EXPECT_EQ(kroCreateBufList(count, &list), KRO_SUCCESS);
    for (uint32_t element = 0; element < count; ++element) {
        void* address = AnyKept();
        if (!OneIn(3))
            CreateBuffer(id_, 0, &address);
        kroSetBufferElement2(list, element, KRO_ITEM_ADDRESS, address);
        const uint32_t last = AnyOf({KRO_COMMAND_STOP, KRO_COMMAND_LOOP});
        kroSetBufferElement2(list, element, KRO_ITEM_COMMAND, element + 1 < count ? KRO_COMMAND_NEXT : last);
    }
    kroSetBufferElement2(list, 0, KRO_ITEM_BUFFER_SIZE, size);
    // A configure and a start into memory of the system make no buffer.
    Makings::Scope making = Making(camera_);
    making.SawAll();
    int32_t status = kroSessionConfigure(id_, list);
    if (status == KRO_SUCCESS && OneIn(2))
        status = kroSessionStartAcquisition(id_);
    EXPECT_EQ(kroDisposeBufList(list, Below(2)), KRO_SUCCESS);
    return status;
}

int32_t RandomCaller::DisposeOfKept()
{
    const Kept chosen = ChooseKept();
    const Makings::Scope disposing = DisposingKept(chosen.owner);
    return kroDisposeBuffer(chosen.address);
}

// Whoever else frees the address meanwhile, two disposes of it never both free one buffer. Both may succeed
// only where the second frees a buffer that another call made meanwhile at that very address. Now and then a
// list holds the buffer, so that the first dispose leaves it freed but in place, where no new buffer can take
// its address.
int32_t RandomCaller::DisposeTwiceAtOnce()
{
    Kept chosen = ChooseKept();
    if (OneIn(2)) {
        if (const int32_t status = CreateBuffer(id_, 0, &chosen.address); status != KRO_SUCCESS)
            return status;
        chosen.owner = id_ == 0 ? Arena::kNoSession : camera_;
    }
    void* const address = chosen.address;
    KroBufferListId holder = 0;
    if (address && OneIn(2)) {
        EXPECT_EQ(kroCreateBufList(1, &holder), KRO_SUCCESS);
        kroSetBufferElement2(holder, 0, KRO_ITEM_ADDRESS, address);
    }
    const Makings::Scope disposing = DisposingKept(chosen.owner);
    const Births::Tick from = arena_.births.Now();
    const auto statuses =
        AtOnce([&] { return kroDisposeBuffer(address); }, [&] { return kroDisposeBuffer(address); });
    if (address && statuses[0] == KRO_SUCCESS && statuses[1] == KRO_SUCCESS) {
        arena_.births.Suspect(address, chosen.owner, from, arena_.births.Now(),
                              holder
                                  ? "two threads that disposed of one buffer that a list holds both freed it"
                                  : "two threads that disposed of one buffer both freed it");
    }
    if (holder != 0) {
        EXPECT_EQ(kroDisposeBufList(holder, false), KRO_SUCCESS);
    }
    return statuses[0];
}

// Another thread may have been given the kept address again, so the tally shows what the new buffer's dispose
// gave; the focused test, with no one else about, requires success.
int32_t RandomCaller::DisposeOfKeptWhileMaking()
{
    const Kept chosen = ChooseKept();
    void* const kept = chosen.address;
    const Makings::Scope disposing = DisposingKept(chosen.owner);
    void* made = nullptr;
    const auto statuses =
        AtOnce([&] { return kroDisposeBuffer(kept); }, [&] { return CreateBuffer(id_, 0, &made); });
    if (statuses[1] == KRO_SUCCESS && made != kept)
        ++tally_["dispose of the one made"][kroDisposeBuffer(made)];
    return statuses[0];
}

// Each session's list names buffers that the other camera made, and goes with them.
int32_t RandomCaller::CrossedListsAbortAtOnce()
{
    auto making = MakingForBoth();
    const std::array<KroInterfaceId, Arena::kCameras> ids{OpenInterface(0), OpenInterface(1)};
    std::array<std::array<void*, kBuffers>, Arena::kCameras> arrays{};
    std::array<KroBufferListId, 2 * Arena::kCameras> lists{};
    for (KroBufferListId& list : lists)
        EXPECT_EQ(kroCreateBufList(kBuffers, &list), KRO_SUCCESS);
    int32_t status = KRO_SUCCESS;
    for (uint32_t camera = 0; camera < Arena::kCameras && status == KRO_SUCCESS; ++camera) {
        status = kroRingSetup_dotNET(ids[camera], kBuffers, arrays[camera].data(), 0, false, lists[camera]);
        if (status == KRO_SUCCESS) {
            KeepChanged(std::array<void*, kBuffers>{}, arrays[camera], camera);
            SawChanged(making[camera], std::array<void*, kBuffers>{}, arrays[camera]);
        }
    }
    for (uint32_t camera = 0; camera < Arena::kCameras && status == KRO_SUCCESS; ++camera) {
        auto& theirs = arrays[1 - camera];
        const auto before = theirs;
        status = kroRingSetup_dotNET(ids[camera], kBuffers, theirs.data(), 0, OneIn(2),
                                     lists[Arena::kCameras + camera]);
        if (status == KRO_SUCCESS) {
            KeepChanged(before, theirs, camera);
            SawChanged(making[camera], before, theirs);
        }
    }
    for (Makings::Scope& each : making)
        each.SawAll(status == KRO_SUCCESS);
    for (const KroBufferListId list : lists)
        EXPECT_EQ(kroDisposeBufList(list, true), KRO_SUCCESS);
    uint32_t indexes[Arena::kCameras] = {};
    AtOnce([&] { return kroSessionAbort(ids[0], &indexes[0]); },
           [&] { return kroSessionAbort(ids[1], &indexes[1]); });
    return status;
}

// The other camera's list keeps the buffers, so its engine goes on writing memory that is still there.
int32_t RandomCaller::CloseWhileTheOtherRingsIntoItsBuffers()
{
    const uint32_t user = 1 - camera_;
    const KroInterfaceId makerId = OpenInterface(camera_);
    const KroInterfaceId userId = OpenInterface(user);
    auto making = MakingForBoth();
    std::array<void*, kBuffers> made{};
    if (const int32_t status = kroRingSetup(makerId, kBuffers, made.data(), 0, false); status != KRO_SUCCESS)
        return status;
    KeepChanged(std::array<void*, kBuffers>{}, made, camera_);
    SawChanged(making[camera_], std::array<void*, kBuffers>{}, made);
    // The other camera keeps them all, since they are live.
    const std::array<void*, kBuffers> madeHere = made;
    if (const int32_t status = kroRingSetup(userId, kBuffers, made.data(), 0, true); status != KRO_SUCCESS)
        return status;
    SawChanged(making[user], madeHere, made);
    for (Makings::Scope& each : making)
        each.SawAll();
    kroSessionWaitBuffer(userId, 1, 50);
    const int32_t status = EndLifetimes({camera_}, makerId, Below(2));
    kroSessionWaitBuffer(userId, 2 * kBuffers, 100);
    uint32_t index = 0;
    if (OneIn(2))
        kroSessionAbort(userId, &index);
    return status;
}

void RandomCaller::FillCanaries(std::span<void* const> live, uint32_t size)
{
    for (uint32_t index = 0; index < live.size(); ++index)
        std::memset(live[index], kCanary + index, size);
}

void RandomCaller::CheckCanaries(std::span<void* const> live, uint32_t size, const char* after)
{
    for (uint32_t index = 0; index < live.size(); ++index) {
        const auto* const bytes = static_cast<const uint8_t*>(live[index]);
        const uint8_t canary = kCanary + index;
        const auto changed = std::find_if(bytes, bytes + size, [&](uint8_t byte) { return byte != canary; });
        if (changed != bytes + size)
            ADD_FAILURE() << after << " wrote byte " << changed - bytes << " of live buffer " << index
                          << ", which no call was handed";
    }
    FillCanaries(live, size);
}

// With both cameras to itself, the caller knows which buffers are live: those of today's ring. Neither the
// earlier arrays' entries that the later set-ups freed and did not give out again, nor a list of the other
// camera's that names one of them, may reach them.
int32_t RandomCaller::StaleEntriesSpareLiveBuffers()
{
    const KroInterfaceId ringer = arena_.cameras[camera_].interfaceId;
    const KroInterfaceId other = arena_.cameras[1 - camera_].interfaceId;
    const auto making = MakingForBoth();
    uint32_t size = 0;
    uint32_t otherSize = 0;
    if (const int32_t status = kroSessionGetBufferSize(ringer, &size); status != KRO_SUCCESS)
        return status;
    if (const int32_t status = kroSessionGetBufferSize(other, &otherSize); status != KRO_SUCCESS)
        return status;
    kroSessionTriggerClear(ringer);
    kroSessionTriggerClear(other);

    std::vector<void*> stale;
    const auto ring = [&](std::span<void*> entries, uint32_t startNow) {
        std::ranges::fill(entries, nullptr);
        const int32_t status =
            kroRingSetup(ringer, static_cast<uint32_t>(entries.size()), entries.data(), 0, startNow);
        if (status == KRO_SUCCESS)
            KeepChanged(std::vector<void*>(entries.size()), entries, camera_);
        return status;
    };
    // A driver tells an entry by where it lies, so each array stays where it is until the end.
    std::list<std::vector<void*>> earlier;
    int32_t status = KRO_SUCCESS;
    for (const size_t count :
         OneIn(2) ? std::vector<size_t>{8, kBuffers} : std::vector<size_t>(4, kBuffers)) {
        status = ring(earlier.emplace_back(count), false);
        if (status != KRO_SUCCESS)
            break;
        stale.insert(stale.end(), earlier.back().begin(), earlier.back().end());
    }
    if (status != KRO_SUCCESS)
        return status;
    // The last array is live still, and past the bound it may have taken the earlier ones' ranges again; the
    // list is given an entry that stands for null now, where one does.
    const std::vector<void*>& last = earlier.back();
    const auto unused =
        std::ranges::find_if(stale, [&](void* address) { return std::ranges::count(last, address) == 0; });
    void* const freed = unused != stale.end() ? *unused : nullptr;
    KroBufferListId list = 0;
    EXPECT_EQ(kroCreateBufList(1, &list), KRO_SUCCESS);
    kroSetBufferElement2(list, 0, KRO_ITEM_ADDRESS, freed);
    kroSetBufferElement2(list, 0, KRO_ITEM_BUFFER_SIZE, otherSize);
    kroSetBufferElement2(list, 0, KRO_ITEM_COMMAND, KRO_COMMAND_STOP);

    std::array<void*, kBuffers> live{};
    status = ring(live, true);
    if (status == KRO_SUCCESS)
        status = kroSessionWaitBuffer(ringer, kBuffers - 1, KRO_WAIT_FRAME_TIMEOUT);
    kroSessionStopAcquisition(ringer);
    if (status == KRO_SUCCESS) {
        FillCanaries(live, size);

        // Past twice what the session has held at once, today's ring or the session's grab buffer may be
        // given an earlier array's range, and that address then names the live buffer; every other one stands
        // for null.
        void* grabBuffer = nullptr;
        for (void* address : stale) {
            if (std::ranges::count(live, address) != 0 || address == grabBuffer)
                continue;
            uint32_t source = Below(kBuffers);
            if (live[source] == address)
                source = (source + 1) % kBuffers;
            kroSessionCopyBuffer(ringer, source, address, false);
            CheckCanaries(live, size, "a copy into an earlier array's entry");
            kroSessionCopyArea(ringer, source, 0, 0, kFewestRows, kWidth, address, kWidth, false);
            CheckCanaries(live, size, "a copy of an area into an earlier array's entry");
            void* grabbed = address;
            if (kroGrab(ringer, &grabbed, false) == KRO_SUCCESS) {
                Keep(grabbed, camera_);
                grabBuffer = grabbed;
            }
            CheckCanaries(live, size, "a grab into an earlier array's entry");
            if (grabbed == address)
                continue;
            EXPECT_EQ(kroDisposeBuffer(address), KRO_ERR_UNKNOWN_BUFFER)
                << "an earlier array's entry, which a later set-up freed, was disposed of";
        }
        if (freed) {
            const int32_t configured = kroSessionConfigure(other, list);
            EXPECT_NE(configured, KRO_SUCCESS) << "the other camera took a list that names a freed entry";
            if (configured == KRO_SUCCESS)
                kroSessionAcquire(other, false, nullptr);
            CheckCanaries(live, size, "the other camera's acquisition into a freed entry");
        }

        // A set-up keeps each buffer that its entry still names; one that a stale dispose freed would be
        // replaced.
        const auto before = live;
        if (kroRingSetup(ringer, kBuffers, live.data(), 0, false) == KRO_SUCCESS) {
            EXPECT_EQ(live, before) << "a dispose of an earlier array's entry freed a buffer of today's ring";
        }
    }
    EXPECT_EQ(kroDisposeBufList(list, false), KRO_SUCCESS);
    uint32_t index = 0;
    kroSessionAbort(other, &index);
    kroSessionAbort(ringer, &index);
    return status;
}

bool RandomCaller::IsAcquiring(uint32_t session)
{
    uint32_t acquiring = 0;
    uint32_t index = 0;
    return kroSessionStatus(session, &acquiring, &index) == KRO_SUCCESS && acquiring != 0;
}

// Until every element of a ring has been filled once more.
int32_t RandomCaller::WaitForAPass(uint32_t session)
{
    uint32_t latest = 0;
    kroGetAttribute(session, KRO_ATTR_LAST_VALID_FRAME, &latest);
    return kroSessionWaitBuffer(session, (latest + kBuffers + 1) & KRO_BUFFER_NUMBER_MASK,
                                KRO_WAIT_FRAME_TIMEOUT);
}

// Both cameras ring through one list of buffers of no session. A change of an element is refused while
// either acquires, and is made otherwise; each camera's next acquisition then fills the new element, and
// neither fills a buffer that the list no longer names or never named.
int32_t RandomCaller::OneListInTwoSessions()
{
    constexpr uint32_t kSize = kWidth * kHeight;
    const std::array<KroInterfaceId, Arena::kCameras> ids{arena_.cameras[0].interfaceId,
                                                          arena_.cameras[1].interfaceId};
    // The list's buffers and the one that its first element is changed to, then those that it names not.
    std::array<void*, kBuffers + 1> named{};
    std::array<void*, 3> bystanders{};
    void*& replacement = named.back();
    const Makings::Quiet sinceMade = NoKeptDisposal(Arena::kNoSession);
    int32_t status = KRO_SUCCESS;
    for (void*& buffer : named)
        status = status == KRO_SUCCESS ? CreateOwnBuffer(0, kSize, &buffer) : status;
    for (void*& buffer : std::span(bystanders).first(2))
        status = status == KRO_SUCCESS ? CreateOwnBuffer(0, kSize, &buffer) : status;
    // What the second camera rings into at the end, so that it never writes beside the first's last burst,
    // which the engine may still be writing when the stop returns.
    std::array<void*, kBuffers> secondRound{};
    for (void*& buffer : secondRound)
        status = status == KRO_SUCCESS ? CreateOwnBuffer(0, kSize, &buffer) : status;
    KroBufferListId list = 0;
    EXPECT_EQ(kroCreateBufList(kBuffers, &list), KRO_SUCCESS);
    for (uint32_t element = 0; element < kBuffers; ++element) {
        kroSetBufferElement2(list, element, KRO_ITEM_ADDRESS, named[element]);
        kroSetBufferElement2(list, element, KRO_ITEM_BUFFER_SIZE, kSize);
        kroSetBufferElement2(list, element, KRO_ITEM_COMMAND,
                             element + 1 < kBuffers ? KRO_COMMAND_NEXT : KRO_COMMAND_LOOP);
    }
    // The two cameras take turns, so that they never write one buffer at once.
    for (const KroInterfaceId id : ids) {
        kroSessionTriggerClear(id);
        status = status == KRO_SUCCESS ? kroSessionConfigure(id, list) : status;
        // A configure stops a running acquisition, and refuses the list for it.
        if (status == KRO_ERR_ACQUIRING)
            status = kroSessionConfigure(id, list);
    }
    const auto changeWhileEitherAcquires = [&](const char* when) {
        const bool before = IsAcquiring(ids[0]) || IsAcquiring(ids[1]);
        const int32_t changed = kroSetBufferElement2(list, 0, KRO_ITEM_ADDRESS, replacement);
        // An acquisition may have ended by itself in between, and then the change may be made.
        if (before && (IsAcquiring(ids[0]) || IsAcquiring(ids[1]))) {
            EXPECT_EQ(changed, KRO_ERR_ACQUIRING) << "an element of a list changed " << when;
        }
    };
    const std::span<void* const> unnamed = std::span(bystanders).first(2);
    if (status == KRO_SUCCESS) {
        FillCanaries(unnamed, kSize);
        status = kroSessionStartAcquisition(ids[0]);
        status = status == KRO_SUCCESS ? WaitForAPass(ids[0]) : status;
    }
    if (status == KRO_SUCCESS) {
        changeWhileEitherAcquires("while the first session that uses it acquired");
        kroSessionStopAcquisition(ids[0]);
        EXPECT_EQ(kroSetBufferElement2(list, 0, KRO_ITEM_ADDRESS, replacement), KRO_SUCCESS)
            << "an element of a list that no session acquires from was not changed";
        // The element's earlier buffer is named by nothing now.
        bystanders.back() = named.front();
        FillCanaries(bystanders, kSize);
        for (const KroInterfaceId id : ids) {
            void* const changed = id == ids[0] ? replacement : secondRound.front();
            for (uint32_t element = 0; id == ids[1] && element < kBuffers; ++element) {
                EXPECT_EQ(kroSetBufferElement2(list, element, KRO_ITEM_ADDRESS, secondRound[element]),
                          KRO_SUCCESS)
                    << "an element of a list that no session acquires from was not changed";
            }
            std::memset(changed, kCanary, kWidth);
            status = kroSessionStartAcquisition(id);
            // A session that the change let go of the list is given it again.
            if (status != KRO_SUCCESS && kroSessionConfigure(id, list) == KRO_SUCCESS)
                status = kroSessionStartAcquisition(id);
            status = status == KRO_SUCCESS ? WaitForAPass(id) : status;
            if (status == KRO_SUCCESS && id == ids[1])
                changeWhileEitherAcquires("while the second session that uses it acquired");
            kroSessionStopAcquisition(id);
            const auto* const row = static_cast<const uint8_t*>(changed);
            if (status == KRO_SUCCESS) {
                EXPECT_EQ(std::memcmp(row, &kRamp[row[0]], kWidth), 0)
                    << "a session that uses a changed list acquired without the change";
            }
            CheckCanaries(bystanders, kSize, "an acquisition through a list in two sessions");
        }
    }
    uint32_t index = 0;
    for (const KroInterfaceId id : ids)
        kroSessionAbort(id, &index);
    EXPECT_EQ(kroDisposeBufList(list, false), KRO_SUCCESS);
    for (void* const buffer : named)
        DisposeOwn(buffer, sinceMade, "a buffer that a list in two sessions named");
    for (void* const buffer : unnamed)
        DisposeOwn(buffer, sinceMade, "a buffer beside a list in two sessions");
    for (void* const buffer : secondRound)
        DisposeOwn(buffer, sinceMade, "a buffer that a list in two sessions named at the end");
    return status;
}

// The copy may succeed or fail, but it never writes memory that the close gave back, which the address
// sanitizer sees; buffers made after the close are no witness, since other calls may write a freed address
// that such a buffer takes, as the header allows. A list names the destination throughout and so holds it:
// a close that ended before the copy took its own hold would otherwise have given the address back to the
// heap, where the header leaves it to the caller; held, it stands for null to a copy that comes late. For
// the same reason the destination is kept from the other calls, which could free it first.
int32_t RandomCaller::CloseWhileTheOtherCopiesIntoItsBuffer()
{
    const uint32_t copier = 1 - camera_;
    const KroInterfaceId makerId = arena_.cameras[camera_].interfaceId;
    const KroInterfaceId copierId = arena_.cameras[copier].interfaceId;
    auto making = MakingForBoth();
    // Its own buffer is made below, and seen there; the ring is of the caller's own memory.
    for (Makings::Scope& each : making)
        each.SawAll();
    // A buffer of kroCreateBuffer's: a set-up's buffer would go with the camera's list, which another call
    // on the camera may make it let go of before the keeper holds it, and it is the header's tests that show
    // a set-up's buffer kept through a close.
    KroBufferListId keeper = 0;
    EXPECT_EQ(kroCreateBufList(1, &keeper), KRO_SUCCESS);
    void* destination = nullptr;
    int32_t status = KRO_SUCCESS;
    status = CreateOwnBuffer(makerId, 0, &destination);
    if (status == KRO_SUCCESS)
        status = kroSetBufferElement2(keeper, 0, KRO_ITEM_ADDRESS, destination);
    if (status == KRO_SUCCESS)
        status = kroRingSetup(copierId, kBuffers, OwnBuffers(copier).data(), 0, true);
    if (status != KRO_SUCCESS) {
        EXPECT_EQ(kroDisposeBufList(keeper, false), KRO_SUCCESS);
        return status;
    }

    const bool area = OneIn(2);
    const uint32_t freeResources = Below(2);
    const auto statuses = AtOnce(
        [&] {
            return area
                       ? kroSessionCopyArea(copierId, 0, 0, 0, kFewestRows, kWidth, destination, kWidth, true)
                       : kroSessionCopyBuffer(copierId, 0, destination, true);
        },
        [&] { return EndLifetimes({camera_}, makerId, freeResources); });
    ++tally_["copy under the close"][statuses[0]];
    EXPECT_EQ(kroDisposeBufList(keeper, false), KRO_SUCCESS);
    return statuses[1];
}

// A freed buffer of no session stands for null, as a freed buffer of a session's does, until a buffer made
// since has its address.
int32_t RandomCaller::FreedBufferOfNoSession()
{
    const KroInterfaceId id = arena_.cameras[camera_].interfaceId;
    const uint32_t size = AnyOf({64u, 4096u, 60'000u, kWidth * kHeight});
    void* freed = nullptr;
    if (const int32_t status = CreateOwnBuffer(0, size, &freed); status != KRO_SUCCESS)
        return status;
    const Births::Tick freeing = arena_.births.Now();
    EXPECT_EQ(kroDisposeBuffer(freed), KRO_SUCCESS);
    // From here on another call's buffer of no session may take the freed address, and the checks below hold
    // only where none was made.
    const Makings::Quiet noneMade(arena_.makings[Arena::kNoSession]);
    Keep(freed, Arena::kNoSession);
    const Makings::Quiet laterMade = NoKeptDisposal(Arena::kNoSession);
    void* later = nullptr;
    const uint64_t own = OneIn(2) ? 1 : 0;
    if (own != 0) {
        EXPECT_EQ(CreateOwnBuffer(0, size, &later), KRO_SUCCESS);
    }
    int32_t second = KRO_SUCCESS;
    {
        const Makings::Scope disposing = DisposingKept(Arena::kNoSession);
        second = kroDisposeBuffer(freed);
    }
    if (second == KRO_SUCCESS && later != freed) {
        arena_.births.Suspect(freed, Arena::kNoSession, freeing, arena_.births.Now(),
                              "a second dispose of a buffer of no session, of " + std::to_string(size) +
                                  " bytes, succeeded");
    } else if (noneMade.StillQuietBut(own)) {
        EXPECT_EQ(second, later == freed ? KRO_SUCCESS : KRO_ERR_UNKNOWN_BUFFER)
            << "a second dispose of a buffer of no session, of " << size << " bytes";
    } else {
        ++tally_["second dispose of no session's, another made"][second];
    }
    if (later && later != freed)
        DisposeOwn(later, laterMade, "a second dispose of another address freed this one");

    // A ring that has images to copy, made before the session's freed buffer so that it cannot take that
    // address.
    std::array<void*, kBuffers> ring{};
    {
        Makings::Scope making = Making(camera_);
        if (const int32_t status = kroRingSetup(id, kBuffers, ring.data(), 0, true); status != KRO_SUCCESS)
            return status;
        SawChanged(making, std::array<void*, kBuffers>{}, ring);
        making.SawAll();
    }
    KeepChanged(std::array<void*, kBuffers>{}, ring, camera_);
    WaitForAPass(id);
    kroSessionStopAcquisition(id);
    const Makings::Quiet sessionsMade = NoKeptDisposal(camera_);
    void* sessions = nullptr;
    if (const int32_t status = CreateOwnBuffer(id, 0, &sessions); status != KRO_SUCCESS)
        return status;
    DisposeOwn(sessions, sessionsMade, "a buffer of the session's, made to be freed");
    const Makings::Quiet noneOfTheSessionsMade(arena_.makings[camera_]);
    uint32_t imageSize = 0;
    kroSessionGetBufferSize(id, &imageSize);
    KroBufferListId list = 0;
    EXPECT_EQ(kroCreateBufList(1, &list), KRO_SUCCESS);
    kroSetBufferElement2(list, 0, KRO_ITEM_BUFFER_SIZE, imageSize);
    kroSetBufferElement2(list, 0, KRO_ITEM_COMMAND, KRO_COMMAND_STOP);
    const std::array<std::pair<const char*, std::function<int32_t(void*)>>, 3> roads{{
        {"a copy", [&](void* address) { return kroSessionCopyBuffer(id, 0, address, false); }},
        {"a copy of an area",
         [&](void* address) {
             return kroSessionCopyArea(id, 0, 0, 0, kFewestRows, kWidth, address, kWidth, false);
         }},
        {"a list element",
         [&](void* address) {
             kroSetBufferElement2(list, 0, KRO_ITEM_ADDRESS, address);
             return kroSessionConfigure(id, list);
         }},
    }};
    // Before the snap below, which could make a buffer with the session's freed address.
    for (const auto& [what, road] : roads) {
        const int32_t asSessions = road(sessions);
        const int32_t asNoSessions = road(freed);
        if (noneMade.StillQuietBut(own) && noneOfTheSessionsMade.StillQuiet()) {
            EXPECT_EQ(asNoSessions, asSessions)
                << what << " handed a freed buffer of no session did not take it for null, as a session's";
        }
    }

    const bool stillFreed = noneMade.StillQuietBut(own);
    void* snapped = freed;
    if (Makings::Scope making = Making(camera_); kroSnap(id, &snapped) == KRO_SUCCESS) {
        EXPECT_TRUE(snapped != freed || !stillFreed) << "a snap went into a freed buffer of no session";
        Keep(snapped, camera_);
        making.Saw(snapped);
        making.SawAll();
    }
    std::array<void*, 1> entry{freed};
    if (Makings::Scope making = Making(camera_); kroRingSetup(id, 1, entry.data(), 0, true) == KRO_SUCCESS) {
        EXPECT_TRUE(entry[0] != freed || !noneMade.StillQuietBut(own))
            << "a ring set-up kept an entry that names a freed buffer of no session";
        Keep(entry[0], camera_);
        making.Saw(entry[0]);
        making.SawAll();
    }
    EXPECT_EQ(kroDisposeBufList(list, false), KRO_SUCCESS);
    uint32_t index = 0;
    kroSessionAbort(id, &index);
    return KRO_SUCCESS;
}

// An array that two set-ups filled in turn, each gone after it, is handed back once a buffer that the session
// made since, one of its own or its snap buffer, has been given one of its addresses. The set-up replaces
// that entry, and the acquisition leaves the buffer alone.
int32_t RandomCaller::ArrayHandedBackAfterItsAddressCameBack()
{
    const KroInterfaceId id = arena_.cameras[camera_].interfaceId;
    uint32_t size = 0;
    if (const int32_t status = kroSessionGetBufferSize(id, &size); status != KRO_SUCCESS)
        return status;
    kroSessionTriggerClear(id);
    uint32_t index = 0;
    std::array<void*, kBuffers> handedBack{};
    std::array<void*, kBuffers> between{};
    for (std::array<void*, kBuffers>* array : {&handedBack, &between}) {
        Makings::Scope making = Making(camera_);
        if (const int32_t status = kroRingSetup(id, kBuffers, array->data(), 0, false); status != KRO_SUCCESS)
            return status;
        SawChanged(making, std::array<void*, kBuffers>{}, *array);
        making.SawAll();
        KeepChanged(std::array<void*, kBuffers>{}, *array, camera_);
        kroSessionAbort(id, &index);
    }
    const auto cameBack = [&](void* address) { return std::ranges::count(handedBack, address) != 0; };

    // Past the bound, a buffer made now may be given one of the first array's addresses.
    void* taken = nullptr;
    const Makings::Quiet createdMade = NoKeptDisposal(camera_);
    std::vector<void*> created;
    if (OneIn(2)) {
        void* snapped = nullptr;
        uint32_t snapSize = 0;
        const Makings::Scope making = Making(camera_);
        if (kroSnap(id, &snapped) == KRO_SUCCESS && cameBack(snapped) &&
            kroGetAttribute(id, KRO_ATTR_SNAP_BUFFER_SIZE, &snapSize) == KRO_SUCCESS) {
            taken = snapped;
            size = std::min(size, snapSize);
        }
        Keep(snapped, camera_);
    } else {
        for (uint32_t attempt = 0; attempt < 2 * kBuffers && !taken; ++attempt) {
            void* buffer = nullptr;
            if (CreateOwnBuffer(id, size, &buffer) != KRO_SUCCESS)
                break;
            created.push_back(buffer);
            taken = cameBack(buffer) ? buffer : nullptr;
        }
    }
    int32_t status = KRO_SUCCESS;
    if (taken) {
        const std::array<void*, 1> live{taken};
        FillCanaries(live, size);
        status = kroRingSetup(id, kBuffers, handedBack.data(), 0, true);
        if (status == KRO_SUCCESS) {
            EXPECT_FALSE(cameBack(taken)) << "a set-up kept an entry whose address names another buffer now";
            WaitForAPass(id);
        }
        kroSessionStopAcquisition(id);
        CheckCanaries(live, size, "a ring set up with an array handed back");
    }
    ++tally_[taken ? "array handed back, taken" : "array handed back, not taken"][status];
    kroSessionAbort(id, &index);
    for (void* const buffer : created)
        DisposeOwn(buffer, createdMade, "a buffer that took an address of an array handed back");
    return status;
}

// Each camera is set up into the list that the other one is configured with, from two threads at once, with
// arrays of the caller's own memory: neither waits for the other's board while it holds its own.
int32_t RandomCaller::CrossedDotNetSetUpsAtOnce()
{
    static constexpr std::array<uint32_t, kBuffers> kSkips{};
    const std::array<KroInterfaceId, Arena::kCameras> ids{arena_.cameras[0].interfaceId,
                                                          arena_.cameras[1].interfaceId};
    std::array<std::array<void*, kBuffers>, Arena::kCameras> arrays{OwnBuffers(0), OwnBuffers(1)};
    std::array<KroBufferListId, Arena::kCameras> lists{};
    for (KroBufferListId& list : lists)
        EXPECT_EQ(kroCreateBufList(kBuffers, &list), KRO_SUCCESS);
    const bool sequence = OneIn(2);
    const uint32_t startNow = Below(2);
    const uint32_t async = Below(2);
    const auto setUp = [&](uint32_t camera, KroBufferListId list, uint32_t start) {
        return sequence ? kroSequenceSetup_dotNET(ids[camera], kBuffers, arrays[camera].data(), kSkips.data(),
                                                  start, async, list)
                        : kroRingSetup_dotNET(ids[camera], kBuffers, arrays[camera].data(), 0, start, list);
    };
    int32_t status = KRO_SUCCESS;
    for (uint32_t camera = 0; camera < Arena::kCameras; ++camera)
        status = status == KRO_SUCCESS ? setUp(camera, lists[camera], false) : status;
    if (status == KRO_SUCCESS) {
        const auto crossed = AtOnce([&] { return setUp(0, lists[1], startNow); },
                                    [&] { return setUp(1, lists[0], startNow); });
        for (const int32_t each : crossed)
            ++tally_["crossed .NET set-up"][each];
    }
    uint32_t indexes[Arena::kCameras] = {};
    AtOnce([&] { return kroSessionAbort(ids[0], &indexes[0]); },
           [&] { return kroSessionAbort(ids[1], &indexes[1]); });
    for (const KroBufferListId list : lists)
        EXPECT_EQ(kroDisposeBufList(list, false), KRO_SUCCESS);
    return status;
}

// The buffers and the list are made even where the session's size is not to be had, so that the end finds
// what it expects.
int32_t RandomCaller::AcquireFromAListOfItsOwn(KroInterfaceId id, uint32_t lastCommand, uint32_t spares,
                                               OwnList& own)
{
    int32_t status = kroSessionGetBufferSize(id, &own.size);
    own.buffers.assign(kBuffers + spares, nullptr);
    for (void*& buffer : own.buffers)
        status = status == KRO_SUCCESS ? CreateOwnBuffer(id, own.size, &buffer) : status;
    EXPECT_EQ(kroCreateBufList(kBuffers, &own.list), KRO_SUCCESS);
    for (uint32_t element = 0; element < kBuffers && status == KRO_SUCCESS; ++element) {
        kroSetBufferElement2(own.list, element, KRO_ITEM_ADDRESS, own.buffers[element]);
        kroSetBufferElement2(own.list, element, KRO_ITEM_BUFFER_SIZE, own.size);
        kroSetBufferElement2(own.list, element, KRO_ITEM_COMMAND,
                             element + 1 < kBuffers ? KRO_COMMAND_NEXT : lastCommand);
    }
    kroSessionTriggerClear(id);
    status = status == KRO_SUCCESS ? kroSessionConfigure(id, own.list) : status;
    return status == KRO_SUCCESS ? kroSessionStartAcquisition(id) : status;
}

void RandomCaller::EndListOfItsOwn(KroInterfaceId id, OwnList& own, const Makings::Quiet& sinceMade,
                                   const char* what)
{
    uint32_t index = 0;
    kroSessionAbort(id, &index);
    EXPECT_EQ(kroDisposeBufList(own.list, false), KRO_SUCCESS);
    for (void* const buffer : own.buffers) {
        if (buffer)
            DisposeOwn(buffer, sinceMade, what);
    }
}

// A stopped ring of a list of the caller's is copied from or examined while another thread points the element
// at a buffer that the camera never wrote. The session reads what it validated: the copy or examine fails, or
// gives an image that the camera wrote, never the new element's canary.
int32_t RandomCaller::ListChangedUnderACopyOfAStoppedRing()
{
    const KroInterfaceId id = OpenInterface(camera_);
    const Makings::Quiet sinceMade = NoKeptDisposal(camera_);
    OwnList own;
    int32_t status = AcquireFromAListOfItsOwn(id, KRO_COMMAND_LOOP, 1, own);
    const KroBufferListId list = own.list;
    const uint32_t size = own.size;
    void* const replacement = own.buffers.back();
    status = status == KRO_SUCCESS ? WaitForAPass(id) : status;
    kroSessionStopAcquisition(id);
    if (status == KRO_SUCCESS) {
        std::memset(replacement, kCanary, size);
        uint32_t latest = 0;
        kroGetAttribute(id, KRO_ATTR_LAST_VALID_FRAME, &latest);
        const uint32_t element = latest % kBuffers;
        const bool examine = OneIn(2);
        uint32_t number = 0;
        void* image = nullptr;
        const auto [read, changed] = AtOnce(
            [&] {
                return examine ? kroSessionExamineBuffer2(id, latest, &number, &image)
                               : kroSessionCopyBuffer(id, element, copy_.data(), false);
            },
            [&] { return kroSetBufferElement2(list, element, KRO_ITEM_ADDRESS, replacement); });
        const auto* const first = static_cast<const uint8_t*>(replacement);
        if (read == KRO_SUCCESS && examine) {
            const auto* const at = static_cast<const uint8_t*>(image);
            const bool intoReplacement = at >= first && at < first + size;
            EXPECT_FALSE(intoReplacement)
                << "an examine of a stopped ring handed back an element set after it";
            if (!intoReplacement)
                CheckInPlace(image, number);
        } else if (read == KRO_SUCCESS) {
            CheckCopy(copy_.front(), true);
        }
        kroSessionReleaseBuffer(id);
        ++tally_[examine ? "list changed, examine" : "list changed, copy"][read];
        ++tally_["list changed under a copy, change"][changed];
    }
    EndListOfItsOwn(id, own, sinceMade, "a buffer of a list changed under a copy");
    return status;
}

// A snap or grab into the session's own buffer waits for a software trigger, which comes only once another
// thread has disposed of the buffer that the call made for itself. What the call hands back is live when it
// returns, so a dispose of it succeeds; or the call fails.
int32_t RandomCaller::StandingBufferFreedWhileItsCallWaits()
{
    constexpr uint32_t kTriggerWaitMs = 5000;
    const KroInterfaceId id = OpenInterface(camera_);
    const bool grab = OneIn(2);
    const uint32_t attribute = grab ? KRO_ATTR_GRAB_BUFFER : KRO_ATTR_SNAP_BUFFER;
    int32_t status = kroSessionTriggerConfigure2(id, KRO_SIGNAL_SOFTWARE_TRIGGER, 0, 0, kTriggerWaitMs,
                                                 KRO_TRIGGER_ACTION_BUFFER);
    if (grab && status == KRO_SUCCESS) {
        const Makings::Scope making = Making(camera_);
        status = kroGrabSetup(id, true);
    }
    // The standing buffer goes first, so that the call below makes one and names it.
    uintptr_t standing = 0;
    if (status == KRO_SUCCESS && kroGetAttribute(id, attribute, &standing) == KRO_SUCCESS && standing != 0)
        kroDisposeBuffer(reinterpret_cast<void*>(standing));
    uint32_t index = 0;
    if (status != KRO_SUCCESS) {
        kroSessionTriggerClear(id);
        kroSessionAbort(id, &index);
        return status;
    }
    std::atomic<bool> returned = false;
    bool disposed = false;
    void* handedBack = nullptr;
    const auto [called, fired] = AtOnce(
        [&] {
            Makings::Scope making = Making(camera_);
            const int32_t made = grab ? kroGrab(id, &handedBack, true) : kroSnap(id, &handedBack);
            if (made == KRO_SUCCESS) {
                making.Saw(handedBack);
                making.SawAll();
            }
            returned = true;
            return made;
        },
        [&] {
            uintptr_t made = 0;
            while (!returned && made == 0) {
                kroGetAttribute(id, attribute, &made);
                std::this_thread::yield();
            }
            disposed = made != 0 && kroDisposeBuffer(reinterpret_cast<void*>(made)) == KRO_SUCCESS;
            int32_t sent = KRO_SUCCESS;
            while (!returned) {
                sent = kroSetAttribute2(id, KRO_ATTR_SEND_SOFTWARE_TRIGGER, 1u);
                std::this_thread::yield();
            }
            return sent;
        });
    // The call can have succeeded only after a trigger, and so after the dispose.
    if (called == KRO_SUCCESS && disposed) {
        EXPECT_EQ(kroDisposeBuffer(handedBack), KRO_SUCCESS)
            << (grab ? "a grab" : "a snap")
            << " handed back its buffer, which another thread disposed of while it waited";
    }
    ++tally_[std::string(grab ? "grab" : "snap") +
             (disposed ? ", its buffer freed in its wait" : ", not freed in time")][called];
    kroSessionTriggerClear(id);
    kroSessionAbort(id, &index);
    // Once the buffer went during the wait, the road has shown what it is for, whether the call then failed
    // or handed back a live buffer.
    return disposed ? fired : called;
}

// A save reads a buffer of the driver's only while it holds it, and only as far as the buffer reaches: one
// freed since stands for null, and one that cannot hold the image is refused.
int32_t RandomCaller::SaveABufferOfTheDrivers()
{
    const std::string path = testing::TempDir() + "zkvora-stress-" +
                             std::to_string(reinterpret_cast<uintptr_t>(this)) + (OneIn(2) ? ".png" : ".bmp");
    switch (Below(3)) {
    case 0:
        return kroSessionSaveBufferEx(id_, AnyKept(), path.c_str());
    case 1: {
        constexpr uint32_t kSmall = 64;
        const Makings::Quiet sinceMade = NoKeptDisposal(Arena::kNoSession);
        void* small = nullptr;
        if (const int32_t status = CreateOwnBuffer(0, kSmall, &small); status != KRO_SUCCESS)
            return status;
        const int32_t status = kroSessionSaveBufferEx(id_, small, path.c_str());
        EXPECT_NE(status, KRO_SUCCESS) << "a save read an image out of a buffer of " << kSmall << " bytes";
        DisposeOwn(small, sinceMade, "a small buffer that a save was handed");
        return status;
    }
    default: {
        // A list holds the buffer, so that its dispose leaves the memory in place.
        void* buffer = nullptr;
        if (const int32_t status = CreateOwnBuffer(id_, 0, &buffer); status != KRO_SUCCESS)
            return status;
        const int32_t status = kroSessionSaveBufferEx(id_, buffer, path.c_str());
        KroBufferListId holder = 0;
        EXPECT_EQ(kroCreateBufList(1, &holder), KRO_SUCCESS);
        kroSetBufferElement2(holder, 0, KRO_ITEM_ADDRESS, buffer);
        const Births::Tick freeing = arena_.births.Now();
        if (kroDisposeBuffer(buffer) == KRO_SUCCESS &&
            kroSessionSaveBufferEx(id_, buffer, path.c_str()) == KRO_SUCCESS) {
            arena_.births.Suspect(buffer, camera_, freeing, arena_.births.Now(),
                                  "a save read a buffer of the driver's that had been disposed of");
        }
        EXPECT_EQ(kroDisposeBufList(holder, false), KRO_SUCCESS);
        return status;
    }
    }
}

// A session acquires from a list of the caller's, and the acquisition ends, by itself or by a stop from
// another thread, while the caller waits for its end. The end is the end for every observer: the moment the
// wait returns, the session reads as not acquiring and the list may be changed.
int32_t RandomCaller::ListChangedAsSoonAsItsAcquisitionEnds()
{
    constexpr uint32_t kWaitMs = 5000;
    const KroInterfaceId id = OpenInterface(camera_);
    const Makings::Quiet sinceMade = NoKeptDisposal(camera_);
    // A list that loops ends at a stop; one that stops ends by itself.
    const bool byItself = OneIn(2);
    OwnList own;
    int32_t status = AcquireFromAListOfItsOwn(id, byItself ? KRO_COMMAND_STOP : KRO_COMMAND_LOOP, 0, own);
    const KroBufferListId list = own.list;
    const uint32_t size = own.size;
    if (status == KRO_SUCCESS) {
        const auto [waited, stopped] = AtOnce(
            [&] {
                const int32_t ended = kroSessionWaitSignal2(
                    id, KRO_SIGNAL_INTERNAL, KRO_INTERNAL_ACQUISITION_DONE, KRO_SIGNAL_STATE_RISING, kWaitMs);
                if (ended != KRO_SUCCESS)
                    return ended;
                // The change first: it takes no board, so it is not held up until the transition is over.
                const int32_t changed = kroSetBufferElement2(list, 0, KRO_ITEM_BUFFER_SIZE, size);
                const bool acquiring = IsAcquiring(id);
                EXPECT_FALSE(acquiring)
                    << "a session read as acquiring once the wait for its end had returned";
                EXPECT_NE(changed, KRO_ERR_ACQUIRING) << "a list was refused as acquired from once the wait "
                                                         "for its acquisition's end had returned";
                return changed;
            },
            [&] { return byItself ? KRO_SUCCESS : kroSessionStopAcquisition(id); });
        ++tally_[byItself ? "end by itself, then a change" : "end at a stop, then a change"][waited];
        status = waited == KRO_SUCCESS ? stopped : waited;
    }
    EndListOfItsOwn(id, own, sinceMade, "a buffer of a list changed at the end of its acquisition");
    return status;
}

// A callback waits for frames of an open that is then closed, and the camera is opened again and rings. The
// callback dies with its open: it is not called for a frame of the later open, and it has ended soon after
// the close, whatever id the later open has.
int32_t RandomCaller::CallbackAcrossACloseAndReopen()
{
    Holds holds;
    if (!Holds::Try(holds.exclusive, arena_.cameras[camera_].lifetime))
        return KRO_SUCCESS;
    const KroInterfaceId first = OpenInterface(camera_);
    auto seen = std::make_shared<ClosedOpensCallback>(arena_);
    auto own = std::make_unique<std::shared_ptr<ClosedOpensCallback>>(seen);
    ++arena_.pendingCallbacks;
    const uint32_t signal =
        AnyOf({KRO_INTERNAL_FRAME_DONE, KRO_INTERNAL_FRAME_START, KRO_INTERNAL_BUFFER_COMPLETE});
    int32_t status = kroSessionWaitSignalAsync2(first, KRO_SIGNAL_INTERNAL, signal, KRO_SIGNAL_STATE_RISING,
                                                OnSignalOfAClosedOpen, own.get());
    if (status != KRO_SUCCESS) {
        --arena_.pendingCallbacks;
        return status;
    }
    own.release();
    kroSessionTriggerClear(first);
    if (OneIn(2) && kroRingSetup(first, kBuffers, OwnBuffers(camera_).data(), 0, true) == KRO_SUCCESS)
        WaitForAPass(first);
    status = kroClose(first, Below(2));
    ++arena_.cameras[camera_].closes;
    seen->closed = true;

    const KroInterfaceId later = OpenInterface(camera_);
    kroSessionTriggerClear(later);
    if (kroRingSetup(later, kBuffers, OwnBuffers(camera_).data(), 0, true) == KRO_SUCCESS) {
        SetUpInOwnMemory(KRO_SUCCESS);
        WaitForAPass(later);
    }
    kroSessionStopAcquisition(later);
    if (status != KRO_SUCCESS)
        return status;
    EXPECT_EQ(seen->afterClose, 0u) << "a callback of a closed open was called for a frame of a later one, "
                                    << (later == first ? "of the same id" : "of another id");
    EXPECT_TRUE(Eventually([&] { return seen->ended.load(); }, std::chrono::seconds(10)))
        << "a callback outlived the close of its open";
    return status;
}

// One process of its own at a time, since each one loads and starts a module of its own.
int32_t RandomCaller::ProcessEndsWhileAThreadWaits()
{
    static std::atomic<bool> running = false;
    if (running.exchange(true))
        return KRO_SUCCESS;
    const char* const blockedIn = kBlockingCalls[Below(std::size(kBlockingCalls))];
    const bool clean = ProcessEndsCleanlyWhileAThreadWaits(blockedIn);
    running = false;
    return clean ? KRO_SUCCESS : KRO_ERR_INTERNAL;
}

} // namespace zkvora::test
