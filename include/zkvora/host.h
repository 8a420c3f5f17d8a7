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

/* ---- Acquisition for .NET callers ---- */

/** As kroRingSetup, filling a list that stays the caller's. With a list id of 0 the session gets its own. */
KRO_API int32_t kroRingSetup_dotNET(KroSessionId session, uint32_t count, void* buffers[], uint32_t skipCount,
                                    uint32_t startNow, KroBufferListId list);
/** The same for kroSequenceSetup. */
KRO_API int32_t kroSequenceSetup_dotNET(KroSessionId session, uint32_t count, void* buffers[],
                                        const uint32_t skipCounts[], uint32_t startNow, uint32_t async,
                                        KroBufferListId list);
/** As kroSessionExamineBuffer2, giving the buffer's index in place of its address. Both are 0 on failure. */
KRO_API int32_t kroExtractBuffer_dotNET(KroSessionId session, uint32_t bufferNumber, uint32_t* actualNumber,
                                        uint32_t* bufferIndex);

#endif
