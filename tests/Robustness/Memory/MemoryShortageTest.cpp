/*
 * Puts the module's calls, from load to unload, through the shortage that MemoryShortage stages.
 * Each test splits its work in two: the preparation has all the memory it wants, and the scenario
 * is where allocations fail. The helpers wrap each call in an Insist of its own, so a refused step
 * is repeated alone and the steps before it are not done twice. Scenarios end with an open
 * session, because the base class snaps and reads the settings through it.
 */
#include "MemoryShortage.h"

#include "Shared/Text.h"
#include "support/Eventually.h"

#include <array>
#include <atomic>

namespace zkvora::test {
namespace {

constexpr uint32_t kPatience = 60'000;
constexpr uint32_t kHigh = KRO_POLARITY_ACTIVE_HIGH;

class OutOfMemory : public MemoryShortage {
protected:
    void Start() { StartModule(); }

    void StartAndOpen(const char* name = "boardIndex:0")
    {
        Start();
        Open(name);
    }

    // Opening belongs to the preparation, so only the allocations of the scenario itself are
    // failed.
    void FailEachAllocationOnAnOpenCamera(Steps scenario)
    {
        FailEachAllocationOf([&] { StartAndOpen(); }, scenario);
    }

    /// Leaves "kro0" open, with settings that are not the defaults.
    void StartAndCustomise()
    {
        StartAndOpen("kro0");
        EditAttributes();
        Insist([&] { return kroSetAttribute2(session, KRO_ATTR_SENSOR_EXPOSURE, 2.0); });
    }

    void EditAttributes()
    {
        uint32_t mode = 0, value = 0, action = 0, clock = 0, copy = 0;
        // The attributes are edited in the preinitialized state, and the session goes back to
        // initialized before the new attribute is set by name. The ids build on one another: the
        // mode gives the value, and the value gives the action that holds the gain.
        Insist([&] { return zkvorauChangeExecutionState(session, KRO_STATE_PREINITIALIZED); });
        Insist([&] { return zkvorauCameraAttributeStringCreate(session, "Brightness of the scene", &mode); });
        Insist([&] { return zkvorauCameraAttributeStringCreateValue(session, mode, kDark, &value); });
        Insist([&] { return zkvorauCameraAttributeStringSetDefault(session, mode, kDark); });
        Insist([&] { return zkvorauCameraAttributeStringSetCurrent(session, mode, kDark); });
        Insist([&] { return zkvorauCameraActionInterfaceCreate(session, value, &action); });
        Insist([&] {
            return zkvorauCameraActionInterfaceAddSetting(session, value, action, KRO_ATTR_SENSOR_GAIN, 200);
        });
        Insist([&] { return zkvorauCameraAttributeNumericCreate(session, "Distance of the scene", &clock); });
        Insist([&] { return zkvorauConnectCameraAttributes(session, mode, clock, value); });
        // The copy is renamed and deleted again, so these three calls are tried without leaving an
        // attribute behind.
        Insist([&] { return zkvorauCameraAttributeCopy(session, mode, &copy); });
        Insist([&] { return zkvorauCameraAttributeSetName(session, copy, "Brightness of another scene"); });
        Insist([&] { return zkvorauCameraAttributeDelete(session, copy); });
        Insist([&] { return zkvorauChangeExecutionState(session, KRO_STATE_INITIALIZED); });
        Insist([&] { return kroSetCameraAttributeString(session, "Brightness of the scene", kDark); });
    }

    void Store()
    {
        Insist([&] { return zkvorauStoreConfiguration(interfaceId, "kro0.zid"); });
    }

    void StartTriggeredRing()
    {
        Insist([&] {
            return kroSessionTriggerConfigure2(session, KRO_SIGNAL_SOFTWARE_TRIGGER, 0, kHigh, kPatience,
                                               KRO_TRIGGER_ACTION_BUFFER);
        });
        Insist([&] {
            // Emptied inside the repeated call, so that a second attempt does not hand in pointers
            // left by the refused one.
            ring = {};
            return kroRingSetup(session, ring.size(), ring.data(), 0, true);
        });
    }

    void Trigger()
    {
        Insist([&] { return kroSetAttribute2(session, KRO_ATTR_SEND_SOFTWARE_TRIGGER, 1); });
        // The image is complete before the caller asks for it.
        sim::Camera().WaitUntilIdle();
    }

    void StopTriggeredRing()
    {
        Insist([&] { return kroSessionStopAcquisition(session); });
        Insist([&] { return kroSessionTriggerClear(session); });
    }

