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
#include <zkvora/buffers.h>
#include <zkvora/signals.h>
#include <zkvora/status.h>

/** An open camera. Where a function takes one, a session id of that camera serves as well, and the reverse.
 */
typedef uint32_t KroInterfaceId;
typedef uint32_t KroSessionId;
typedef uint32_t KroBufferListId;
typedef uint32_t KroPulseId;

/* ---- Opening and closing ---- */

/**
 * Opens a camera. The name is that of an interface file ("kro0"), or "serial:", "boardIndex:" or
 * "interfaceType:" with a hexadecimal number; "::" and a decimal acquisition unit may follow either. The last
 * form opens a board without a device, for editing its files. "kro0" falls back on the first camera.
 * KRO_ERR_INVALID_INTERFACE when nothing has that name, KRO_ERR_DEVICE_IN_USE, KRO_ERR_INVALID_ACQ_UNIT, and
 * the errors of the camera and its files; the id is then 0.
 */
KRO_API int32_t kroInterfaceOpen(const char* name, KroInterfaceId* interfaceId);

/** Opens a session. All sessions of an interface share its settings and its acquisition. */
KRO_API int32_t kroSessionOpen(KroInterfaceId interfaceId, KroSessionId* session);
/** The same as kroSessionOpen. */
KRO_API int32_t kroSessionFromInterface(KroInterfaceId interfaceId, KroSessionId* session);
/** The interface that a session was opened on. */
KRO_API int32_t kroInterfaceFromSession(KroSessionId session, KroInterfaceId* interfaceId);

/**
 * Closes a session, which changes nothing else, or an interface, which stops its acquisition, ends its waits
 * and closes its sessions. With `freeResources`, the buffers that the driver allocated for the interface are
 * freed too.
 */
KRO_API int32_t kroClose(uint32_t id, uint32_t freeResources);

/* ---- Snap and grab ---- */

/*
 * An image begins KRO_ATTR_YOFF_BUFFER rows and KRO_ATTR_XOFF_BUFFER pixels into its buffer, and its rows lie
 * KRO_ATTR_ROWPIXELS apart. A buffer of your own needs kroSessionGetBufferSize bytes, and more if the X
 * offset pushes the last row beyond them. To be acquired into, the image must start at a multiple of 8.
 *
 * Where `*buffer` is null, these functions use a buffer of the session and store its address. It stays valid
 * until a larger one is needed or the interface is closed.
 */

/**
 * Acquires one image, and blocks until it is there. KRO_ERR_ACQUIRING, KRO_ERR_TIMEOUT after
 * KRO_ATTR_FRAMEWAIT_MSEC, KRO_ERR_BUFFER_NOT_AVAILABLE when it was aborted, and the errors of the settings.
 */
KRO_API int32_t kroSnap(KroSessionId session, void** buffer);

/** Snaps this region, with `rowPixels` from row to row unless that is 0. The settings stay as they were. */
KRO_API int32_t kroSnapArea(KroSessionId session, void** buffer, uint32_t top, uint32_t left, uint32_t height,
                            uint32_t width, uint32_t rowPixels);

/** Sets up continuous acquisition into the driver's own buffers. KRO_ERR_ACQUIRING, KRO_ERR_EMPTY_IMAGE. */
KRO_API int32_t kroGrabSetup(KroSessionId session, uint32_t startNow);

/** Copies the latest image, or blocks for the next. Errors as under "Getting at images". */
KRO_API int32_t kroGrab(KroSessionId session, void** buffer, uint32_t waitForNext);

/** Grabs a part of the image, with `rowPixels` from row to row unless that is 0. */
KRO_API int32_t kroGrabArea(KroSessionId session, void** buffer, uint32_t waitForNext, uint32_t top,
                            uint32_t left, uint32_t height, uint32_t width, uint32_t rowPixels);

/* ---- Rings and sequences ---- */

