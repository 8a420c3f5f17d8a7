// What the driver's own tests cannot reach. The model's main road is tested through the kernel calls.
#include "Simulator/Control.h"

#include "Platform/BoardSupport.h"
#include "Platform/Bus.h"
#include "Platform/DeviceTree.h"

#include <gmock/gmock.h>

#include <array>
#include <random>
#include <set>

namespace zkvora::sim {
namespace {

constexpr uint32_t kScratch = 0x020;
constexpr uint32_t kWindowSize = 0x1000;

class CameraBus : public testing::Test {
protected:
    CameraBus()
    {
        Configure({});
        bus = busNewBusObject(0, nullptr);
        window = bus->openWindow(tBusWindowType::Memory, 1, 0, nullptr);
    }
    ~CameraBus() override { busDeleteBusObject(bus); }

    iBus* bus = nullptr;
    tBusWindow window{};
};

TEST_F(CameraBus, NarrowAndUnalignedAccessesSeeBigEndianWords)
{
    bus->write32(window, kScratch, 0x11223344, kBusWriteFlags);
    // Taken as bytes from kScratch on, the word is 11 22 33 44. This write makes it 11 AA 33 44,
    // and the next puts BB at +3 and CC at +4, in the following word. A 32-bit read at +1
    // therefore joins two words into 0xAA33BBCC.
    bus->write8(window, kScratch + 1, 0xAA, kBusWriteFlags);
    bus->write16(window, kScratch + 3, 0xBBCC, kBusWriteFlags);

    EXPECT_EQ(bus->read32(window, kScratch, kBusReadFlags), 0x11AA33BBU);
    EXPECT_EQ(bus->read32(window, kScratch + 1, kBusReadFlags), 0xAA33BBCCU);
    EXPECT_EQ(bus->read8(window, kScratch + 2, kBusReadFlags), 0x33);
    // One byte of this read lies past the window's end, and the answer is expected to be all ones.
    EXPECT_EQ(bus->read16(window, kWindowSize - 1, kBusReadFlags), 0xFFFF);
}

TEST_F(CameraBus, SurvivesAnyValueInAnyRegister)
{
    struct Acknowledger : iBusInterruptResolver {
        Acknowledger(iBus& itsBus, tBusWindow itsWindow) : bus(itsBus), window(itsWindow) {}
        tBusInterruptStatusCode resolveThisInterrupt() override
        {
            for (const uint32_t statusRegister : {0x258, 0x828})
                bus.read32(window, statusRegister, kBusReadFlags);
            return tBusInterruptStatusCode::NotMine;
        }
        iBus& bus;
        tBusWindow window;
    } resolver(*bus, window);
    tBusInterrupt interrupt = bus->attachInterrupt(&resolver, &resolver, nullptr);

    // Three draws in four come from these values, the rest are free. The fixed seed repeats the
    // same sequence in each run.
    constexpr std::array<uint32_t, 8> kTelling = {0, 1, 9, 0x11, 0x100, 0x40000006, 0x80000010, 0xFFFFFFFF};
    std::mt19937 random(1);
    for (int i = 0; i < 50'000; ++i) {
        const uint32_t value = random() % 4 == 0 ? random() : kTelling[random() % kTelling.size()];
        // Offsets are multiples of 8 from 0 to 0xFF8, so a 32-bit write stays inside the window: a
        // draw of 1000 gives 1000 % 512 * 8 = 0xF40. Nothing is asserted, since getting through
        // the loop is the test.
        bus->write32(window, random() % (kWindowSize / 8) * 8, value, kBusWriteFlags);
    }
    // The bus holds pointers to the local resolver, which must be detached before it goes out of
    // scope.
    bus->detachInterrupt(&interrupt);
}

TEST(Cameras, EachAnswersTheBoardSupportCallsThatFollowItsOwnAccess)
{
    Configure({.cameras = 3});
    std::set<uint32_t> serials;
    for (iDevice* device : iDeviceTree::getDeviceTree()->enumerate(nullptr, nullptr)) {
        // Called for its access alone. The ROM read below names no device, so it has to answer for
        // the one touched last; answers from a single camera would leave one serial in the set.
        device->getProperty(tDeviceProperty::BusAddress, nullptr);
        uint32_t serial = 0;
        sysBootROMRead(&serial, sizeof serial, 0x20000);
        serials.insert(serial);
    }
    EXPECT_EQ(serials.size(), 3U);
}

} // namespace
} // namespace zkvora::sim
