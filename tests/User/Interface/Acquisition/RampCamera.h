#pragma once

#include "User/Board/VORABoard.h"
#include "User/Interrupt/UserModeInterruptHandler.h"
#include "support/Eventually.h"
#include "support/OpenCamera.h"

#include <algorithm>
#include <vector>

namespace zkvora::test {

using Bytes = std::vector<uint8_t>;

/// Where a part of the sensor's picture lies in a buffer.
struct Placement {
    uint32_t left = 16;
    uint32_t top = 10;
    uint32_t width = 64;
    uint32_t height = 20;
    uint32_t rowPixels = 64;
    uint32_t xOffset = 0;
    uint32_t yOffset = 0;

    size_t FirstPixel() const { return yOffset * rowPixels + xOffset; }
    size_t End() const { return FirstPixel() + (height - 1) * rowPixels + width; }
};

/// An open camera that shows the ramp in a small region, and buffers that are filled with guard bytes.
class RampCamera : public OpenCamera {
protected:
    static constexpr uint8_t kGuard = 0xA5;

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(OpenCamera::SetUp());
        Use({});
    }

    void Set(uint32_t attribute, uint32_t value)
    {
        EXPECT_EQ(kroSetAttribute2(session, attribute, value), KRO_SUCCESS) << std::hex << attribute;
    }

    void Use(const Placement& wanted)
    {
        placement = wanted;
        Set(KRO_ATTR_ROI_LEFT, wanted.left);
        Set(KRO_ATTR_ROI_TOP, wanted.top);
        Set(KRO_ATTR_ROI_WIDTH, wanted.width);
        Set(KRO_ATTR_ROI_HEIGHT, wanted.height);
        Set(KRO_ATTR_ROWPIXELS, wanted.rowPixels);
        Set(KRO_ATTR_XOFF_BUFFER, wanted.xOffset);
        Set(KRO_ATTR_YOFF_BUFFER, wanted.yOffset);
    }

    /// The second camera of a fixture that has two, showing the same region of the ramp.
    void OpenSecondCamera(KroInterfaceId& secondInterface, KroSessionId& second) const
    {
        ASSERT_EQ(kroInterfaceOpen("boardIndex:1", &secondInterface), KRO_SUCCESS);
        ASSERT_EQ(kroSessionOpen(secondInterface, &second), KRO_SUCCESS);
        PlaceAlike(second);
    }

    /// Gives the session of another camera the same region.
    void PlaceAlike(KroSessionId id) const
    {
        for (const auto& [attribute, value] : {std::pair{KRO_ATTR_ROI_LEFT, placement.left},
                                               {KRO_ATTR_ROI_TOP, placement.top},
                                               {KRO_ATTR_ROI_WIDTH, placement.width},
                                               {KRO_ATTR_ROI_HEIGHT, placement.height},
                                               {KRO_ATTR_ROWPIXELS, placement.rowPixels}})
            ASSERT_EQ(kroSetAttribute2(id, attribute, value), KRO_SUCCESS) << std::hex << attribute;
    }

    static Bytes Blank() { return Bytes(4096, kGuard); }

    static Bytes Image(uint32_t number, const Placement& where)
    {
        Bytes bytes = Blank();
        for (uint32_t y = 0; y < where.height; ++y) {
            for (uint32_t x = 0; x < where.width; ++x)
                bytes.at(where.FirstPixel() + y * where.rowPixels + x) =
                    sim::RampPixel(where.left + x, where.top + y, number);
        }
        return bytes;
    }
    Bytes Image(uint32_t number) const { return Image(number, placement); }

    /// The image's own pixels out of a buffer of the driver's, which has no guard bytes.
    Bytes PixelsOf(const void* buffer) const
    {
        Bytes bytes = Blank();
        for (size_t row = placement.FirstPixel(); row < placement.End(); row += placement.rowPixels)
            std::copy_n(static_cast<const uint8_t*>(buffer) + row, placement.width, &bytes[row]);
        return bytes;
    }

    /// Fills `memory` with blank buffers.
    std::vector<void*> Buffers(uint32_t count)
    {
        memory.assign(count, Blank());
        std::vector<void*> addresses;
        for (Bytes& buffer : memory)
            addresses.push_back(buffer.data());
        return addresses;
    }

    void UseSoftwareTrigger()
    {
        constexpr uint32_t kPatience = 60'000;
        ASSERT_EQ(kroSessionTriggerConfigure2(session, KRO_SIGNAL_SOFTWARE_TRIGGER, 0,
                                              KRO_POLARITY_ACTIVE_HIGH, kPatience, KRO_TRIGGER_ACTION_BUFFER),
                  KRO_SUCCESS);
    }

    void Trigger(uint32_t frames = 1)
    {
        while (frames-- != 0) {
            Set(KRO_ATTR_SEND_SOFTWARE_TRIGGER, 1);
            sim::Camera().WaitUntilIdle();
        }
    }

    void StartTriggeredRing(uint32_t count)
    {
        UseSoftwareTrigger();
        ASSERT_EQ(kroRingSetup(session, count, Buffers(count).data(), 0, true), KRO_SUCCESS);
    }

    /// A running acquisition has one wait of the driver's own.
    bool AwaitWaits(uint32_t count) const
    {
        return Eventually([&] {
            return VORABoard::LookupAndAcquire(session)->GetInterruptHandler().GetNumQueuedWaits() == count;
        });
    }

    Placement placement;
    std::vector<Bytes> memory;
};

} // namespace zkvora::test
