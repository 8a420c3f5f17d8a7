#pragma once

#include "support/RunningModule.h"

#include <zkvora/private.h>

namespace zkvora::test {

/// The first simulated camera and a session on it, opened through the C interface. The module's stop closes
/// them.
class OpenCamera : public RunningModule {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(RunningModule::SetUp());
        Open();
    }

    void Open(const char* name = "boardIndex:0")
    {
        ASSERT_EQ(kroInterfaceOpen(name, &interfaceId), KRO_SUCCESS);
        ASSERT_EQ(kroSessionOpen(interfaceId, &session), KRO_SUCCESS);
    }

    /// An attribute whose value is a 32-bit word.
    uint32_t Get(uint32_t attribute) const
    {
        uint32_t value = 0;
        EXPECT_EQ(kroGetAttribute(session, attribute, &value), KRO_SUCCESS) << std::hex << attribute;
        return value;
    }

    KroInterfaceId interfaceId = 0;
    KroSessionId session = 0;
};

} // namespace zkvora::test
