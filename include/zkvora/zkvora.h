/*
 * The public C interface of ZKVORA.
 *
 * Every function returns a status of <zkvora/status.h> and may be called from any thread. Calls on one
 * camera run one at a time, but a call that blocks lets others in while it waits.
 *
 * These errors can come from any function and are not repeated below:
 *   KRO_ERR_INVALID_ARGUMENT   a required pointer is null; nothing was changed
 *   KRO_ERR_INVALID_INTERFACE  the id is not open
 *   KRO_ERR_NOT_INITIALIZED    a tool has stepped the session down to its created state; there a call that
 *                              needs nothing the session then lacks answers as in any other state, the
 *                              camera's own attributes among them, a start steps the session up as from
 *                              any other state, a wait, drive, pulse, trigger or set-up checks its signal,
 *                              lines, source, clock, action and list first, and a call that reads an
 *                              attribute of the session's own gives KRO_ERR_UNKNOWN_ATTRIBUTE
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
 * "interfaceType:" with a hexadecimal number; "::" and a decimal acquisition unit may follow either.
 * "interfaceType:" opens a board without a device, for editing its files. When the files of "kro0" cannot be
 * loaded, the first camera is opened and they are written anew, with its defaults, in the data directory
 * only; what they held is kept beside, under its name with ".refused", or with ".refused.1" to ".refused.9"
 * where an earlier copy of other content is.
 *
 * KRO_ERR_INVALID_INTERFACE when nothing has that name, KRO_ERR_DEVICE_IN_USE, KRO_ERR_INVALID_ACQ_UNIT, and
 * the errors of the camera and its files; KRO_ERR_FILE_ACCESS also when all ten names beside a file that is
 * to be kept hold copies of other content, which are never written over: move them away. The id is then 0.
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
 * and closes its sessions. Its buffer list goes, and with it the buffers that its set-ups allocated, unless
 * another session's list names them. With `freeResources`, the other buffers that the driver allocated for
 * the interface are freed too. From then on, an address that the driver handed out for the interface may be
 * memory of anybody's: do not hand it to the driver again.
 *
 * A close of an interface returns once the callbacks of it that have begun (kroSessionWaitSignalAsync2,
 * kroSessionAcquire) and the occurrences of it that are being set are done; each later one hears of the
 * close, KRO_ERR_INVALID_INTERFACE, in place of a success. So do not close holding what such a callback waits
 * for. A close made inside a callback, of any interface, does not wait, so that a callback may close its own
 * interface and two callbacks may close each other's.
 */
KRO_API int32_t kroClose(uint32_t id, uint32_t freeResources);

/* ---- Snap and grab ---- */

/*
 * An image begins KRO_ATTR_YOFF_BUFFER rows and KRO_ATTR_XOFF_BUFFER pixels into its buffer, and its rows lie
 * KRO_ATTR_ROWPIXELS apart. A buffer of your own needs kroSessionGetBufferSize bytes, which hold the image to
 * its last pixel also where the X offset pushes the last row past the end of the rows. To be acquired into,
 * the image must start at a multiple of 8.
 *
 * Where `*buffer` is null, these functions use a buffer of the session and store its address; so do they
 * where `*buffer` is that buffer, handed back, and the image has outgrown it, or an address of the driver's
 * that has been freed. A larger one replaces it when needed, and the one replaced is freed at once. Any
 * other buffer of the driver's that does not hold the image gives KRO_ERR_BUFFER_TOO_SMALL, here and in the
 * copies; a freed one, as a destination, KRO_ERR_INVALID_ARGUMENT, as a null one does. Where the session's
 * buffer is replaced or disposed of by another thread while a call waits for its image, that call gives
 * KRO_ERR_BUFFER_NOT_AVAILABLE and stores null: an address that it hands back is always a live buffer. The
 * onboard placeholder snaps into onboard memory; a grab, or a copy, refuses it with KRO_ERR_INVALID_ARGUMENT.
 */

