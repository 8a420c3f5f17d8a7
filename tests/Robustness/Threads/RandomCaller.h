#pragma once

#include "Robustness/Threads/Births.h"

#include <zkvora/private.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <shared_mutex>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace zkvora::test {

/// Lets a call have a camera to itself. The other calls are only ever let in or turned away, so that whoever
/// blocks does so in the driver; the one that shuts the gate waits for those inside to leave, and later ones
/// are turned away meanwhile.
class Gate {
public:
    bool try_lock_shared() { return !shut_ && entered_.try_lock_shared(); }
    void unlock_shared() { entered_.unlock_shared(); }
    /// False when someone else has shut it.
    bool try_lock()
    {
        bool open = false;
        if (!shut_.compare_exchange_strong(open, true))
            return false;
        entered_.lock();
        return true;
    }
    void unlock()
    {
        entered_.unlock();
        shut_ = false;
    }

private:
    std::atomic<bool> shut_ = false;
    std::shared_mutex entered_;
};

// The switches of the roads that a run walks only when it is asked to.
inline constexpr const char* kListInTwoSessions = "list-in-two-sessions";
inline constexpr const char* kCloseUnderACopy = "close-under-a-copy";
inline constexpr const char* kBuffersOfNoSession = "buffers-of-no-session";
inline constexpr const char* kArraysHandedBack = "arrays-handed-back";
inline constexpr const char* kCrossedDotNetSetUps = "crossed-dotnet-set-ups";
inline constexpr const char* kListChangedUnderACopy = "list-changed-under-a-copy";
inline constexpr const char* kStandingBufferFreedInAWait = "standing-buffer-freed-in-a-wait";
inline constexpr const char* kSavesOfDriversBuffers = "saves-of-drivers-buffers";
inline constexpr const char* kListChangedAtTheEnd = "list-changed-at-the-end";
inline constexpr const char* kCallbacksAcrossAReopen = "callbacks-across-a-reopen";
inline constexpr const char* kProcessesEndingInAWait = "processes-ending-in-a-wait";
inline constexpr std::array kSwitchedRoads{
    kListInTwoSessions,   kCloseUnderACopy,        kBuffersOfNoSession,         kArraysHandedBack,
    kCrossedDotNetSetUps, kListChangedUnderACopy,  kStandingBufferFreedInAWait, kSavesOfDriversBuffers,
    kListChangedAtTheEnd, kCallbacksAcrossAReopen, kProcessesEndingInAWait};

/// Counts the calls that may make a buffer for one owner, for the checks that need none made meanwhile.
class Makings {
public:
    /// Marks a call that may make one, for as long as it lasts. Where it is given the record of births, it
    /// tells it at its end which addresses the call saw new buffers take, and whether those were all.
    class Scope {
    public:
        explicit Scope(Makings* makings, Births* births = nullptr, uint32_t owner = 0)
            : makings_(makings), births_(births), owner_(owner), begun_(births ? births->Now() : 0)
        {
            if (makings_)
                ++makings_->begun_;
        }
        ~Scope()
        {
            if (births_)
                births_->Record(owner_, begun_, births_->Now(), seen_, sawAll_);
            if (makings_)
                ++makings_->ended_;
        }
        Scope(Scope&& other) noexcept
            : makings_(std::exchange(other.makings_, nullptr)),
              births_(std::exchange(other.births_, nullptr)), owner_(other.owner_), begun_(other.begun_),
              seen_(std::move(other.seen_)), sawAll_(other.sawAll_)
        {}
        Scope& operator=(Scope&&) = delete;

        /// A new buffer of the call's may have this address; null is no buffer.
        void Saw(const void* address)
        {
            if (address)
                seen_.push_back(address);
        }
        /// Every buffer that the call made has been seen.
        void SawAll(bool all = true) { sawAll_ = all; }

    private:
        Makings* makings_;
        Births* births_;
        uint32_t owner_;
        Births::Tick begun_;
        std::vector<const void*> seen_;
        bool sawAll_ = false;
    };

    /// Taken before a window, and asked after it.
    class Quiet {
    public:
        explicit Quiet(const Makings& makings)
            : makings_(makings), ended_(makings.ended_), begun_(makings.begun_)
        {}
        /// Whether no such call was under way at any moment since it was taken. Read in this order, a call
        /// that ended in between counts as under way, which is the safe side.
        bool StillQuiet() const { return StillQuietBut(0); }
        /// The same, but for `own` such calls that the asker itself made since.
        bool StillQuietBut(uint64_t own) const { return begun_ == ended_ && makings_.begun_ == begun_ + own; }

    private:
        const Makings& makings_;
        uint64_t ended_;
        uint64_t begun_;
    };

private:
    std::atomic<uint64_t> begun_ = 0;
    std::atomic<uint64_t> ended_ = 0;
};

/// What the callers of one run have in common. It must outlive the module, whose workers call back into it.
struct Arena {
    static constexpr uint32_t kCameras = 2;
    /// The owner of a buffer of kroCreateBuffer for no session, beside the cameras' sessions.
    static constexpr uint32_t kNoSession = kCameras;

