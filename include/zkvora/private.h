/* The functions that configuration and diagnostic tools use. Each returns a status of <zkvora/status.h>. */
#ifndef ZKVORA_PRIVATE_H
#define ZKVORA_PRIVATE_H

#include <zkvora/zkvora.h>

/* Fits a proposed acquisition window to the camera without applying it. Each result pointer may be null. */
KRO_API int32_t zkvorauSessionFitAcqWindow(uint32_t session, uint32_t fitMode, uint32_t windowFlag, uint32_t top,
                                           uint32_t left, uint32_t height, uint32_t width, uint32_t* fittedTop,
                                           uint32_t* fittedLeft, uint32_t* fittedHeight, uint32_t* fittedWidth);

#endif