/**
 * Acquires one image, and blocks until it is there. KRO_ERR_ACQUIRING, KRO_ERR_TIMEOUT after
 * KRO_ATTR_FRAMEWAIT_MSEC, KRO_ERR_BUFFER_NOT_AVAILABLE when it was aborted, and the errors of the settings.
 * In the session's buffer, each row above the image is longer by the X offset unless KRO_ATTR_ROWPIXELS was
 * set.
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
 * A null entry of `buffers` is replaced by a buffer of the driver's, whose address is written into the array;
 * no other entry is written. Such a buffer belongs to the lists that name it, and goes when the last of them
 * goes: when the session takes another list (a set-up, snap or grab, kroSessionAbort, a reset, a setting of
 * the region), when it is closed, or when a list of yours that names it is disposed of and let go of, with
 * its buffers or without. Until the interface closes, an address that the driver handed out and has freed is
 * never memory of anybody else's: handed to a set-up, a snap, a copy or a list, it stands for the null entry
 * or pointer that it replaced. It comes to name a buffer of the same session again only where a set-up puts a
 * buffer into the entry that held it, or where fresh memory for a new buffer of the session's would bring all
 * that the session keeps for its buffers, those that live, those that have gone and that new one, to more
 * than twice the most that it has held at once; so of three arrays of 4 or of 8 that the set-ups fill in
 * turn, each after the last has gone, the third may be given the first's addresses. An address of a set-up's
 * buffer comes to name only another set-up's buffer, and an address of any other buffer only another such.
 * So, until the interface closes, the array that a set-up filled may be handed to every later set-up: the
 * buffers that a list still names are kept, also by another session (a second camera that is given the array
 * keeps them until its own list goes), and those that have gone are replaced, often by the same addresses. A
 * buffer counts only in the entry that it was written into: copied into another entry or array it stands for
 * a null entry there, so two arrays never name one buffer unless the caller writes it into both after the
 * set-up. An entry in such a buffer that no longer holds an image of the session is replaced as well. Once
 * the interface has closed, its buffers' addresses are the heap's again: set the entries that named them to
 * null before you hand the array to a set-up. Do not use the buffers of a failed set-up. Errors:
 * KRO_ERR_ACQUIRING, KRO_ERR_EMPTY_BUFFER_LIST for a count of 0, KRO_ERR_BUFFER_TOO_SMALL for an entry in a
 * buffer of kroCreateBuffer that does not hold an image, and those of kroSessionConfigure.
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
 * setting, a trigger or the list itself changes. KRO_ERR_INVALID_BUFFER_LIST, KRO_ERR_BUFFER_TOO_SMALL (also
 * for an element in a buffer of the driver's that the image does not fit), KRO_ERR_INVALID_ARGUMENT for an
 * element in a buffer of the driver's that has been freed or was not a live buffer when the element was set,
 * KRO_ERR_BUFFER_NOT_ALIGNED and the errors of the settings. The list keeps the driver's buffers that its
 * elements name until the elements change or the list goes, and the session keeps those that it gave the
 * camera until its acquisition is unconfigured, whatever becomes of the list. A running acquisition is
 * stopped, and the call gives KRO_ERR_ACQUIRING. Several sessions may be configured with one list: a change
 * of the list takes no other session's board; it is refused while any session that uses the list acquires,
 * and otherwise every such session sees it before its next acquisition (see kroSetBufferElement2). The
 * session reads the list only here, and keeps its own record of it: every later call of the session's
 * (its status, copies, examines, clears and waits) answers from that record, the one it gave the camera,
 * whatever another session that uses the list is configured with meanwhile.
 */
KRO_API int32_t kroSessionConfigure(KroSessionId session, KroBufferListId list);

/**
 * Starts the acquisition. Without `async` it blocks until that ends, for at most KRO_ATTR_FRAMEWAIT_MSEC per
 * element (KRO_ERR_TIMEOUT). A list that does not loop and is stopped or aborted before its last buffer is
 * filled gives KRO_ERR_BUFFER_NOT_AVAILABLE, and a close meanwhile KRO_ERR_INVALID_INTERFACE. With `async`, a
 * callback that is not null is called on a worker thread: after each buffer of a list that loops, until it
 * returns 0, and otherwise once at the end.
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
 * KRO_ERR_BUFFER_OVERWRITTEN when it is gone or the index is beyond the list; KRO_ERR_BUFFER_TOO_SMALL when
 * the destination is a buffer of the driver's that does not hold the copy; and the error that ended the
 * acquisition. A copy lays its image out as a snap does; a `rowPixels` of 0 is the session's.
 */

/** Only waits, `timeout` (or KRO_WAIT_FRAME_TIMEOUT) per buffer. The number must be a plain one. */
KRO_API int32_t kroSessionWaitBuffer(KroSessionId session, uint32_t bufferNumber, uint32_t timeout);

