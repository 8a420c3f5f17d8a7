/*
 * The functions that configuration and diagnostic tools use. What the head of <zkvora/zkvora.h> says of
 * statuses and threads holds here too.
 */
#ifndef ZKVORA_PRIVATE_H
#define ZKVORA_PRIVATE_H

#include <zkvora/zkvora.h>

/* ---- Interfaces and acquisition ---- */

/** Closes every open interface and frees its buffers. */
KRO_API int32_t zkvorauCloseAll(void);
/** Counts the open boards; two units of one board count once. */
KRO_API int32_t zkvorauGetNumOpenedInterfaces(uint32_t* count);

/** As kroSessionConfigure. With `owned`, the session disposes of the list when it drops it. */
KRO_API int32_t zkvorauSessionConfigure(KroSessionId session, KroBufferListId list, uint32_t owned);
/** Checks the settings, unless the session is already configured, and gives the first fault. */
KRO_API int32_t zkvorauValidate(KroSessionId session);

/** kroSessionCopyBufferByNumber with KRO_OVERWRITE_GET_OLDEST. */
KRO_API int32_t zkvorauSessionCopyBufferByNumber(KroSessionId session, uint32_t bufferNumber,
                                                 void* destination, uint32_t* actualNumber,
                                                 uint32_t* actualIndex);
/** Blocks for an image in onboard memory and copies it. KRO_ERR_ACQUIRING_TO_SYSTEM_MEMORY if there is none.
 */
KRO_API int32_t zkvorauSessionGetOnboardBuffer(KroSessionId session, uint32_t bufferNumber,
                                               uint32_t* actualNumber, void* destination);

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

/*
 * An interface file ("kro0.zid") ties a name to a camera and names its camera file. The three loads need a
 * session that was stepped down to its preinitialised state, or give KRO_ERR_NOT_PREINITIALIZED. A file that
 * cannot be used gives KRO_ERR_FILE_ACCESS or KRO_ERR_INVALID_FILE. A store that fails leaves the earlier
 * file whole.
 */

/** Resets every setting, then loads the interface file and the camera file that it names. */
KRO_API int32_t zkvorauLoadConfiguration(KroInterfaceId id, const char* interfaceFile);
/** Stores the interface file and the camera file of the session's channel, even when the first fails. */
KRO_API int32_t zkvorauStoreConfiguration(KroInterfaceId id, const char* interfaceFile);
/** Loads the interface file alone, and makes it the one that kroInterfaceReset goes back to. */
KRO_API int32_t zkvorauLoadInterfaceConfig(KroInterfaceId id, const char* interfaceFile);
/** Stores the interface file alone. */
KRO_API int32_t zkvorauStoreInterfaceConfig(KroInterfaceId id, const char* interfaceFile);
/** Applies a camera file; errors as for kroChangeCameraFile. */
KRO_API int32_t zkvorauLoadCameraConfig(KroSessionId session, const char* cameraFile);
/** Writes the session's settings into a camera file. A file that cannot be loaded is replaced. */
KRO_API int32_t zkvorauStoreCameraConfig(KroSessionId session, const char* cameraFile);

/**
 * Gives the destination the source's camera attributes, default actions and attribute values. Attributes
 * that the destination cannot set in its present state are passed over; any other refusal ends the copy.
 */
KRO_API int32_t zkvorauCopyBoardConfig(KroInterfaceId source, KroInterfaceId destination);

/**
 * Stores 1 in `supported` when the camera file has a section for this kind of board, and 0 otherwise or when
 * it cannot be read. With `headerOnly` the sections' settings are not kept in memory.
 */
KRO_API int32_t zkvorauIsInterfaceSupportedEx(KroSessionId session, const char* cameraFile,
                                              uint32_t headerOnly, uint32_t* supported);
/** As zkvorauIsInterfaceSupportedEx with `headerOnly` set. */
KRO_API int32_t zkvorauIsInterfaceSupported(KroSessionId session, const char* cameraFile,
                                            uint32_t* supported);
/** Adds a section with the session's settings to a camera file. KRO_ERR_NOT_SUPPORTED for an old-style file.
 */
KRO_API int32_t zkvorauAddInterface(KroSessionId session, const char* cameraFile);
/** Removes the section of this kind of board. KRO_ERR_NOT_SUPPORTED for an old-style file. */
KRO_API int32_t zkvorauRemoveInterface(KroSessionId session, const char* cameraFile);

/**
 * Checks a camera file's syntax; `path` is used as it is. Returns 0, or KRO_PARSE_FAILED with a message in
 * `error`, which has room for `errorSize` bytes.
 */
KRO_API int32_t zkvorauParse(const char* path, char* error, uint32_t errorSize);
#define KRO_PARSE_FAILED (-1)

/** Gives the file's load error, or else KRO_ERR_NOT_SUPPORTED, and writes nothing. Use zkvorauParse. */
KRO_API int32_t zkvorauGetCameraFileErrorText(KroSessionId session, const char* cameraFile, uint32_t* size,
                                              char* text);

/**
 * Reads a camera file's header into two buffers of KRO_HEADER_TEXT_SIZE bytes. With `upgrade`, a file of an
 * older version is rewritten in the current one.
 */
KRO_API int32_t zkvorauGetCameraHeaderInfo(KroSessionId session, const char* cameraFile, uint32_t upgrade,
                                           uint32_t* supported, char* manufacturer, char* model);
#define KRO_HEADER_TEXT_SIZE 256

/**
 * With either buffer null, stores the size that each text needs, terminator included. Otherwise copies the
 * texts; KRO_ERR_INVALID_ARGUMENT when a size is too small.
 */
KRO_API int32_t zkvorauGetManufacturerAndModel(KroSessionId session, const char* cameraFile,
                                               char* manufacturer, uint32_t* manufacturerSize, char* model,
                                               uint32_t* modelSize);
/** Stores the session's settings into the camera file, with these two texts in its header. */
KRO_API int32_t zkvorauSetManufacturerAndModel(KroSessionId session, const char* cameraFile,
                                               const char* manufacturer, const char* model);

/** The serial number of the camera that an interface file stands for; 0 on failure. */
KRO_API int32_t zkvorauGetSerialNumberFromInterfaceFile(const char* interfaceFile, uint32_t* serialNumber);
/** Makes an interface file stand for another camera. */
KRO_API int32_t zkvorauSetSerialNumberInInterfaceFile(const char* interfaceFile, uint32_t serialNumber);
/** The kind of board that an interface file stands for; 0 on failure. */
KRO_API int32_t zkvorauGetInterfaceTypeExFromInterfaceFile(const char* interfaceFile,
                                                           uint32_t* interfaceType);
/** The camera file of a port. KRO_ERR_INVALID_ARGUMENT unless `*size` exceeds the name's length by two. */
KRO_API int32_t zkvorauGetCameraFileFromInterfaceFile(const char* interfaceFile, uint32_t port,
                                                      char* cameraFile, const uint32_t* size);

/* ---- Camera attributes ---- */

/* ---- Camera actions ---- */

/* ---- Images and lighting ---- */

#endif
