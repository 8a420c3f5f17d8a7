/*
 * The public C interface of ZKVORA.
 *
 * Every function returns a status of <zkvora/status.h> and may be called from any thread. Calls on one
 * camera run one at a time, but a call that blocks lets others in while it waits.
 *
 * These errors can come from any function and are not repeated below:
 *   KRO_ERR_INVALID_ARGUMENT   a required pointer is null; nothing was changed
 *   KRO_ERR_INVALID_INTERFACE  the id is not open
 *   KRO_ERR_NOT_INITIALIZED    a tool has stepped the session down to its created state
 *   KRO_ERR_OUT_OF_MEMORY
 *
 * A function returns promptly unless its comment says that it blocks. Time-outs are in milliseconds.
 */
#ifndef ZKVORA_ZKVORA_H
#define ZKVORA_ZKVORA_H

#include <zkvora/api.h>
#include <zkvora/attributes.h>
#include <zkvora/signals.h>
#include <zkvora/status.h>

/** An open camera. Where a function takes one, a session id of that camera serves as well, and the reverse.
 */
typedef uint32_t KroInterfaceId;
typedef uint32_t KroSessionId;
typedef uint32_t KroBufferListId;
typedef uint32_t KroPulseId;

/* ---- Opening and closing ---- */

KRO_API int32_t kroInterfaceOpen(const char* name, uint32_t* interfaceId);
KRO_API int32_t kroClose(uint32_t id, uint32_t freeResources);
KRO_API int32_t kroSessionFromInterface(uint32_t id, uint32_t* session);
KRO_API int32_t kroInterfaceFromSession(uint32_t id, uint32_t* interfaceId);

/* ---- Snap and grab ---- */

/* ---- Rings and sequences ---- */

/* ---- Configuring, starting and stopping ---- */

/* ---- Getting at images ---- */

KRO_API int32_t kroSessionWaitBuffer(uint32_t session, uint32_t bufferNumber, uint32_t timeout);

/* ---- Buffers and buffer lists ---- */

/* ---- Waiting for signals ---- */

KRO_API int32_t kroSessionWaitSignal(uint32_t session, uint32_t signal, KRO_SIGNAL_STATE state,
                                     uint32_t timeout);
KRO_API int32_t kroSessionWaitSignal2(uint32_t session, KRO_SIGNAL_TYPE type, uint32_t identifier,
                                      KRO_SIGNAL_STATE state, uint32_t timeout);

/* ---- Attributes ---- */

KRO_API int32_t kroGetAttribute(uint32_t id, uint32_t attribute, void* value);

/* ---- Region of interest ---- */

/* ---- Triggers and the encoder ---- */

/* ---- Pulses ---- */

/* ---- The serial line ---- */

/* ---- Board information and error texts ---- */

/* ---- Progress, registers and administration ---- */

/* ---- Configuration files ---- */

/* ---- Camera attributes ---- */

/* ---- Saving, display and colour ---- */

#endif
