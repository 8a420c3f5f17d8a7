// Returns from main while a call of another thread, or a request of the module's, waits for an image or a
// signal that never comes, or while a thread of the program's repeats a call that does not wait, or while a
// callback runs the program's code. The module's stop at exit must end the wait and outlast it, and turn
// away whatever comes after it.
//
//     exit_mid_wait CASE      (the cases are listed below)

#include <zkvora/host.h>
#include <zkvora/private.h>
#include <zkvora/zkvora.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <thread>

#include <unistd.h>

namespace {

constexpr uint32_t kPatienceMs = 60'000;
constexpr uint32_t kBuffers = 3;
constexpr unsigned kHangSeconds = 30;

// Nothing here has a destructor, so the program's own end takes nothing that a thread or request still uses.
KroSessionId session = 0;
uint8_t memory[1 << 16];
void* buffers[kBuffers] = {};
uint32_t skips[kBuffers] = {};
const KroOccurrence occurrence = 7;

bool Ok(int32_t status, const char* what)
{
    if (status < 0)
        std::fprintf(stderr, "exit_mid_wait: %s failed with 0x%08X\n", what, static_cast<unsigned>(status));
    return status >= 0;
}

// No trigger is ever sent, so nothing that waits for an image gets one.
bool OpenWithoutImages()
{
    KroInterfaceId camera = 0;
    return Ok(kroInterfaceOpen("boardIndex:0", &camera), "open") &&
           Ok(kroSessionOpen(camera, &session), "session") &&
           Ok(kroSessionTriggerConfigure2(session, KRO_SIGNAL_SOFTWARE_TRIGGER, 0, KRO_POLARITY_ACTIVE_HIGH,
                                          kPatienceMs, KRO_TRIGGER_ACTION_BUFFER),
              "trigger");
}

bool StartRing()
{
    return Ok(kroRingSetup(session, kBuffers, buffers, 0, true), "ring");
}

bool AwaitRunning()
{
    return Ok(kroSessionWaitSignal2(session, KRO_SIGNAL_INTERNAL, KRO_INTERNAL_ACQUISITION_RUNNING,
                                    KRO_SIGNAL_STATE_HIGH, kPatienceMs),
              "wait until running");
}

uint32_t CallBack(uint32_t, int32_t, uint32_t, void*)
{
    return 1;
}

std::atomic<bool> inCallback = false;

// Calls the module from the callback's worker until the module turns it away, as a callback that is busy
// when the program ends; bounded, so that a module that never turns it away fails by its exit's hang check.
uint32_t BusyCallBack(uint32_t, int32_t, KRO_SIGNAL_TYPE, uint32_t, void*)
{
    inCallback = true;
    uint32_t value = 0;
    for (int round = 0; round < 5'000; ++round) {
        if (kroGetAttribute(session, KRO_ATTR_ROI_WIDTH, &value) == KRO_ERR_NOT_INITIALIZED)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return 1;
}

/// Repeats a call that does not wait, so that the program ends at any point of one.
std::function<void()> Forever(std::function<void()> call)
{
    return [call] {
        for (;;)
            call();
    };
}

KroBufferListId list = 0;

void ChangeList()
{
    if (!list)
        kroCreateBufList(kBuffers, &list);
    for (uint32_t element = 0; element < kBuffers; ++element)
        kroSetBufferElement(list, element, KRO_ITEM_ADDRESS, reinterpret_cast<uintptr_t>(memory));
    kroSessionConfigure(session, list);
    kroDisposeBufList(list, false);
    list = 0;
}

void OpenAndClose()
{
    KroInterfaceId other = 0;
    if (kroInterfaceOpen("boardIndex:0", &other) == KRO_SUCCESS)
        kroClose(other, true);
}

/// How each case waits: on a thread of the program's that does not return, or through a request of the
/// module's that runs on a worker.
struct Case {
    std::function<void()> blockingCall;     ///< on a thread of its own; may be empty
    std::function<bool()> requestOrNothing; ///< on the main thread, once the camera is open
};

const std::map<std::string, Case> cases = {
    {"snap", {[] { kroSnap(session, &buffers[0]); }, {}}},
    {"grab",
     {[] {
          if (Ok(kroGrabSetup(session, true), "grab setup"))
              kroGrab(session, &buffers[0], true);
      },
      {}}},
    {"sequence", {[] { kroSequenceSetup(session, kBuffers, buffers, skips, true, false); }, {}}},
    {"signal",
     {[] { kroSessionWaitSignal2(session, KRO_SIGNAL_ISO_IN, 0, KRO_SIGNAL_STATE_RISING, KRO_WAIT_FOREVER); },
      {}}},
    {"copy",
     {{},
      [] {
          return StartRing() &&
                 Ok(kroSessionCopyAreaWithOccur(session, 1, 0, 0, 8, 8, memory, 8, 0, &occurrence), "copy");
      }}},
    {"acquire",
     {{},
      [] {
          return Ok(kroRingSetup(session, kBuffers, buffers, 0, false), "ring") &&
                 Ok(kroSessionAcquire(session, true, CallBack), "acquire");
      }}},
    {"examine",
     {{},
      [] {
          return StartRing() && Ok(kroSessionExamineBufferWithOccur(session, 1, 0, &occurrence), "examine");
      }}},
    {"callback",
     {{},
      [] {
          if (!Ok(kroSessionWaitSignalAsync2(session, KRO_SIGNAL_INTERNAL, KRO_INTERNAL_ACQUISITION_RUNNING,
                                             KRO_SIGNAL_STATE_HIGH, BusyCallBack, nullptr),
                  "callback") ||
              !StartRing())
              return false;
          while (!inCallback)
              std::this_thread::yield();
          return true;
      }}},
    {"serial-read",
     {[] {
          uint32_t size = sizeof memory;
          kroSessionSerialReadBytes(session, memory, &size, kPatienceMs);
      },
      {}}},
    {"serial-write",
     {[] {
          uint32_t size = sizeof memory;
          kroSessionSerialWrite(session, memory, &size, kPatienceMs);
      },
      {}}},
    {"list-change", {Forever(ChangeList), {}}},
    {"camera-file", {Forever([] { kroInterfaceReset(session); }), {}}},
    {"deployment", {Forever([] { zkvorauDeployInterfaceFiles(); }), {}}},
    {"close", {Forever(OpenAndClose), {}}},
};

// The cases whose call or request waits for the acquisition to run before the program may end.
bool RunsAnAcquisition(const std::string& name)
{
    return name == "snap" || name == "grab" || name == "sequence";
}

} // namespace

int main(int argc, char** argv)
{
    const auto chosen = argc == 2 ? cases.find(argv[1]) : cases.end();
    if (chosen == cases.end()) {
        std::fprintf(stderr, "usage: exit_mid_wait CASE, one of:");
        for (const auto& [name, waiting] : cases)
            std::fprintf(stderr, " '%s'", name.c_str());
        std::fprintf(stderr, "\n");
        return 2;
    }
    // A hang at the exit is a failure that ends the run, not one that holds it up.
    alarm(kHangSeconds);
    if (!OpenWithoutImages())
        return 1;

    const Case& waiting = chosen->second;
    if (waiting.requestOrNothing)
        return waiting.requestOrNothing() && AwaitRunning() ? 0 : 1;

    // The thread is inside the call from the moment that it starts it until the module's stop ends it.
    std::atomic<bool> calling = false;
    std::thread([&calling, call = waiting.blockingCall] {
        calling = true;
        call();
    }).detach();
    while (!calling)
        std::this_thread::yield();
    if (RunsAnAcquisition(chosen->first) && !AwaitRunning())
        return 1;
    return 0;
}
