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

/* ---- The graphical environment: interfaces, buffer lists and settings ---- */

/** The address of a pointer to a block that starts with a 32-bit count of characters or elements. */
typedef void** KroHostHandle;
typedef uint32_t KroOccurrence;

/** An image of the environment. Functions that take one need the image-services library. */
typedef struct {
    KroHostHandle name;
    void* image;
} KroHostImage;

/**
 * As kroInterfaceOpen; the interface is closed when the calling program stops. The functions below that keep
 * track of lists and images give KRO_ERR_INVALID_INTERFACE for an interface that was opened otherwise.
 */
KRO_API int32_t kroInterfaceOpen_FD(const char* name, KroInterfaceId* interfaceId);
/** Closes the whole interface, also for a session id, with its buffer list and repeating occurrences. */
KRO_API int32_t kroClose_FD(uint32_t id, uint32_t freeResources);

/** An interface has one buffer list. Both dispose of the one that it had before. */
KRO_API int32_t kroCreateBufList_FD(KroSessionId session, uint32_t numElements, KroBufferListId* list);
KRO_API int32_t kroAssociateBufListWithInterface_FD(KroSessionId session, KroBufferListId list);
/** Gives 0 when there is none. */
KRO_API int32_t kroGetBufList_FD(KroSessionId session, KroBufferListId* list);
/** Also lets go of its images, so stop acquiring first. KRO_ERR_INVALID_BUFFER_LIST when there is none. */
KRO_API int32_t kroDisposeBufList_FD(KroSessionId session);
/** KRO_ERR_UNEQUAL_BORDERS unless all images of the list have the same border. */
KRO_API int32_t kroEnsureEqualBorders_FD(KroSessionId session);

/** Releases the buffer that kroExtractBuffer_FD or an examination with an occurrence holds, if any. */
KRO_API int32_t kroSessionReleaseBuffer_FD(KroSessionId session);
/** As kroSessionCopyArea, with the destination by reference. */
KRO_API int32_t kroSessionCopyAreaFdHelper(KroSessionId session, uint32_t bufferIndex, uint32_t top,
                                           uint32_t left, uint32_t height, uint32_t width,
                                           void* const* destination, uint32_t rowPixels,
                                           uint32_t waitForNext);

/** Sets whether zkvorauGetFilteredIDs_FD filters, as it does at first; without `set`, reads that. */
KRO_API int32_t zkvorauConfigureFilter_FD(uint32_t set, uint32_t* enabled);
/**
 * Replaces `*ids` with the ascending attribute ids of the target, which has none unless it is a smart camera.
 * `found` is 0 when the filter is off, which leaves `*ids` alone, and when there is no memory.
 */
KRO_API int32_t zkvorauGetFilteredIDs_FD(uint32_t unused, uint32_t* found, KroHostHandle* ids, void* target);

/** As kroStoreCameraConfigToString, replacing the string in `*text`. */
KRO_API int32_t kroStoreCameraConfigToString_FD(KroSessionId session, KroHostHandle* text);

/** kroPulseCreate2 and kroPulseStart in one. The pulse is disposed of when the interface closes. */
KRO_API int32_t kroPulseStart_FD(KroSessionId session, uint32_t timebase, uint32_t delay, uint32_t width,
                                 KRO_SIGNAL_TYPE signalType, uint32_t signalIdentifier,
                                 uint32_t signalPolarity, KRO_SIGNAL_TYPE outputType, uint32_t outputNumber,
                                 uint32_t outputPolarity, uint32_t mode, KroPulseId* pulse);
/** As kroPulseUpdate. KRO_ERR_INVALID_TIMEBASE unless the time base is the pulse's. */
KRO_API int32_t kroPulseUpdate_FD(KroPulseId pulse, KroSessionId session, uint32_t timebase, uint32_t delay,
                                  uint32_t width);

/* ---- The graphical environment: images ---- */

#define KRO_CHANNEL_UNCHANGED 0xFFFFFFFFu

/**
 * Makes the image the buffer of an element of the interface's list. It must already have the size and the
 * line width of the session's images. KRO_ERR_BUFFER_TOO_SMALL when a frame, with the buffer offsets, would
 * overrun it; KRO_ERR_IMAGE_ALREADY_IN_LIST; and the errors of kroSetBufferElement.
 */
KRO_API int32_t kroSetBufferElement_FD(KroSessionId session, uint32_t element, KroHostImage* image,
                                       uint32_t channel, uint32_t skipCount);
/** The same after giving the image the session's size and type, and KRO_ATTR_ROWPIXELS its line width. */
KRO_API int32_t kroConfigureBuffer_FD(KroSessionId session, uint32_t element, KroHostImage* image,
                                      uint32_t channel, uint32_t skipCount);
/** Gives an element's image, or leaves `image` alone when it has none. KRO_ERR_INVALID_BUFFER_LIST. */
KRO_API int32_t kroGetImageFromBufList_FD(KroBufferListId list, uint32_t element, KroHostImage* image);

/* These three block, and fail, as under "Getting at images" in <zkvora/zkvora.h>. */

/** Releases the buffer held before, then holds this one and gives its image. KRO_BUFFER_NONE only releases.
 */
