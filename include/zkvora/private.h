/*
 * The functions that configuration and diagnostic tools use. What the head of <zkvora/zkvora.h> says of
 * statuses and threads holds here too.
 */
#ifndef ZKVORA_PRIVATE_H
#define ZKVORA_PRIVATE_H

#include <zkvora/zkvora.h>

/* ---- Interfaces and acquisition ---- */

/* ---- Attributes and execution states ---- */

/* ---- Region of interest ---- */

/* Fits a proposed acquisition window to the camera without applying it. Each result pointer may be null. */
KRO_API int32_t zkvorauSessionFitAcqWindow(uint32_t session, uint32_t fitMode, uint32_t windowFlag,
                                           uint32_t top, uint32_t left, uint32_t height, uint32_t width,
                                           uint32_t* fittedTop, uint32_t* fittedLeft, uint32_t* fittedHeight,
                                           uint32_t* fittedWidth);

/* ---- Triggers and the serial line ---- */

/* ---- Board information, registers and diagnostics ---- */

/* ---- Configuration files ---- */

/* ---- Camera attributes ---- */

/* ---- Camera actions ---- */

/* ---- Images and lighting ---- */

#endif
