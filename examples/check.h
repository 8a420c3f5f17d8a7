/* What the examples do about a failure: say it in words, and stop. */
#ifndef EXAMPLES_CHECK_H
#define EXAMPLES_CHECK_H

#include <zkvora/status.h>

#include <stdio.h>
#include <stdlib.h>

static const char* reason(int32_t status)
{
    switch (status) {
    case KRO_ERR_INVALID_INTERFACE:
        return "no such camera was found";
    case KRO_ERR_DEVICE_IN_USE:
        return "the camera is already open";
    case KRO_ERR_TIMEOUT:
        return "no image came in time";
    case KRO_ERR_OUT_OF_MEMORY:
        return "there is not enough memory";
    case KRO_ERR_FILE_ACCESS:
    case KRO_ERR_INVALID_FILE:
        return "the camera's configuration files cannot be read or written";
    case KRO_ERR_INVALID_EXPOSURE:
        return "the exposure time is out of range";
    default:
        return "look the status up in <zkvora/status.h>";
    }
}

/* A positive status is a warning, and no reason to stop. */
static void check(int32_t status, const char* what)
{
    if (status >= 0)
        return;
    fprintf(stderr, "Could not %s: %s (0x%08X).\n", what, reason(status), (unsigned)status);
    exit(EXIT_FAILURE);
}

#endif
