#pragma once

#include "Shared/Layout.h"

#include <zkvora/buffers.h>

#include <cstdint>

namespace zkvora {

/// One element of a buffer list. The user half keeps the list; the kernel half reads a copy of it.
struct BufferData {
    static constexpr uint32_t kCommandNext = KRO_COMMAND_NEXT;
    static constexpr uint32_t kCommandLoop = KRO_COMMAND_LOOP;
    static constexpr uint32_t kCommandStop = KRO_COMMAND_STOP;
    static constexpr uint32_t kCommandInvalid = KRO_COMMAND_INVALID;
    static constexpr uint32_t kSessionChannel = 0xFFFFFFFF;

    uintptr_t address = 0;
    uintptr_t freeAddress = 0; ///< what is freed with the list when driverFrees is set
    uintptr_t image = 0;       ///< the image-services image that the buffer belongs to, if any
    uint32_t command = kCommandInvalid;
    uint32_t skipCount = 0;
    uint32_t spare = 0; ///< the caller's own word
    uint32_t channel = kSessionChannel;
    uint32_t sessionChannel = 0;
    bool active = false; ///< takes part in the acquisition; decided by validation
    bool driverFrees = false;

    constexpr uint32_t EffectiveChannel() const
    {
        return channel == kSessionChannel ? sessionChannel : channel;
    }
};

ZKVORA_ASSERT_OFFSET(BufferData, image, 8);
ZKVORA_ASSERT_OFFSET(BufferData, channel, 24);
ZKVORA_ASSERT_OFFSET(BufferData, active, 32);
ZKVORA_ASSERT_SIZE(BufferData, 36);

} // namespace zkvora
