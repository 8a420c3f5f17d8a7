/* The variants of the functions for the graphical environment and for .NET. */
#ifndef ZKVORA_HOST_H
#define ZKVORA_HOST_H

#include <zkvora/zkvora.h>

/* ---- Attributes and the region of interest ---- */

/** As kroGetAttribute and kroSetAttributeFromVoidPtr, but a bool is one byte. */
KRO_API int32_t kroGetAttribute_FD(KroInterfaceId id, uint32_t attribute, void* value);
KRO_API int32_t kroSetAttribute_FD(KroInterfaceId id, uint32_t attribute, const void* value);

/** The same as kroSessionSetROI. */
KRO_API int32_t kroSessionSetROI_FD(KroSessionId session, uint32_t top, uint32_t left, uint32_t height,
                                    uint32_t width);

#endif