KRO_API int32_t kroExtractBuffer_FD(KroSessionId session, uint32_t bufferNumber, uint32_t overwriteMode,
                                    KroHostImage* image, uint32_t* actualNumber, uint32_t* width,
                                    uint32_t* height);
/** Copies into the image, which is resized. Unlike kroGrab, it waits for the next one when the flag is 0. */
KRO_API int32_t kroGrabAcquire_FD(KroSessionId session, uint32_t takeLatest, KroHostImage* image,
                                  uint32_t* actualNumber);
/**
 * Copies an area, {left, top, right, bottom} as int32_t, into the image, which is resized. An array of any
 * other length stands for the whole region. KRO_ERR_EMPTY_IMAGE when the area holds no pixel.
 */
KRO_API int32_t kroCopyAcquiredBuffer_FD(KroSessionId session, uint32_t bufferNumber, uint32_t overwriteMode,
                                         KroHostHandle area, KroHostImage* image, uint32_t* actualNumber,
                                         uint32_t* actualIndex);

/**
 * Reduces 0x00RRGGBB pixels to `width` x `height` indices into the 256 colours, of five bits a channel, that
 * are most frequent among them.
 */
KRO_API int32_t kroQuantize_FD(const uint32_t* pixels, uint32_t width, uint32_t height, uint32_t rowPixels,
                               uint32_t palette[256], uint8_t* indices);

/* ---- The graphical environment: occurrences ---- */

/*
 * These queue their work and return. A worker sets the occurrence when the work is over, whether or not it
 * succeeded, and kroGetOccurData then gives its status.
 */

/**
 * Without `keepResult` there is no status to fetch and no time-out, and without `once` as well the occurrence
 * is set each time that the signal comes, until kroSessionCancelOccurrences. Without `keepResult` a wait that
 * could not start is refused at once, with the errors of kroSessionWaitSignal2; and a repeating one that
 * fails later, when the interface is closed for instance, ends without setting the occurrence.
 */
KRO_API int32_t kroSessionWaitSignalWithOccur2(KroSessionId session, KRO_SIGNAL_TYPE type,
                                               uint32_t identifier, KRO_SIGNAL_STATE state, uint32_t timeout,
                                               uint32_t keepResult, uint32_t once,
                                               const KroOccurrence* occurrence);
/** The same for a KRO_LINE_ or KRO_INTERNAL_ number. KRO_ERR_INVALID_SIGNAL_TYPE. */
KRO_API int32_t kroSessionWaitSignalWithOccur(KroSessionId session, uint32_t signal, KRO_SIGNAL_STATE state,
                                              uint32_t timeout, uint32_t keepResult, uint32_t once,
                                              const KroOccurrence* occurrence);
/** Waits as kroSessionWaitBuffer does. */
KRO_API int32_t kroSessionWaitBufferWithOccur(KroSessionId session, uint32_t bufferNumber, uint32_t timeout,
                                              const KroOccurrence* occurrence);
/** Holds a buffer until kroSessionReleaseBuffer_FD. The results are its number, index and image. */
KRO_API int32_t kroSessionExamineBufferWithOccur(KroSessionId session, uint32_t bufferNumber,
                                                 uint32_t overwriteMode, const KroOccurrence* occurrence);
/**
 * Copies as kroSessionCopyAreaByNumber does. The image that the destination belongs to, if not null, must
 * match the area and be in no other copy (KRO_ERR_IMAGE_NOT_USABLE), and `*image` must last until the end.
 * The buffer offsets do not apply to an image.
 */
KRO_API int32_t kroSessionCopyAreaWithOccur2(KroSessionId session, uint32_t bufferNumber, uint32_t top,
                                             uint32_t left, uint32_t height, uint32_t width,
                                             KroHostImage* image, void* destination, uint32_t rowPixels,
                                             uint32_t overwriteMode, const KroOccurrence* occurrence);
KRO_API int32_t kroSessionCopyAreaWithOccur(KroSessionId session, uint32_t bufferNumber, uint32_t top,
                                            uint32_t left, uint32_t height, uint32_t width, void* destination,
                                            uint32_t rowPixels, uint32_t overwriteMode,
                                            const KroOccurrence* occurrence);

/**
 * Gives the status and results of finished work, once; `image` may be null. At any other time `notReady` is 1
 * and the status KRO_ERR_OCCURRENCE_NOT_READY.
 */
KRO_API int32_t kroGetOccurData(const KroOccurrence* occurrence, uint32_t* bufferNumber,
                                uint32_t* bufferIndex, KroHostImage* image, uint32_t* notReady);
/** Ends the interface's signal waits that keep no result; with `fire`, sets each one's occurrence first. */
KRO_API int32_t kroSessionCancelOccurrences(KroSessionId session, uint32_t fire);

/**
 * Has a worker put these settings back when the acquisition has stopped. Mind the region's order.
 * KRO_ERR_NOT_INITIALIZED for a session that cannot wait for that.
 */
KRO_API int32_t kroPopScalingAndROIOnFinished_FD(KroSessionId session, uint32_t channel,
                                                 uint32_t horizontalScale, uint32_t verticalScale,
                                                 uint32_t height, uint32_t left, uint32_t top,
                                                 uint32_t width);

#endif
