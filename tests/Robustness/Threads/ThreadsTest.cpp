// Several threads make random calls on two cameras. ZKVORA_STRESS_SECONDS sets the length of the run,
// ZKVORA_STRESS_SEED each thread's choices, and ZKVORA_STRESS_ROADS which of the roads that can be switched
// are walked: names of kSwitchedRoads, apart by commas, "all", as ./dev stress asks, or "none", as without
// it. How the threads interleave is never the same twice.
//
// A run of a minute or more in which some kind of call never once succeeded fails: such a call has not shown
// what it is there to show. Two disposals of one address that both succeeded, and a call that took a freed
// address for a live one, are judged at the end, against every address that a new buffer received meanwhile.

#include "Robustness/Threads/RandomCaller.h"
#include "Robustness/Threads/Watchdog.h"
#include "support/Eventually.h"
#include "support/RunningModule.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <list>
#include <sstream>

namespace zkvora::test {
namespace {

using namespace std::chrono_literals;
using Clock = RandomCaller::Clock;

constexpr uint32_t kThreads = 6;
constexpr uint32_t kDefaultSeconds = 3;
/// However slow the machine, a run goes on until it has shown something.
constexpr uint64_t kFewestImages = 20;
/// A run this long that never once gets through a kind of call has not shown what that call exists to show.
constexpr std::chrono::seconds kLongEnoughForEveryRoad{60};
/// Shorter than the time-out of an untriggered frame, so that a lost wake-up counts as a hang too.
constexpr auto kLongestCall = 30s;

uint32_t FromEnvironment(const char* name, uint32_t otherwise)
{
    const char* const text = std::getenv(name);
    return text && *text ? static_cast<uint32_t>(std::strtoul(text, nullptr, 0)) : otherwise;
}

void ChooseRoads(std::set<std::string, std::less<>>& roads)
{
    const char* const text = std::getenv("ZKVORA_STRESS_ROADS");
    std::istringstream names(text ? text : "none");
    for (std::string name; std::getline(names, name, ',');) {
        if (name == "none")
            continue;
        if (name == "all")
            roads.insert(kSwitchedRoads.begin(), kSwitchedRoads.end());
        else if (std::ranges::count(kSwitchedRoads, name) != 0)
            roads.insert(name);
        else if (!name.empty())
            ADD_FAILURE() << "ZKVORA_STRESS_ROADS names no road " << name;
    }
    std::printf("ZKVORA_STRESS_ROADS=");
    for (const std::string& road : roads)
        std::printf("%s%s", road.c_str(), road == *roads.rbegin() ? "" : ",");
    std::printf("\n");
}

struct FailureFlag : testing::EmptyTestEventListener {
    void OnTestPartResult(const testing::TestPartResult& result) override
    {
        raised = raised || result.failed();
    }
    std::atomic<bool> raised = false;
};

class Threads : public RunningModule {
protected:
    Threads() { options.cameras = Arena::kCameras; }

    void FindInterfaceFiles()
    {
        for (uint32_t index = 0; index < Arena::kCameras; ++index) {
            char name[KRO_TEXT_SIZE] = {};
            KroInterfaceId id = 0;
            uint32_t serialNumber = 0;
            ASSERT_EQ(kroInterfaceQueryNames(index, name), KRO_SUCCESS);
            ASSERT_EQ(kroInterfaceOpen(name, &id), KRO_SUCCESS);
            ASSERT_EQ(kroGetAttribute(id, KRO_ATTR_GETSERIAL, &serialNumber), KRO_SUCCESS);
            ASSERT_EQ(serialNumber, sim::Camera(index).SerialNumber());
            arena.cameras[index].fileName = name;
            arena.cameras[index].interfaceId = id;
        }
    }

    void CallAtRandom(std::chrono::seconds duration)
    {
        const auto end = Clock::now() + duration;
        // The record of failures may not be read while other threads add to it, so a listener raises a flag.
        testing::TestEventListeners& listeners = testing::UnitTest::GetInstance()->listeners();
        FailureFlag* const failed = new FailureFlag; // the listeners own it until it is released
        listeners.Append(failed);
        const auto keepCalling = [&](RandomCaller& caller) {
            while ((Clock::now() < end || arena.imagesChecked < kFewestImages) && !failed->raised)
                caller.MakeCall();
        };
        std::vector<std::future<void>> threads;
        for (RandomCaller& caller : callers)
            threads.push_back(std::async(std::launch::async, keepCalling, std::ref(caller)));
        for (const std::future<void>& thread : threads) {
            while (thread.wait_for(1s) != std::future_status::ready)
                AbortOnAHang();
        }
        delete listeners.Release(failed);
    }