    void StartPulse()
    {
        // At 50 MHz, 500000 ticks last 10 ms.
        constexpr uint32_t kTicks = 500'000;
        Insist([&] {
            return kroPulseCreate2(KRO_PULSE_TIMEBASE_50MHZ, kTicks, kTicks, KRO_SIGNAL_INTERNAL,
                                   KRO_INTERNAL_IMMEDIATE, kHigh, KRO_SIGNAL_ISO_OUT, 1, kHigh,
                                   KRO_PULSE_MODE_TRAIN, &pulse);
        });
        Insist([&] { return kroPulseStart(pulse, session); });
    }

    /// The callback leaves its status in `heard`.
    int32_t WaitForTheInput()
    {
        const auto callback = [](uint32_t, int32_t status, KRO_SIGNAL_TYPE, uint32_t, void* result) {
            *static_cast<std::atomic<int32_t>*>(result) = status;
            return 0U;
        };
        // Reset before the wait is set up, because the callback may come at once and its answer
        // would otherwise be wiped out.
        heard = kNothing;
        return kroSessionWaitSignalAsync2(session, KRO_SIGNAL_ISO_IN, 0, KRO_SIGNAL_STATE_RISING, callback,
                                          &heard);
    }

    static constexpr char kDark[] = "Too dark to see anything";
    // Stands for no answer yet, so it must differ from any status a callback can bring.
    static constexpr int32_t kNothing = INT32_MAX;