/**
 * Gives a buffer in place, or the newest if that one is gone, and keeps a ring from overwriting it until
 * kroSessionReleaseBuffer. One buffer can be held at a time. A buffer that kroGrabSetup made goes with the
 * session's list, so its address is not one to keep.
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
 * buffer to none, whose addresses stay the driver's until the module stops, as a session's do until it
 * closes. KRO_ERR_BUFFER_TOO_SMALL when there is no size or it would not hold an image.
 */
KRO_API int32_t kroCreateBuffer(KroSessionId session, uint32_t where, uint32_t size, void** buffer);
/**
 * Frees a buffer of the driver's, also one that a ring or sequence set-up put into an array; null is
 * accepted. KRO_ERR_UNKNOWN_BUFFER for any other address, also one that has been freed already. A buffer that
 * a list still names keeps its memory until the last such list lets go of it, but stands for a null entry
 * in every later set-up.
 */
KRO_API int32_t kroDisposeBuffer(void* buffer);

/** Makes a list of elements without buffers. An id that names no list gives KRO_ERR_INVALID_BUFFER_LIST. */
KRO_API int32_t kroCreateBufList(uint32_t numElements, KroBufferListId* list);
/**
 * Ends the id; a session that uses the list keeps it. With `freeResources`, its buffers go with it, but a
 * set-up's buffer that another list names stays with that list.
 */
KRO_API int32_t kroDisposeBufList(KroBufferListId list, uint32_t freeResources);

/**
 * Reads a KRO_ITEM_ into a variable of the item's type. KRO_ERR_INVALID_ELEMENT,
 * KRO_ERR_INVALID_ELEMENT_ITEM; KRO_ERR_BUFFER_OVERWRITTEN for the actual height in a list that no session
 * uses. The actual height is read from the latest of the sessions that use the list, so that item alone
 * waits, as a call of that session would, for the session's other calls to finish; every other item takes
 * only the list's lock. The driver calls no callback from within a call of a session's, so a callback may
 * read the actual height too.
 */
KRO_API int32_t kroGetBufferElement(KroBufferListId list, uint32_t element, uint32_t item, void* value);

/**
 * Writes a KRO_ITEM_; one value of the item's type follows. Refused with KRO_ERR_ACQUIRING while any session
 * that uses the list runs or is paused; otherwise every session that uses the list falls back to
 * KRO_STATE_INITIALIZED, letting go of the list, when it is next called or started, and must be configured
 * again: a start before that gives KRO_ERR_BUFFER_TOO_SMALL, as for a session that was given no list, or
 * KRO_ERR_INVALID_BUFFER_LIST where the session's KRO_ATTR_SKIP_ON_EXTRACT is set, also where the change
 * lands while that start is under way. A copy of the session's that began before the change
 * finishes on the buffers of the driver's that the session was configured with; one that would read memory of
 * yours that the list named before gives KRO_ERR_BUFFER_NOT_AVAILABLE, and the call waits for the copies and
 * clears of other threads that are touching such memory, so once it returns you may free what the list named
 * before. No session's board is taken, so the call may be made from within any other call or callback. Also
 * KRO_ERR_ATTRIBUTE_NOT_SETTABLE for the actual height.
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
 * KRO_INTERNAL_ACQUISITION_DONE is the exception: its wait ends when the acquisition has ended and gives the
 * acquisition's own error, so a close ends it with 0 unless the acquisition had failed.
 */
KRO_API int32_t kroSessionWaitSignal2(KroSessionId session, KRO_SIGNAL_TYPE type, uint32_t identifier,
                                      KRO_SIGNAL_STATE state, uint32_t timeout);

/**
 * Waits on a worker thread, without limit, and calls back with each wait's status until the callback returns
 * 0 or a wait fails. The callback may call any function, also to stop or close. A signal that comes while it
 * runs is missed. Once kroClose of the interface has returned, the callback is called no more with success:
 * a wait that succeeded as the interface closed is reported as KRO_ERR_INVALID_INTERFACE, the call that ends
 * the request, and kroClose waits for a callback that began before it. A close made inside a callback does
 * not wait, so another callback of the interface that it closes may still be running when it returns.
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

/*
 * <zkvora/attributes.h> lists the attributes with their types. An id that the camera lacks gives
 * KRO_ERR_UNKNOWN_ATTRIBUTE; a refused value or state gives the attribute's own error. No double takes a NaN
 * or an infinity, in any state: the attribute refuses it with the error of its range, or with that of a state
 * that refuses every value, and stays as it was.
 */