/*
 * A null entry of `buffers` is replaced by a buffer that the driver allocates. Such a buffer is freed as soon
 * as the session drops its buffer list: when a setting or trigger changes, at the next set-up or snap, and by
 * kroSessionAbort and kroClose. kroSessionStopAcquisition keeps it. Do not use one after a failed set-up.
 * Errors: KRO_ERR_ACQUIRING, KRO_ERR_EMPTY_BUFFER_LIST for a count of 0, and those of kroSessionConfigure.
 */

/** Fills the buffers in turn, again and again, letting `skipCount` frames pass before each. */
KRO_API int32_t kroRingSetup(KroSessionId session, uint32_t count, void* buffers[], uint32_t skipCount,
                             uint32_t startNow);

/**
 * Fills each buffer once, after its own skip count. With `startNow` and without `async` it blocks until the
 * last is filled: KRO_ERR_TIMEOUT, or KRO_ERR_BUFFER_NOT_AVAILABLE when it was stopped early.
 */
KRO_API int32_t kroSequenceSetup(KroSessionId session, uint32_t count, void* buffers[],
                                 const uint32_t skipCounts[], uint32_t startNow, uint32_t async);

/* ---- Configuring, starting and stopping ---- */

/**
 * Checks the settings and prepares an acquisition into the list. The session drops the list again when a
 * setting, a trigger or the list itself changes. KRO_ERR_INVALID_BUFFER_LIST, KRO_ERR_BUFFER_TOO_SMALL,
 * KRO_ERR_BUFFER_NOT_ALIGNED and the errors of the settings. A running acquisition is stopped, and the call
 * gives KRO_ERR_ACQUIRING.
 */
KRO_API int32_t kroSessionConfigure(KroSessionId session, KroBufferListId list);

/**
 * Starts the acquisition. Without `async` it blocks until that ends, for at most KRO_ATTR_FRAMEWAIT_MSEC per
 * element (KRO_ERR_TIMEOUT). With `async`, a callback that is not null is called on a worker thread: after
 * each buffer of a list that loops, until it returns 0, and otherwise once at the end.
 */
KRO_API int32_t kroSessionAcquire(KroSessionId session, uint32_t async, KroSignalCallback callback);

/** Starts the acquisition without blocking. */
KRO_API int32_t kroSessionStartAcquisition(KroSessionId session);
/** Stops the acquisition, if there is one. Its images stay available, and it can be started again. */
KRO_API int32_t kroSessionStopAcquisition(KroSessionId session);
/** The same as kroSessionStopAcquisition. */
KRO_API int32_t kroSessionEndAcquisition(KroSessionId session);

/** Stops, drops the buffer list and removes all triggers. Gives the last index filled, or KRO_BUFFER_NONE. */
KRO_API int32_t kroSessionAbort(KroSessionId session, uint32_t* bufferIndex);

/**
 * Has images in onboard memory transferred straight into `buffer`, which stays the caller's.
 * KRO_ERR_INVALID_OPERATION when the id is not open.
 */
KRO_API int32_t kroPreparePhysicalTransfer(KroSessionId session, void* buffer);

/** Configuring a session locks its buffers, so these two only check the id: KRO_ERR_INVALID_BUFFER_LIST. */
KRO_API int32_t kroMemLock(KroBufferListId list);
KRO_API int32_t kroMemUnlock(KroBufferListId list);

/* ---- Getting at images ---- */

/*
 * These block until the requested buffer is there, for at most KRO_ATTR_FRAMEWAIT_MSEC per buffer still to
 * come. Errors: KRO_ERR_TIMEOUT; KRO_ERR_BUFFER_NOT_AVAILABLE when no acquisition will deliver the buffer;
 * KRO_ERR_BUFFER_OVERWRITTEN when it is gone or the index is beyond the list; and the error that ended the
 * acquisition. A copy lays its image out as a snap does; a `rowPixels` of 0 is the session's.
 */

/** Only waits, `timeout` (or KRO_WAIT_FRAME_TIMEOUT) per buffer. The number must be a plain one. */
KRO_API int32_t kroSessionWaitBuffer(KroSessionId session, uint32_t bufferNumber, uint32_t timeout);

