// A process that ends while one of its threads is blocked in the module. The module stops as the process
// ends, and must neither crash nor hang under the blocked thread, whatever that thread waits for.

#include "Robustness/Threads/ProcessEnd.h"

#include <zkvora/zkvora.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <dlfcn.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace zkvora::test {
namespace {

constexpr const char* kChildVariable = "ZKVORA_STRESS_BLOCKED_IN";
constexpr const char* kChildTest = "ProcessEnd.DISABLED_EndsWhileAThreadWaits";
/// Longer than any process takes to end, and shorter than the stress's watchdog.
constexpr unsigned kChildSeconds = 25;
constexpr uint32_t kWaitMs = 20'000;

#define CALL(function, ...) reinterpret_cast<decltype(&function)>(dlsym(library, #function))(__VA_ARGS__)

/// Opens the first camera, readies the call and makes it, blocking until the process ends.
void Block(void* library, const std::string& blockedIn, std::atomic<bool>& calling)
{
    KroInterfaceId id = 0;
    void* buffer = nullptr;
    void* ring[3] = {};
    if (CALL(kroInterfaceOpen, "boardIndex:0", &id) != KRO_SUCCESS ||
        CALL(kroSessionTriggerConfigure2, id, KRO_SIGNAL_SOFTWARE_TRIGGER, 0, 0, kWaitMs,
             KRO_TRIGGER_ACTION_BUFFER) != KRO_SUCCESS) {
        calling = true;
        return;
    }
    if (blockedIn == "grab")
        CALL(kroGrabSetup, id, true);
    if (blockedIn == "ring wait")
        CALL(kroRingSetup, id, 3, ring, 0, true);
    calling = true;
    if (blockedIn == "snap")
        CALL(kroSnap, id, &buffer);
    else if (blockedIn == "grab")
        CALL(kroGrab, id, &buffer, true);
    else if (blockedIn == "ring wait")
        CALL(kroSessionWaitBuffer, id, 5, kWaitMs);
    else
        CALL(kroSessionWaitSignal2, id, KRO_SIGNAL_ISO_IN, 0, KRO_SIGNAL_STATE_RISING, kWaitMs);
}

} // namespace

bool ProcessEndsCleanlyWhileAThreadWaits(const char* blockedIn)
{
    std::vector<std::string> variables;
    for (char** variable = environ; *variable; ++variable) {
        if (std::strncmp(*variable, kChildVariable, std::strlen(kChildVariable)) != 0)
            variables.emplace_back(*variable);
    }
    variables.push_back(std::string(kChildVariable) + "=" + blockedIn);
    std::vector<char*> environment;
    for (std::string& variable : variables)
        environment.push_back(variable.data());
    environment.push_back(nullptr);
    std::string program = "/proc/self/exe";
    std::string filter = std::string("--gtest_filter=") + kChildTest;
    std::string disabled = "--gtest_also_run_disabled_tests";
    char* arguments[] = {program.data(), filter.data(), disabled.data(), nullptr};

    // What the child prints of its test is noise; what it reports on its error stream is the finding.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const int spawned =
        posix_spawn(&child, program.c_str(), &actions, nullptr, arguments, environment.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        ADD_FAILURE() << "could not start a process: " << std::strerror(spawned);
        return false;
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    const bool clean = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    EXPECT_TRUE(clean) << "a process that ended while a thread waited in a " << blockedIn << " "
                       << (WIFSIGNALED(status) ? "was ended by signal " + std::to_string(WTERMSIG(status))
                                               : "exited with " + std::to_string(WEXITSTATUS(status)));
    return clean;
}

// Run only by the stress, as a process of its own; it ends the process from inside the test.
TEST(ProcessEnd, DISABLED_EndsWhileAThreadWaits)
{
    const char* const blockedIn = std::getenv(kChildVariable);
    if (!blockedIn)
        GTEST_SKIP() << "the stress runs it as a process of its own";
    // A hang at the end is a failure too, and must not outlive the stress.
    alarm(kChildSeconds);
    void* const library = dlopen(ZKVORA_LIBRARY_PATH, RTLD_NOW);
    ASSERT_NE(library, nullptr) << dlerror();
    std::atomic<bool> calling = false;
    std::thread(Block, library, std::string(blockedIn), std::ref(calling)).detach();
    while (!calling)
        std::this_thread::yield();
    // Sometimes before the call has begun to wait, mostly while it waits.
    std::mt19937 random(static_cast<uint32_t>(getpid()));
    std::this_thread::sleep_for(std::chrono::milliseconds(random() % 50));
    std::exit(0);
}

} // namespace zkvora::test