/** Stores the value, which takes exactly its type's size; a string takes its length and a terminator. */
KRO_API int32_t kroGetAttribute(KroInterfaceId id, uint32_t attribute, void* value);

/**
 * Takes one value: a uint32_t (also for a bool), a uint64_t, a double, a uintptr_t for an address, or a
 * pointer to any other type. Nothing converts it, so write 5.0 for a double.
 */
KRO_API int32_t kroSetAttribute2(KroInterfaceId id, uint32_t attribute, ...);

/** Takes a uint32, a bool or an address as the value itself, and any other type as a pointer to it. */
KRO_API int32_t kroSetAttribute(KroInterfaceId id, uint32_t attribute, uintptr_t value);

/** Takes every type as a pointer to it. */
KRO_API int32_t kroSetAttributeFromVoidPtr(KroInterfaceId id, uint32_t attribute, const void* value);

/* The planes of a look-up table. */
#define KRO_LUT_PLANE_ALL 0x10u
#define KRO_LUT_PLANE_RED 0x20u
#define KRO_LUT_PLANE_GREEN 0x40u
#define KRO_LUT_PLANE_BLUE 0x80u
#define KRO_LUT_PLANE_0 0x100u
#define KRO_LUT_PLANE_1 0x200u
#define KRO_LUT_PLANE_2 0x400u
#define KRO_LUT_PLANE_3 0x800u

/**
 * Loads a table into planes of the user look-up table and selects KRO_LUT_USER. KRO_ERR_INVALID_LUT for a
 * plane that does not exist; KRO_ERR_INVALID_OPERATION on the smart camera, which has no such table.
 */
KRO_API int32_t kroSessionSetUserLUT8bit(KroSessionId session, uint32_t planes, const uint8_t* table);
KRO_API int32_t kroSessionSetUserLUT16bit(KroSessionId session, uint32_t planes, const uint16_t* table);

/* ---- Region of interest ---- */

/**
 * Set the part of the acquisition window that is acquired, in pixels: as the KRO_ATTR_ROI_ attributes, or as
 * their _COERCED forms. Left, top, width and height are set in that order, up to the first that is refused.
 * KRO_ERR_ACQUIRING while the session acquires. One that is set up but not yet started ignores the change.
 */
KRO_API int32_t kroSessionConfigureROI(KroSessionId session, uint32_t top, uint32_t left, uint32_t height,
                                       uint32_t width);
KRO_API int32_t kroSessionSetROI(KroSessionId session, uint32_t top, uint32_t left, uint32_t height,
                                 uint32_t width);

/** Any of the pointers may be null. */
KRO_API int32_t kroSessionGetROI(KroSessionId session, uint32_t* top, uint32_t* left, uint32_t* height,
                                 uint32_t* width);

#define KRO_FIT_LARGER 0u
#define KRO_FIT_SMALLER 1u

/**
 * Finds the nearest region that the camera can deliver, without applying it. Any of the pointers may be null.
 * When there is none, the results are 0 and the status says why.
 */
KRO_API int32_t kroSessionFitROI(KroSessionId session, uint32_t fitMode, uint32_t top, uint32_t left,
                                 uint32_t height, uint32_t width, uint32_t* fittedTop, uint32_t* fittedLeft,
                                 uint32_t* fittedHeight, uint32_t* fittedWidth);

/**
 * The bytes that one image needs with the present settings: the rows of KRO_ATTR_YOFF_BUFFER included, and
 * as far as the last pixel where the X offset pushes it past the end of the last row. A failure stores
 * nothing.
 */
KRO_API int32_t kroSessionGetBufferSize(KroSessionId session, uint32_t* bufferSize);

/* ---- Triggers and the encoder ---- */

/*
 * A line is a KRO_SIGNAL_ type and a number; the older functions take one KRO_LINE_ number instead. A type
 * that names no line gives KRO_ERR_INVALID_SIGNAL_TYPE, and a line that the camera lacks or that cannot do
 * the job KRO_ERR_INVALID_TRIGGER_LINE. A polarity is a KRO_POLARITY_ value.
 */

/**
 * Makes the line perform a KRO_TRIGGER_ACTION_ after a delay in KRO_DELAY_ units, and sets
 * KRO_ATTR_FRAMEWAIT_MSEC to the time-out. The session is unconfigured by this, so call it before setting up
 * the buffers; that is also when the line, the action and the delay are checked against the camera.
 * KRO_ERR_INVALID_TRIGGER_ACTION; KRO_ERR_ACQUIRING.
 */
