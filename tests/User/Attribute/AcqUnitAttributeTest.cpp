#include "support/BoardDouble.h"

#include <gtest/gtest.h>

namespace zkvora::test {
namespace {

using enum ExecutionState;

constexpr uint32_t kAlways = 0xFFFFFFFF;
constexpr uint32_t kNever = 0;
constexpr uint32_t kBeforeUse = StateMask(Created, Preinitialized);
constexpr uint32_t kStarted = StateMask(Running, Paused, Stopped);
constexpr uint32_t kIdle = ~kStarted;

constexpr Status kNotNow = KRO_ERR_ACQUIRING;
constexpr Status kNotSettable = KRO_ERR_ATTRIBUTE_NOT_SETTABLE;
constexpr Status kNotReadable = KRO_ERR_ATTRIBUTE_NOT_READABLE;
constexpr Status kBadValue = KRO_ERR_INVALID_ARGUMENT;

/// Notes how it is called. It takes the value 0 only when that need not be applied.
struct Probe : AttributeManagers::Manager<uint32_t> {
    std::string* calls;

    void Set(uint32_t value, bool apply, Status& status)
    {
        *calls += apply ? "live " : "stored ";
        if (apply && value == 0)
            SetError(status, kBadValue);
    }

    uint32_t Get(bool live, Status&) const
    {
        *calls += live ? "live " : "stored ";
        return 1;
    }
};

struct Case {
    ExecutionState state;
    uint32_t mask;
    const char* calls;
    Status status;
    ExecutionState stateAfter;
};

class AccessRules : public OpenedDouble {
protected:
    template <typename Access>
    void Check(const Case& c, Access access)
    {
        SCOPED_TRACE(testing::Message() << std::hex << "state " << StateMask(c.state) << ", mask " << c.mask);
        Unit().outcomes = {{"Pause", KRO_SUCCESS}, {"Resume", KRO_SUCCESS}};
        ConfigureRing(2);
        if (c.state == Stopped) {
            ASSERT_EQ(GoTo(Running), KRO_SUCCESS);
        }
        ASSERT_EQ(GoTo(c.state), KRO_SUCCESS);

        std::string calls;
        using Attribute = AcqUnitAttribute<uint32_t, Probe>;
        Attribute attribute(Attribute(Probe{{}, &calls}, {}, {c.mask, c.mask}), &Unit());
        EXPECT_EQ(StatusOf([&](Status& status) { access(attribute, status); }), c.status);
        EXPECT_EQ(calls, c.calls);
        EXPECT_EQ(State(), c.stateAfter);
        GoTo(Initialized);
    }
};

TEST_F(AccessRules, SetFollowsStateAndMask)
{
    for (const Case& c : std::initializer_list<Case>{
             {Preinitialized, kBeforeUse, "stored ", KRO_SUCCESS, Preinitialized},
             {Initialized, kBeforeUse, "", kNotSettable, Initialized},
             {Validated, kIdle, "stored ", KRO_SUCCESS, Initialized},
             {Validated, kNever, "", kNotSettable, Validated},
             {BoardConfigured, kIdle, "live ", KRO_SUCCESS, BoardConfigured},
             {AcquisitionConfigured, kIdle, "live ", KRO_SUCCESS, AcquisitionConfigured},
             {AcquisitionConfigured, kBeforeUse, "", kNotSettable, AcquisitionConfigured},
             {Running, kAlways, "live ", KRO_SUCCESS, Running},
             {Running, kIdle, "", kNotNow, Running},
             {Running, kBeforeUse, "", kNotSettable, Running},
             {Paused, kIdle, "", kNotNow, Paused},
             {Stopped, kAlways, "live ", KRO_SUCCESS, Stopped},
             {Stopped, kIdle, "stored ", KRO_SUCCESS, Initialized},
             {Stopped, kNever, "", kNotSettable, Initialized},
         })
        Check(c, [](auto& attribute, Status& status) { attribute.Set(1, status); });
}

TEST_F(AccessRules, AValueRejectedLiveIsAnErrorUnlessTheUnitIsStopped)
{
    const auto setBadValue = [](auto& attribute, Status& status) { attribute.Set(0, status); };
    Check({Running, kAlways, "live ", kBadValue, Running}, setBadValue);
    Check({Stopped, kAlways, "live stored ", KRO_SUCCESS, Initialized}, setBadValue);
}

TEST_F(AccessRules, GetFollowsStateAndMask)
{
    for (const Case& c : std::initializer_list<Case>{
             {Validated, kAlways, "stored ", KRO_SUCCESS, Validated},
             {Initialized, kStarted, "", kNotReadable, Initialized},
             {BoardConfigured, StateMask(Initialized), "stored ", KRO_SUCCESS, BoardConfigured},
             {AcquisitionConfigured, kStarted, "", kNotReadable, AcquisitionConfigured},
             {Running, kStarted, "live ", KRO_SUCCESS, Running},
             {Running, kIdle, "", kNotNow, Running},
             {Paused, kNever, "", kNotReadable, Paused},
             {Stopped, kStarted, "live ", KRO_SUCCESS, Stopped},
             {Stopped, kIdle, "stored ", KRO_SUCCESS, Initialized},
             {Stopped, kNever, "", kNotReadable, Initialized},
         })
        Check(c,
              [&](auto& attribute, Status& status) { EXPECT_EQ(attribute.Get(status), *c.calls ? 1u : 0u); });
}

} // namespace
} // namespace zkvora::test
