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

/*
 * A camera file holds a session's settings; see docs/camera-files.md. A file name without a slash lies in the
 * interface-file directory. Loading one stops a running acquisition and drops the session's buffer list.
 * Errors of a load: KRO_ERR_FILE_ACCESS, KRO_ERR_INVALID_FILE, KRO_ERR_CAMERA_FILE_TOO_NEW,
 * KRO_ERR_INTERFACE_NOT_IN_FILE, and those of the settings in the file.
 */

/** Discards every change of the settings by loading the files that the interface was opened with. */
KRO_API int32_t kroInterfaceReset(KroInterfaceId id);

/** Applies the camera file of this name. */
KRO_API int32_t kroChangeCameraFile(KroSessionId session, const char* cameraFile);

/** Applies a camera file's text. Also KRO_ERR_FILE_WRITE when no temporary file can be made. */
KRO_API int32_t kroLoadCameraConfigFromString(KroSessionId session, const char* text);

/**
 * Gives the session's settings as a camera file's text, which the caller frees with kroDisposeBuffer.
 * KRO_ERR_INVALID_FILE or KRO_ERR_FILE_READ when the temporary file fails.
 */
KRO_API int32_t kroStoreCameraConfigToString(KroSessionId session, char** text);

/* ---- Camera attributes ---- */

/* ---- Saving, display and colour ---- */

#endif