KRO_API int32_t kroSessionTriggerConfigure3(KroSessionId session, KRO_SIGNAL_TYPE type, uint32_t number,
                                            uint32_t polarity, uint32_t timeout, uint32_t action,
                                            double delay, uint32_t delayUnits);
/** The same without a delay. */
KRO_API int32_t kroSessionTriggerConfigure2(KroSessionId session, KRO_SIGNAL_TYPE type, uint32_t number,
                                            uint32_t polarity, uint32_t timeout, uint32_t action);
KRO_API int32_t kroSessionTriggerConfigure(KroSessionId session, uint32_t line, uint32_t polarity,
                                           uint32_t timeout, uint32_t action);

/** Reads back the trigger of an action; `found` is 0 when it has none. Any of the pointers may be null. */
KRO_API int32_t kroSessionTriggerGet(KroSessionId session, uint32_t action, uint32_t* found,
                                     KRO_SIGNAL_TYPE* type, uint32_t* number, uint32_t* polarity,
                                     uint32_t* timeout, double* delay, uint32_t* delayUnits);

/** Ends the session's drives, then removes its triggers, which gives KRO_ERR_ACQUIRING while it acquires. */
KRO_API int32_t kroSessionTriggerClear(KroSessionId session);

/** Stores 1 when the line is at its active level, and 0 otherwise. */
KRO_API int32_t kroSessionTriggerRead2(KroSessionId session, KRO_SIGNAL_TYPE type, uint32_t number,
                                       uint32_t polarity, uint32_t* level);
KRO_API int32_t kroSessionTriggerRead(KroSessionId session, uint32_t line, uint32_t polarity,
                                      uint32_t* level);

/** Drives an output from a KRO_DRIVE_ source. KRO_ERR_INVALID_DRIVE_SOURCE; KRO_ERR_NO_ENCODER. */
KRO_API int32_t kroSessionTriggerDrive2(KroSessionId session, KRO_SIGNAL_TYPE type, uint32_t number,
                                        uint32_t polarity, uint32_t source);
KRO_API int32_t kroSessionTriggerDrive(KroSessionId session, uint32_t line, uint32_t polarity,
                                       uint32_t source);

/** Makes an output follow an input. A source of KRO_SIGNAL_NONE or KRO_LINE_NONE ends that. */
KRO_API int32_t kroSessionTriggerRoute2(KroSessionId session, KRO_SIGNAL_TYPE sourceType,
                                        uint32_t sourceNumber, KRO_SIGNAL_TYPE destinationType,
                                        uint32_t destinationNumber);
KRO_API int32_t kroSessionTriggerRoute(KroSessionId session, uint32_t sourceLine, uint32_t destinationLine);

/**
 * Chooses what triggers each row of a line-scan camera: a line, KRO_SIGNAL_SCALED_ENCODER or KRO_SIGNAL_NONE.
 * KRO_ERR_NOT_LINE_SCAN; KRO_ERR_NO_ENCODER.
 */
KRO_API int32_t kroSessionLineTrigSource2(KroSessionId session, KRO_SIGNAL_TYPE type, uint32_t number,
                                          uint32_t polarity, uint32_t skipCount);
KRO_API int32_t kroSessionLineTrigSource(KroSessionId session, uint32_t line, uint32_t polarity,
                                         uint32_t skipCount);

/** Enables the encoder and sets its position to 0. KRO_ERR_NO_ENCODER, also for a session stepped down to its
 * created state, which has given up its share of the encoder. */
KRO_API int32_t kroEncoderResetPosition(KroSessionId session);

/** Stores 1 for a KRO_LINE_KOLB_ number, else 0; with KRO_ERR_INVALID_TRIGGER_LINE if it is no line. */
KRO_API int32_t kroIsKOLBLine(uint32_t line, uint32_t* isKOLB);

/* ---- Pulses ---- */

/*
 * A pulse waits for a signal, then for a delay, and then drives an output for a width. It belongs to no
 * session and lives until it is disposed of. An unknown pulse id gives KRO_ERR_INVALID_PULSE.
 */