/**
 * Gives a buffer in place, or the newest if that one is gone, and keeps a ring from overwriting it until
 * kroSessionReleaseBuffer. One buffer can be held at a time.
 */
KRO_API int32_t kroSessionExamineBuffer2(KroSessionId session, uint32_t bufferNumber, uint32_t* actualNumber,
                                         void** buffer);
/** The same as kroSessionExamineBuffer2. */
KRO_API int32_t kroSessionExamineBuffer(KroSessionId session, uint32_t bufferNumber, uint32_t* actualNumber,
                                        void** buffer);
/** Gives the examined buffer back to the acquisition. Does not block. */
KRO_API int32_t kroSessionReleaseBuffer(KroSessionId session);

/** Copies the most recent image at an index; with `waitForNext`, after one more image has come. */
KRO_API int32_t kroSessionCopyBuffer(KroSessionId session, uint32_t bufferIndex, void* destination,
                                     uint32_t waitForNext);
/** The same for a part of the image. */
KRO_API int32_t kroSessionCopyArea(KroSessionId session, uint32_t bufferIndex, uint32_t top, uint32_t left,
                                   uint32_t height, uint32_t width, void* destination, uint32_t rowPixels,
                                   uint32_t waitForNext);

/** Copies the image of this number, or what the KRO_OVERWRITE_ mode says. Both outputs may be null. */
KRO_API int32_t kroSessionCopyBufferByNumber(KroSessionId session, uint32_t bufferNumber, void* destination,
                                             uint32_t overwriteMode, uint32_t* actualNumber,
                                             uint32_t* actualIndex);
/** The same for a part of the image. */
KRO_API int32_t kroSessionCopyAreaByNumber(KroSessionId session, uint32_t bufferNumber, uint32_t top,
                                           uint32_t left, uint32_t height, uint32_t width, void* destination,
                                           uint32_t rowPixels, uint32_t overwriteMode, uint32_t* actualNumber,
                                           uint32_t* actualIndex);

/**
 * Gives the numbers of the last 128 lost buffers, oldest first, as far as `capacity` allows; the rest of the
 * array is left alone. KRO_ATTR_LOST_FRAMES tells how many were lost. Does not block.
 */
KRO_API int32_t kroSessionGetLostFramesList(KroSessionId session, uint32_t numbers[], uint32_t capacity);

/* ---- Buffers and buffer lists ---- */

/**
 * Allocates a buffer in a KRO_MEMORY_ place. A size of 0 is one image of the session; a session of 0 ties the
 * buffer to none. KRO_ERR_BUFFER_TOO_SMALL when there is no size or it would not hold an image.
 */
KRO_API int32_t kroCreateBuffer(KroSessionId session, uint32_t where, uint32_t size, void** buffer);
/** Frees a buffer of the driver's; null is accepted. KRO_ERR_UNKNOWN_BUFFER for any other address. */
KRO_API int32_t kroDisposeBuffer(void* buffer);

/** Makes a list of elements without buffers. An id that names no list gives KRO_ERR_INVALID_BUFFER_LIST. */
KRO_API int32_t kroCreateBufList(uint32_t numElements, KroBufferListId* list);
/** Ends the id; a session that uses the list keeps it. With `freeResources`, its buffers go with it. */
KRO_API int32_t kroDisposeBufList(KroBufferListId list, uint32_t freeResources);

/**
 * Reads a KRO_ITEM_ into a variable of the item's type. KRO_ERR_INVALID_ELEMENT,
 * KRO_ERR_INVALID_ELEMENT_ITEM; KRO_ERR_BUFFER_OVERWRITTEN for the actual height in a list that no session
 * uses.
 */
KRO_API int32_t kroGetBufferElement(KroBufferListId list, uint32_t element, uint32_t item, void* value);