    struct Camera {
        std::string fileName;
        std::atomic<uint32_t> interfaceId = 0; ///< The latest; anyone may have closed it since.
        /// Keeps the callers to their side of the contract for pixels that are read in place. It is only ever
        /// tried, so that whoever blocks does so in the driver.
        std::shared_mutex pixels;
        /// Every call on the camera passes it, and a call that must have the camera to itself shuts it.
        Gate gate;
        /// After a close, an address that the driver handed out for the camera may be anybody's memory. So a
        /// close holds this alone, a call that hands such an address back holds it shared, and `closes`
        /// tells the addresses of an earlier interface from those of today's.
        std::shared_mutex lifetime;
        std::atomic<uint64_t> closes = 0;
        /// The session's list may name memory that another of its elements, or the other camera, writes too,
        /// so an image in it may have become another. Set by the calls that reach both cameras with their
        /// pixels to themselves, and cleared by a set-up into the caller's own memory or fresh buffers; a
        /// copy that holds the pixels shared reads it before the copy, since neither can then change it back.
        std::atomic<bool> sharesMemory = false;
    };

    std::array<Camera, kCameras> cameras;
    std::array<Makings, kCameras + 1> makings; ///< by owner
    Births births;
    /// By owner: the disposals of a kept address, which may since have come to name a later buffer of that
    /// owner's, and then rightly free it.
    std::array<Makings, kCameras + 1> keptDisposals;
    /// The switched roads that the run walks. Complete before the first call.
    std::set<std::string, std::less<>> roads;
    std::set<const void*> callerBuffers; ///< Complete before the first call.
    std::array<std::atomic<KroPulseId>, 3> pulses{};
    std::atomic<uint32_t> pendingCallbacks = 0;
    std::atomic<uint64_t> imagesChecked = 0;
};

/// One application thread that makes random calls, valid or not, on cameras that others use too, and checks
/// every image that it gets. It must outlive the module, which may still be acquiring into its buffers.
class RandomCaller {
public:
    using Clock = std::chrono::steady_clock;
    /// How often each kind of call gave each status.
    using Tally = std::map<std::string, std::map<int32_t, uint64_t>>;

    RandomCaller(Arena& arena, uint32_t seed);

    void MakeCall();
    void AddTo(Tally& total) const;
    /// The names of the kinds of call that a run makes, in the tally's words.
    static std::vector<const char*> Walked(const Arena& arena);

    // For a watchdog on another thread.
    const char* LatestCall() const { return latestCall_; }
    Clock::duration TimeInCall() const { return Clock::now() - std::min(callStart_.load(), Clock::now()); }

private:
    struct Call;
    /// An address that the driver handed out, which may since have been freed.
    struct Kept {
        void* address;
        uint32_t owner;  ///< the camera whose session it was made for, or Arena::kNoSession
        uint64_t closes; ///< that camera's closes before it was handed out
    };
    struct Signal {
        KRO_SIGNAL_TYPE type;
        uint32_t identifier;
    };
    using Image = std::vector<uint8_t>;
    static constexpr uint32_t kBuffers = 4;
    static constexpr uint32_t kMostKept = 48;

    static std::span<const Call> Calls();
    const Call& ChooseCall();
    /// Makes it unless the holds that it needs are not to be had.
    bool TryToMake(const Call& call);
    int32_t Make(const Call& call);
    uint32_t Below(uint32_t limit) { return static_cast<uint32_t>(random_() % limit); }
    bool OneIn(uint32_t n) { return Below(n) == 0; }
    template <class T>
    T AnyOf(std::initializer_list<T> values)
    {
        return values.begin()[Below(static_cast<uint32_t>(values.size()))];
    }
    uint32_t ChooseBufferNumber();
    Signal ChooseSignal();
    std::array<void*, kBuffers> OwnBuffers(uint32_t camera);
    void CheckInPlace(const void* image, uint32_t number);
    void CheckCopy(uint32_t number, bool checkable);
    void Keep(void* address, uint32_t owner);
    void KeepChanged(std::span<void* const> before, std::span<void* const> after, uint32_t camera);
    /// A set-up wrote the address of a buffer of the driver's into each entry that it changed.
    static void SawChanged(Makings::Scope& making, std::span<void* const> before,
                           std::span<void* const> after);
    /// One of those kept whose camera has not been closed since, or now and then a null address. The caller
    /// holds the `lifetime` of both cameras.
    Kept ChooseKept();
    void* AnyKept() { return ChooseKept().address; }
    /// For the duration of a call that may make a buffer for the owner.
    Makings::Scope Making(uint32_t owner)
    {
        return Makings::Scope(&arena_.makings[owner], &arena_.births, owner);
    }
    std::array<Makings::Scope, Arena::kCameras> MakingForBoth() { return {Making(0), Making(1)}; }
    /// For the duration of a dispose of an address kept from before.
    Makings::Scope DisposingKept(uint32_t owner) { return Makings::Scope(&arena_.keptDisposals[owner]); }
    /// A buffer of the call's own, which no other call is handed: as CreateBuffer, but not kept.
    int32_t CreateOwnBuffer(uint32_t session, uint32_t size, void** buffer);
    /// Taken before a buffer of the call's own is made, and handed to DisposeOwn.
    Makings::Quiet NoKeptDisposal(uint32_t owner) const
    {
        return Makings::Quiet(arena_.keptDisposals[owner]);
    }
    /// Disposes of a buffer of the call's own, which only a disposal of a kept address of the same owner's
    /// since it was made may have freed first.
    void DisposeOwn(void* buffer, const Makings::Quiet& sinceMade, const char* what);
    /// Keeps the buffer, which belongs to the session or, for a session of 0, to none.
    int32_t CreateBuffer(uint32_t session, uint32_t size, void** buffer);
    /// Whether a copy from the session's list may be checked, asked before the copy.
    bool OwnMemoryOnly() const { return !arena_.cameras[camera_].sharesMemory; }
    void SetUpInOwnMemory(int32_t status);
    int32_t EndLifetimes(std::initializer_list<uint32_t> cameras, uint32_t id, uint32_t freeResources);