/**
 * Makes a stopped pulse; delay and width count ticks of a KRO_PULSE_TIMEBASE_, and the mode is a
 * KRO_PULSE_MODE_. KRO_ERR_INVALID_SIGNAL_POLARITY, _OUTPUT_POLARITY, _TIMEBASE, _SIGNAL, _PULSE_OUTPUT,
 * _PULSE_MODE or _PULSE_WIDTH names the argument that is refused.
 */
KRO_API int32_t kroPulseCreate2(uint32_t timebase, uint32_t delay, uint32_t width, KRO_SIGNAL_TYPE signalType,
                                uint32_t signalIdentifier, uint32_t signalPolarity,
                                KRO_SIGNAL_TYPE outputType, uint32_t outputNumber, uint32_t outputPolarity,
                                uint32_t mode, KroPulseId* pulse);
/** The signal is a KRO_LINE_ or KRO_INTERNAL_ number, and the output a KRO_LINE_ number. */
KRO_API int32_t kroPulseCreate(uint32_t timebase, uint32_t delay, uint32_t width, uint32_t signal,
                               uint32_t signalPolarity, uint32_t outputLine, uint32_t outputPolarity,
                               uint32_t mode, KroPulseId* pulse);

/**
 * Converts seconds into ticks of the finest time base that holds both times. KRO_ERR_INVALID_PULSE_DELAY or
 * _WIDTH for a time that is negative or no number; KRO_ERR_PULSE_TOO_LONG.
 */
KRO_API int32_t kroPulseRate(double delaySeconds, double widthSeconds, uint32_t* delay, uint32_t* width,
                             uint32_t* timebase);

/** KRO_ERR_INVALID_TRIGGER_LINE or KRO_ERR_INVALID_TIMEBASE when the camera lacks what the pulse names. */
KRO_API int32_t kroPulseStart(KroPulseId pulse, KroSessionId session);
/** Stops the pulse on every session. */
KRO_API int32_t kroPulseStop(KroPulseId pulse);
/**
 * Both change a running pulse's times, in ticks. KRO_ERR_PULSE_UPDATE_NOT_SUPPORTED;
 * KRO_ERR_INVALID_PULSE_WIDTH for a width of 0, as at creation, which changes nothing.
 */
KRO_API int32_t kroPulseSetDutyCycle(KroPulseId pulse, KroSessionId session, uint32_t delay, uint32_t width);
KRO_API int32_t kroPulseUpdate(KroPulseId pulse, KroSessionId session, uint32_t delay, uint32_t width);
/** Stops the pulse and ends its id. */
KRO_API int32_t kroPulseDispose(KroPulseId pulse);

/* ---- The serial line ---- */

/*
 * The line to a frame grabber's camera; the smart camera answers KRO_ERR_NO_SERIAL_PORT. Transfers block.
 * `size` gives the bytes wanted and returns the bytes transferred, also after a failure.
 */

/** KRO_ERR_SERIAL_WRITE when not every byte went out in time. */
KRO_API int32_t kroSessionSerialWrite(KroSessionId session, const void* buffer, uint32_t* size,
                                      uint32_t timeout);
/**
 * Reads up to and including KRO_ATTR_SERIAL_TERM_STRING. KRO_ERR_SERIAL_READ when that is empty or the buffer
 * fills first; KRO_ERR_SERIAL_READ_TIMEOUT.
 */
KRO_API int32_t kroSessionSerialRead(KroSessionId session, void* buffer, uint32_t* size, uint32_t timeout);
/** Reads until the buffer is full. KRO_ERR_SERIAL_READ_TIMEOUT. */
KRO_API int32_t kroSessionSerialReadBytes(KroSessionId session, void* buffer, uint32_t* size,
                                          uint32_t timeout);
/** Discards what has been received. */
KRO_API int32_t kroSessionSerialFlush(KroSessionId session);

/* ---- Board information and error texts ---- */

/* These name a camera by its serial number, open or not. An unknown one gives KRO_ERR_INVALID_INTERFACE. */

KRO_API int32_t kroGetNumBoards(uint32_t* count);
/** The index counts from 0, as in "boardIndex:0". */
KRO_API int32_t kroGetSerialNumber(uint32_t index, uint32_t* serialNumber);
/** The PCI device id in the upper half and the vendor id in the lower. */
KRO_API int32_t kroGetBoardPCIID(uint32_t serialNumber, uint32_t* pciId);
/** The hardware's revision. */
KRO_API int32_t kroGetBoardRevision(uint32_t serialNumber, uint32_t* revision);
/** The product number. */
KRO_API int32_t kroGetBoardID(uint32_t serialNumber, uint32_t* boardId);
/** Stores nothing, and gives KRO_ERR_NOT_SUPPORTED for every camera. */
KRO_API int32_t kroGetBoardData(uint32_t serialNumber, void* data);