/**
 * Writes a KRO_ITEM_; one value of the item's type follows. A session that uses the list must be configured
 * again. Also KRO_ERR_ACQUIRING, and KRO_ERR_ATTRIBUTE_NOT_SETTABLE for the actual height.
 */
KRO_API int32_t kroSetBufferElement2(KroBufferListId list, uint32_t element, uint32_t item, ...);
/** The same with the value as an integer. */
KRO_API int32_t kroSetBufferElement(KroBufferListId list, uint32_t element, uint32_t item, uintptr_t value);

/**
 * Fills the image in one buffer of the session's list with the low byte of `pixelValue`; that buffer must not
 * be being acquired into. KRO_ERR_EMPTY_BUFFER_LIST, KRO_ERR_INVALID_ELEMENT; KRO_ERR_INVALID_ARGUMENT when
 * the element has no buffer; KRO_ERR_BUS_FIFO_NOT_EMPTY when the session acquires into onboard memory.
 */
KRO_API int32_t kroSessionClearBuffer(KroSessionId session, uint32_t bufferIndex, uint32_t pixelValue);

/* ---- Waiting for signals ---- */

/**
 * Blocks until a line is in `state`, or until an internal signal comes, for which the state is not used.
 * KRO_ERR_TIMEOUT, KRO_ERR_INVALID_SIGNAL_TYPE, KRO_ERR_INVALID_TRIGGER_LINE; KRO_ERR_BUFFER_NOT_AVAILABLE
 * when the acquisition stops before the awaited frame; KRO_ERR_NOT_INITIALIZED when the interface is closed.
 */
KRO_API int32_t kroSessionWaitSignal2(KroSessionId session, KRO_SIGNAL_TYPE type, uint32_t identifier,
                                      KRO_SIGNAL_STATE state, uint32_t timeout);

/**
 * Waits on a worker thread, without limit, and calls back with each wait's status until the callback returns
 * 0 or a wait fails. The callback may call any function, also to stop or close. A signal that comes while it
 * runs is missed.
 */
KRO_API int32_t kroSessionWaitSignalAsync2(KroSessionId session, KRO_SIGNAL_TYPE type, uint32_t identifier,
                                           KRO_SIGNAL_STATE state, KroSignalCallback2 callback,
                                           void* userData);

/** The older forms of the two, which take one KRO_LINE_ or KRO_INTERNAL_ number. */
KRO_API int32_t kroSessionWaitSignal(KroSessionId session, uint32_t signal, KRO_SIGNAL_STATE state,
                                     uint32_t timeout);
KRO_API int32_t kroSessionWaitSignalAsync(KroSessionId session, uint32_t signal, KRO_SIGNAL_STATE state,
                                          KroSignalCallback callback, void* userData);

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

/*
 * Camera attributes are settings that a camera file declares by name, each a number or one of a list of
 * named values. Names ignore case; an unknown one gives KRO_ERR_CAMERA_ATTRIBUTE_NOT_FOUND. A set initialises
 * the session again, which drops its buffer list, and gives KRO_ERR_ACQUIRING while it acquires.
 */

/** The displayed value of a numeric camera attribute; 0 on failure. */
KRO_API int32_t kroGetCameraAttributeNumeric(KroSessionId session, const char* name, double* value);
/**
 * Sets a numeric camera attribute to a displayed value, or a list to the value whose name is that number.
 * KRO_ERR_INVALID_CAMERA_ATTRIBUTE_VALUE outside the range or off the increment.
 */
KRO_API int32_t kroSetCameraAttributeNumeric(KroSessionId session, const char* name, double value);
/** A list's current value, or a numeric camera attribute's displayed one, cut to fit `size` bytes. */
KRO_API int32_t kroGetCameraAttributeString(KroSessionId session, const char* name, char* text,
                                            uint32_t size);
/**
 * Sets a list to the value of this name, or a numeric camera attribute to the number that the text starts
 * with (0 when there is none).
 */
KRO_API int32_t kroSetCameraAttributeString(KroSessionId session, const char* name, const char* text);

/* ---- Saving, display and colour ---- */

#endif
