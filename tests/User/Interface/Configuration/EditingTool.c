/*
 * Builds the attribute tree for the editing tests through the C interface, with a session that
 * must be in Preinitialized. BuildMode() makes the list attribute and its two values, and
 * BuildClock() then connects a numeric attribute under one of them, so their order is fixed. Ids
 * that the tests need later go into the ToolTree. The first call that fails ends the building.
 */
#include "EditingTool.h"

/* Returns from the enclosing function with the current line, which is never 0, so 0 is free to
   mean success. */
#define TRY(call)                                                                                            \
    do {                                                                                                     \
        if ((call) != KRO_SUCCESS)                                                                           \
            return __LINE__;                                                                                 \
    } while (0)

static int BuildMode(KroSessionId s, ToolTree* t)
{
    uint32_t action;
    TRY(zkvorauCameraAttributeStringCreate(s, "Mode", &t->mode));
    TRY(zkvorauCameraAttributeStringCreateValue(s, t->mode, "Fast", &t->fast));
    TRY(zkvorauCameraAttributeStringCreateValue(s, t->mode, "Slow", &t->slow));
    TRY(zkvorauCameraAttributeStringSetDefault(s, t->mode, "Fast"));
    TRY(zkvorauCameraAttributeStringSetCurrent(s, t->mode, "Fast"));

    TRY(zkvorauCameraActionInterfaceCreate(s, t->fast, &action));
    /* The gains differ, 200 and 10, so reading the gain tells which value of Mode is in force. */
    TRY(zkvorauCameraActionInterfaceAddSetting(s, t->fast, action, KRO_ATTR_SENSOR_GAIN, 200));
    TRY(zkvorauCameraActionInterfaceCreate(s, t->slow, &action));
    TRY(zkvorauCameraActionInterfaceAddSetting(s, t->slow, action, KRO_ATTR_SENSOR_GAIN, 10));
    TRY(zkvorauCameraActionSerialCreate(s, t->slow, &action));
    /* Length 6 takes the four letters, the backslash and the r; " and more" is left out. */
    TRY(zkvorauCameraActionSerialSetCommand(s, t->slow, action, "slow\\r and more", 6));
    TRY(zkvorauCameraActionSerialSetDelay(s, t->slow, action, 20));
    return 0;
}

static int BuildClock(KroSessionId s, ToolTree* t)
{
    uint32_t action;
    TRY(zkvorauCameraAttributeNumericCreate(s, "Clock", &t->clock));
    TRY(zkvorauCameraAttributeNumericSetMax(s, t->clock, 100));
    TRY(zkvorauCameraAttributeNumericSetIncrement(s, t->clock, 5));
    TRY(zkvorauCameraAttributeNumericSetCurrent(s, t->clock, 5));
    TRY(zkvorauCameraAttributeNumericSetMultiplier(s, t->clock, 2.0));
    TRY(zkvorauCameraAttributeNumericSetOffset(s, t->clock, 10.0));
    TRY(zkvorauCameraAttributeNumericSetUnits(s, t->clock, "MHz"));
    TRY(zkvorauConnectCameraAttributes(s, t->mode, t->clock, t->slow));

    TRY(zkvorauCameraActionClockCreate(s, t->clock, &action));
    TRY(zkvorauCameraActionClockUseBoundAttribute(s, t->clock, action, 1));
    TRY(zkvorauCameraActionPGCreate(s, t->clock, &t->pattern));
    TRY(zkvorauCameraActionPGSetInitialState(s, t->clock, t->pattern, 2, KRO_PG_STATE_HIGH));
    TRY(zkvorauCameraActionPGCreateExpression(s, t->clock, t->pattern, 2, &t->expression));
    /* Order matters: adding 3 and then multiplying by Clock's 5 gives 15, the other way round 3. */
    TRY(zkvorauCameraActionPGAddExpressionNumeric(s, t->clock, t->pattern, 2, t->expression, KRO_PG_ADD, 3));
    TRY(zkvorauCameraActionPGAddExpressionString(s, t->clock, t->pattern, 2, t->expression, KRO_PG_MULTIPLY,
                                                 "Clock"));
    return 0;
}

int BuildToolTree(KroSessionId session, ToolTree* tree)
{
    const int failed = BuildMode(session, tree);
    return failed ? failed : BuildClock(session, tree);
}