    std::array<void*, 3> ring{};
    KroPulseId pulse = 0;
    // Atomic because the callback writes it from another thread while the test polls it.
    std::atomic<int32_t> heard = kNothing;
};

// Gives the shares 0 to 3, each a test of its own with its own starting victim.
INSTANTIATE_TEST_SUITE_P(Share, OutOfMemory, testing::Range(0U, MemoryShortage::kShares));

// A camera that could not be set up stays away until the module starts again.
TEST_P(OutOfMemory, ModuleStartsAtTheSecondAttempt)
{
    // The module is unloaded when the function returns, so the repeated attempt is a complete new
    // load. The count is checked because a load may succeed and yet have lost its camera.
    const auto findsTheCamera = [] {
        const ModuleRun attempt;
        uint32_t count = 0;
        KroInterfaceId id = 0;
        return attempt.IsAttached() && kroGetNumBoards(&count) == KRO_SUCCESS && count == 1 &&
               kroInterfaceOpen("boardIndex:0", &id) == KRO_SUCCESS;
    };
    FailEachAllocationOf([] {},
                         [&] {
                             // Insist forgives nothing but a shortage, so any failed attempt is
                             // reported as one.
                             Insist([&] { return findsTheCamera() ? KRO_SUCCESS : KRO_ERR_OUT_OF_MEMORY; });
                             // Only the attempt is under test. The start after it just provides
                             // the open session that the base class needs.
                             EndShortage();
                             StartAndOpen();
                         });
}

TEST_P(OutOfMemory, OpenByIndex)
{
    FailEachAllocationOf([&] { Start(); }, [&] { Open("boardIndex:0"); });
}

TEST_P(OutOfMemory, FirstOpenByNameDeploysWholeFiles)
{
    FailEachAllocationOf([&] { Start(); }, [&] { Open("kro0"); });
}

TEST_P(OutOfMemory, OpenByNameKeepsTheStoredSettings)
{
    // After the restart the settings exist only in the stored file, so the open has to read them
    // back from there.
    const auto storeAndRestart = [&] {
        StartAndCustomise();
        Store();
        StopModule();
        Start();
    };
    FailEachAllocationOf(storeAndRestart, [&] { Open("kro0"); });
}

// The settings that a unit without a camera stored under "kro0" give way to the first camera's defaults, and
// are kept beside whichever allocation fails on the way. A start would give the camera's serial number to
// the file, so the module goes on.
TEST_P(OutOfMemory, OpenThatFallsBackKeepsTheStoredSettingsBeside)
{
    const auto storeWithoutACamera = [&] {
        StartAndOpen("kro0");
        uint32_t type = 0;
        Insist([&] { return kroGetAttribute(session, KRO_ATTR_INTERFACE_TYPE, &type); });
        Close();
        // The type is written in hexadecimal, so 0x2A would give "interfaceType:2A". Building the
        // string allocates, which is allowed here because this is the preparation.
        Open(Format("interfaceType:%X", type).c_str());
        Insist([&] { return kroSetAttribute(session, KRO_ATTR_SENSOR_GAIN, 10); });
        Store();
        Close();
    };
    FailEachAllocationOf(storeWithoutACamera, [&] { Open("kro0"); });
}

TEST_P(OutOfMemory, Snap)
{
    FailEachAllocationOnAnOpenCamera([&] { Snap(); });
}

TEST_P(OutOfMemory, TriggeredRing)
{
    FailEachAllocationOnAnOpenCamera([&] {
        StartTriggeredRing();
        // Numbers 0 to 3 make four images for three buffers, so at least one buffer is used twice.
        // That is why each image is released before the next trigger.
        for (uint32_t number = 0; number <= ring.size(); ++number) {
            uint32_t actual = 0;
            void* buffer = nullptr;
            Trigger();
            Insist([&] { return kroSessionExamineBuffer2(session, number, &actual, &buffer); });
            ExpectRamp(buffer, number);
            Insist([&] { return kroSessionReleaseBuffer(session); });
        }
        StopTriggeredRing();
    });
}

TEST_P(OutOfMemory, AsynchronousWaitIsAnsweredOrRefused)
{
    // Each poll lowers the input and raises it again, which makes a fresh rising edge, so an edge
    // that came too early for the wait does no harm.
    const auto answered = [&] {
        sim::Camera().SetIsolatedInput(0, false);
        sim::Camera().SetIsolatedInput(0, true);
        return heard != kNothing;
    };
    FailEachAllocationOnAnOpenCamera([&] {
        Insist([&] {
            // A refused wait gives its own status, and an answered one gives what the callback
            // heard, so a shortage met after the call returned also reaches Insist. A wait that
            // was accepted but never answered gives success here and is caught by the check below.
            const int32_t status = WaitForTheInput();
            return status == KRO_SUCCESS && Eventually(answered) ? heard.load() : status;
        });
        EXPECT_NE(heard, kNothing);
    });
}

TEST_P(OutOfMemory, DrivenLineAndPulse)
{
    FailEachAllocationOnAnOpenCamera([&] {
        Insist([&] {
            return kroSessionTriggerDrive2(session, KRO_SIGNAL_ISO_OUT, 0, kHigh, KRO_DRIVE_ASSERTED);
        });
        // Success alone would not show that the line was driven, so the simulated output is read
        // as well.
        EXPECT_TRUE(sim::Camera().IsolatedOutput(0));
        StartPulse();
        Insist([&] { return kroPulseStop(pulse); });
        Insist([&] { return kroPulseDispose(pulse); });
    });
}

TEST_P(OutOfMemory, Load)
{
    char* text = nullptr;
    const auto keepTextAndReset = [&] {
        StartAndCustomise();
        Insist([&] { return kroStoreCameraConfigToString(session, &text); });
        // The reset discards the custom settings, so they can come back only from the text.
        Insist([&] { return kroInterfaceReset(interfaceId); });
    };
    FailEachAllocationOf(keepTextAndReset,
                         [&] { Insist([&] { return kroLoadCameraConfigFromString(session, text); }); });
}

TEST_P(OutOfMemory, StoreLeavesTheOldFileOrTheNew)
{
    FailEachAllocationOf([&] { StartAndCustomise(); }, [&] { Store(); });
}

TEST_P(OutOfMemory, StoreAsText)
{
    char* text = nullptr;
    // A text that finds no buffer counts as a failure to read it.
    const auto store = [&] {
        const int32_t status = kroStoreCameraConfigToString(session, &text);
        return status == KRO_ERR_INVALID_FILE ? KRO_ERR_OUT_OF_MEMORY : status;
    };
    FailEachAllocationOf([&] { StartAndCustomise(); },
                         [&] {
                             Insist(store);
                             // Only storing is under test. The load then shows that the text is
                             // complete, and the settings it yields are compared with those of the
                             // undisturbed run.
                             EndShortage();
                             Insist([&] { return kroLoadCameraConfigFromString(session, text); });
                         });
}

TEST_P(OutOfMemory, EditingCameraAttributes)
{
    FailEachAllocationOf([&] { StartAndOpen("kro0"); }, [&] { EditAttributes(); });
}

TEST_P(OutOfMemory, CloseAndUnloadOfABusyCamera)
{
    // Leaves a ring, a pulse train and an unanswered wait all active, so the close has to end each
    // of them while short of memory.
    const auto makeBusy = [&] {
        StartAndOpen();
        StartTriggeredRing();
        StartPulse();
        Insist([&] { return WaitForTheInput(); });
    };
    FailEachAllocationOf(makeBusy, [&] {
        Close();
        // The stop gives no status to insist on. Whether it coped shows in the live allocations
        // and mapped bus ranges counted after the run.
        StopModule();
        EndShortage();
        StartAndOpen();
    });
}

} // namespace
} // namespace zkvora::test