    /// A thread that hangs cannot be joined, and a debugger or a core file shows more than a failure would.
    void AbortOnAHang() const
    {
        const auto hangs = [](const RandomCaller& caller) { return caller.TimeInCall() > kLongestCall; };
        if (std::ranges::none_of(callers, hangs))
            return;
        std::fprintf(stderr, "watchdog: a thread has made no progress for %lld s\n",
                     static_cast<long long>(kLongestCall.count()));
        for (const RandomCaller& caller : callers)
            std::fprintf(stderr, "%s %s\n", hangs(caller) ? "hangs in" : "last made", caller.LatestCall());
        std::abort();
    }

    RandomCaller::Tally PrintTally() const
    {
        RandomCaller::Tally tally;
        for (const RandomCaller& caller : callers)
            caller.AddTo(tally);
        for (const auto& [name, statuses] : tally) {
            std::printf("%-24s", name.c_str());
            for (const auto& [status, count] : statuses)
                std::printf(" %X:%" PRIu64, static_cast<uint32_t>(status), count);
            std::printf("\n");
        }
        std::printf("%" PRIu64 " images checked\n", arena.imagesChecked.load());
        return tally;
    }

    /// Each kind of call that the run makes, and how often it succeeded.
    void PrintSuccesses(RandomCaller::Tally& tally, bool everyOneMust) const
    {
        std::printf("successes:");
        for (const char* const name : RandomCaller::Walked(arena)) {
            const uint64_t successes = tally[name][KRO_SUCCESS];
            std::printf(" %s %" PRIu64 ";", name, successes);
            if (everyOneMust) {
                EXPECT_NE(successes, 0u) << name << " never succeeded, so it showed nothing";
            }
        }
        std::printf("\n");
    }

    static void ExpectUsable(const Arena::Camera& camera)
    {
        KroInterfaceId id = 0;
        void* image = nullptr;
        ASSERT_EQ(kroInterfaceOpen(camera.fileName.c_str(), &id), KRO_SUCCESS);
        ASSERT_EQ(kroGrabSetup(id, true), KRO_SUCCESS);
        EXPECT_EQ(kroGrab(id, &image, true), KRO_SUCCESS);
        EXPECT_EQ(kroClose(id, true), KRO_SUCCESS);
    }

    Arena arena;
    std::list<RandomCaller> callers;
};

TEST_F(Threads, RandomCallsNeitherHangNorTearAnImage)
{
    const uint32_t seed = FromEnvironment("ZKVORA_STRESS_SEED", 1);
    std::printf("ZKVORA_STRESS_SEED=%u\n", seed);
    ChooseRoads(arena.roads);
    ASSERT_NO_FATAL_FAILURE(FindInterfaceFiles());
    for (uint32_t thread = 0; thread < kThreads; ++thread)
        callers.emplace_back(arena, seed * kThreads + thread);

    const std::chrono::seconds duration(FromEnvironment("ZKVORA_STRESS_SECONDS", kDefaultSeconds));
    CallAtRandom(duration);
    RandomCaller::Tally tally = PrintTally();
    // A run that a failure cut short says nothing of the roads that it did not reach.
    PrintSuccesses(tally, duration >= kLongEnoughForEveryRoad && !HasFailure());
    const uint64_t excused = arena.births.JudgeSuspects();
    std::printf("%" PRIu64 " double disposals excused by a new buffer at the address\n", excused);

    const Watchdog watchdog(kLongestCall, "closing all after the random calls");
    EXPECT_EQ(zkvorauCloseAll(), KRO_SUCCESS);
    EXPECT_TRUE(Eventually([&] { return arena.pendingCallbacks == 0; }));
    for (const Arena::Camera& camera : arena.cameras)
        ExpectUsable(camera);
}

// For ThreadSanitizer: the open compares the name that the reset writes.
TEST_F(Threads, OpeningByNameWhileAnotherCameraLoadsItsFiles)
{
    ASSERT_NO_FATAL_FAILURE(FindInterfaceFiles());
    auto reset = std::async(std::launch::async, kroInterfaceReset, arena.cameras[0].interfaceId.load());
    do {
        KroInterfaceId id = 0;
        EXPECT_EQ(kroInterfaceOpen(arena.cameras[1].fileName.c_str(), &id), KRO_ERR_DEVICE_IN_USE);
    } while (reset.wait_for(0s) != std::future_status::ready);
    EXPECT_EQ(reset.get(), KRO_SUCCESS);
}

} // namespace
} // namespace zkvora::test