/** Stores 1 when the id is open and 0 otherwise, which is no error. */
KRO_API int32_t kroIsNewStyleInterface(KroInterfaceId id, uint32_t* isNewStyle);

/** The bytes that a buffer for an interface name or an error text must have. */
#define KRO_TEXT_SIZE 255

/**
 * Lists names for kroInterfaceOpen. Start at index 0, and go on until KRO_ERR_NO_MORE_INTERFACES. The first
 * call writes the interface files that are missing, which it can do only while no camera is open.
 */
KRO_API int32_t kroInterfaceQueryNames(uint32_t index, char* name);

/** The camera carries no error texts: every status gives one sentence that says so. */
KRO_API int32_t kroShowError(int32_t status, char* text);
/** The same; an id above 65535 must be open. */
KRO_API int32_t kroShowErrorEx(KroInterfaceId id, int32_t status, char* text);

/* ---- Progress, registers and administration ---- */

/**
 * Whether the session acquires, and the number and list index of its newest image; both are KRO_BUFFER_NONE
 * before the first.
 */
KRO_API int32_t kroSessionStatus_v2(KroSessionId session, uint32_t* acquiring, uint32_t* lastBufferNumber,
                                    uint32_t* lastBufferIndex);
KRO_API int32_t kroSessionStatus(KroSessionId session, uint32_t* acquiring, uint32_t* lastBufferIndex);

/**
 * Both block, without limit, for KRO_INTERNAL_ACQUISITION_DONE; see kroSessionWaitSignal2. A close ends them
 * with 0 unless the acquisition had failed.
 */
KRO_API int32_t kroSessionWaitAqdone(KroSessionId session);
KRO_API int32_t kroSessionWait(KroSessionId session);
/** These block for the signal that they name, and give KRO_ERR_TIMEOUT after KRO_ATTR_FRAMEWAIT_MSEC. */
KRO_API int32_t kroWaitFrameStart(KroSessionId session);
KRO_API int32_t kroWaitFrameDone(KroSessionId session);
KRO_API int32_t kroWaitBuffComplete(KroSessionId session);
/** The same as kroWaitFrameDone. */
KRO_API int32_t kroSessionWaitVblank(KroSessionId session);

/* The register windows of a board. */
#define KRO_CHIP_BUS_WINDOW_0 0u
#define KRO_CHIP_CONFIG_ROM 13u
#define KRO_CHIP_FPGA 33u
#define KRO_CHIP_TRIGGER_MAP 35u
#define KRO_CHIP_FAULT_MONITOR 37u

/**
 * Access a register of 1, 2, 4 or 8 bytes behind the driver's back; any other width gives
 * KRO_ERR_NOT_SUPPORTED. KRO_ERR_INVALID_INTERFACE for an unknown serial number; KRO_ERR_NO_SUCH_CHIP;
 * KRO_ERR_REGISTER_OUT_OF_RANGE.
 */
KRO_API int32_t kroRead(uint32_t serialNumber, uint32_t chip, uint32_t offset, uint32_t width, void* value);
KRO_API int32_t kroWrite(uint32_t serialNumber, uint32_t chip, uint32_t offset, uint32_t width,
                         const void* value);

/** Measures the onboard memory anew, in bytes. KRO_ERR_DEVICE_NOT_FOUND. */
KRO_API int32_t kroForceOnboardMemoryDetect(uint32_t serialNumber, uint32_t* size);

typedef struct {
    uint32_t words[15];
} KroPatternConfig;

/** Only older boards start patterns this way: every open session gives KRO_ERR_NOT_SUPPORTED. */
KRO_API int32_t kroSessionPGStart(KroSessionId session, KroPatternConfig pattern);
KRO_API int32_t kroSessionPGStop(KroSessionId session, uint32_t argument);

/* ---- Configuration files ---- */

/*
 * A camera file holds a session's settings; see docs/camera-files.md. A file name without a slash lies in the
 * interface-file directory. Loading one stops a running acquisition and drops the session's buffer list.
 * Errors of a load: KRO_ERR_FILE_ACCESS, KRO_ERR_INVALID_FILE, KRO_ERR_CAMERA_FILE_TOO_NEW,
 * KRO_ERR_INTERFACE_NOT_IN_FILE, and those of the settings in the file. A load that is refused leaves every
 * setting as it was.
 */

