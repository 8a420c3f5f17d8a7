/* What a configuration tool would do, written in C. */
#pragma once

#include <zkvora/private.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct {
    uint32_t mode;       /* a list attribute with the values "Fast" and "Slow" */
    uint32_t fast, slow; /* each sets the gain with an interface action; "Slow" has a serial action too */
    uint32_t clock;      /* a numeric attribute under "Slow", with a clock and a pattern action */
    uint32_t pattern, expression;
} ToolTree;

/** Builds that tree on a preinitialised session. Returns the line of the first call that failed, or 0. */
int BuildToolTree(KroSessionId session, ToolTree* tree);

#ifdef __cplusplus
}
#endif