    int32_t Open();
    void Opened(Arena::Camera& camera, KroInterfaceId id);
    /// The camera's latest interface, opened anew where it has been closed, for a road that is made too
    /// seldom to be spent on a closed one.
    KroInterfaceId OpenInterface(uint32_t camera);
    int32_t Close();
    int32_t CloseAll();
    int32_t Get();
    int32_t SetLive();
    int32_t SetWhileIdle();
    int32_t SetPacing();
    int32_t RaiseFault();
    int32_t Snap();
    int32_t Sequence();
    int32_t Ring();
    int32_t RingOfDriverBuffers();
    int32_t ConfigureAndDispose();
    int32_t Start();
    int32_t Stop();
    int32_t Abort();
    int32_t Examine();
    int32_t ExamineAndCheck();
    int32_t CopyByNumber();
    int32_t CopyUnnumbered();
    int32_t Wait();
    int32_t WaitAsync();
    int32_t ConfigureTrigger();
    int32_t Fire();
    int32_t Drive();
    int32_t Pulse();
    int32_t StoreAndLoad();
    int32_t Reset();

    // The hostile roads: addresses that the driver handed out, handed back after they may have been freed,
    // and cameras that let go of each other's buffers at once.
    int32_t SnapIntoKept();
    int32_t CopyIntoKept();
    int32_t CopyIntoAnEntryOfItsRing();
    int32_t SetUpWithKept();
    int32_t ListOfKept();
    int32_t DisposeOfKept();
    int32_t DisposeTwiceAtOnce();
    int32_t DisposeOfKeptWhileMaking();
    int32_t CrossedListsAbortAtOnce();
    int32_t CloseWhileTheOtherRingsIntoItsBuffers();
    int32_t StaleEntriesSpareLiveBuffers();
    void FillCanaries(std::span<void* const> live, uint32_t size);
    void CheckCanaries(std::span<void* const> live, uint32_t size, const char* after);

    // The switched roads, which a run walks when it is asked to.
    int32_t OneListInTwoSessions();
    int32_t CloseWhileTheOtherCopiesIntoItsBuffer();
    int32_t FreedBufferOfNoSession();
    int32_t ArrayHandedBackAfterItsAddressCameBack();
    int32_t CrossedDotNetSetUpsAtOnce();
    /// Buffers of the caller's own, `kBuffers` of them in a list of its own and `spares` beside it.
    struct OwnList {
        std::vector<void*> buffers;
        KroBufferListId list = 0;
        uint32_t size = 0;
    };
    /// Configures the session with such a list, whose last element ends with the command, and starts it.
    int32_t AcquireFromAListOfItsOwn(KroInterfaceId id, uint32_t lastCommand, uint32_t spares, OwnList& own);
    void EndListOfItsOwn(KroInterfaceId id, OwnList& own, const Makings::Quiet& sinceMade, const char* what);
    int32_t ListChangedUnderACopyOfAStoppedRing();
    int32_t StandingBufferFreedWhileItsCallWaits();
    int32_t SaveABufferOfTheDrivers();
    int32_t ListChangedAsSoonAsItsAcquisitionEnds();
    int32_t CallbackAcrossACloseAndReopen();
    int32_t ProcessEndsWhileAThreadWaits();
    bool IsAcquiring(uint32_t session);
    int32_t WaitForAPass(uint32_t session);

    Arena& arena_;
    std::mt19937 random_;
    /// A set for each camera, since a session keeps reading the last one that it was given.
    std::array<std::array<Image, kBuffers>, Arena::kCameras> buffers_;
    Image copy_;
    Tally tally_;
    std::vector<Kept> kept_;
    std::array<uint64_t, Arena::kCameras> closesBefore_{}; ///< when the present call began
    const Call* pending_ = nullptr; ///< One that found its holds taken, to be tried again.
    uint32_t tries_ = 0;

    // Whom the present call goes to.
    uint32_t camera_ = 0;
    uint32_t id_ = 0;

    std::atomic<const char*> latestCall_ = "nothing";
    std::atomic<Clock::time_point> callStart_ = Clock::time_point::max(); ///< Never, between calls.
};

} // namespace zkvora::test