/**
 * Discards every change of the settings by loading the files that the interface was opened with, and leaves
 * the session initialised. Settings that the session refuses as it is initialised refuse the load: the
 * session is initialised with the settings that it had. A session that was stepped down to
 * KRO_STATE_CREATED had none left: a refused reset gives it those that no file has set.
 */
KRO_API int32_t kroInterfaceReset(KroInterfaceId id);

/** Applies the camera file of this name and leaves the session initialised; refused as kroInterfaceReset. */
KRO_API int32_t kroChangeCameraFile(KroSessionId session, const char* cameraFile);

/**
 * Applies a camera file's text. The session returns to the state that it had, but no higher than validated.
 * Also KRO_ERR_FILE_WRITE when no temporary file can be made.
 */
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

/*
 * The image-services library does this work and gives the errors; without it they give
 * KRO_ERR_SERVICE_UNAVAILABLE. The arguments of the Bayer and plot functions are passed on unchanged, and are
 * named as the library that comes with the simulator reads them.
 */

/**
 * Writes one of the session's images, KRO_ATTR_ROWPIXELS wide, to a ".png" or ".bmp" file. Blocks. The file
 * is made as the driver's own files are: whole or not at all, so that the earlier picture stays when the disk
 * is full; only a regular file, or the one that a link names, is replaced, and a pipe, a device or a
 * directory in its place gives KRO_ERR_FILE_ACCESS at once. A buffer of the driver's that ends before the
 * image gives KRO_ERR_BUFFER_TOO_SMALL, and a freed one KRO_ERR_INVALID_ARGUMENT, as a null one does; one
 * that another thread frees during the save is saved whole.
 */
KRO_API int32_t kroSessionSaveBufferEx(KroSessionId session, const void* buffer, const char* fileName);

/* The colours of a mosaic's top left four pixels, row by row. */
#define KRO_BAYER_RGGB 0u
#define KRO_BAYER_GRBG 1u
#define KRO_BAYER_GBRG 2u
#define KRO_BAYER_BGGR 3u

/** Fills three tables of 2^bits words each for kroBayerColorDecode. A gain of 1.0 keeps the level. */
KRO_API int32_t kroCalculateBayerColorLUT(uint32_t* red, uint32_t* green, uint32_t* blue, uintptr_t bits,
                                          double redGain, double greenGain, double blueGain);
/**
 * Turns a mosaic of bytes, or of 16-bit words above 8 bits, into 0x00RRGGBB words. A buffer of the driver's
 * that ends before the last row's last pixel gives KRO_ERR_BUFFER_TOO_SMALL, and a freed one
 * KRO_ERR_INVALID_ARGUMENT.
 */
KRO_API int32_t kroBayerColorDecode(void* destination, const void* source, uintptr_t height, uintptr_t width,
                                    uintptr_t destinationRowPixels, uintptr_t sourceRowPixels,
                                    const uint32_t* red, const uint32_t* green, const uint32_t* blue,
                                    uintptr_t pattern, uintptr_t bits, uintptr_t reserved);

/**
 * Draw a buffer in a window or, the DC forms, a drawing context; the shorter forms pass 0 for the last word.
 * KRO_ERR_PLOT_FAILED; KRO_ERR_INVALID_PLOT_TARGET, always where there is no display.
 */
KRO_API int32_t kroPlot2(uintptr_t target, uintptr_t buffer, uintptr_t word3, uintptr_t word4,
                         uintptr_t word5, uintptr_t word6, uintptr_t word7, uintptr_t word8, uintptr_t word9);
KRO_API int32_t kroPlot(uintptr_t target, uintptr_t buffer, uintptr_t word3, uintptr_t word4, uintptr_t word5,
                        uintptr_t word6, uintptr_t word7, uintptr_t word8);
KRO_API int32_t kroPlotDC2(uintptr_t target, uintptr_t buffer, uintptr_t word3, uintptr_t word4,
                           uintptr_t word5, uintptr_t word6, uintptr_t word7, uintptr_t word8,
                           uintptr_t word9);
KRO_API int32_t kroPlotDC(uintptr_t target, uintptr_t buffer, uintptr_t word3, uintptr_t word4,
                          uintptr_t word5, uintptr_t word6, uintptr_t word7, uintptr_t word8);

#endif
