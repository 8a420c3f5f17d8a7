/*
 * The functions that configuration and diagnostic tools use. What the head of <zkvora/zkvora.h> says of
 * statuses and threads holds here too.
 */
#ifndef ZKVORA_PRIVATE_H
#define ZKVORA_PRIVATE_H

#include <zkvora/states.h>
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

/* The next five give KRO_ERR_INVALID_HANDLE for an id that is not open. The texts are the library's. */

/** An attribute's KRO_TYPE_, constant's name and name for people. KRO_ERR_UNKNOWN_ATTRIBUTE. */
KRO_API int32_t zkvorauGetAttributeType(KroInterfaceId id, uint32_t attribute, uint32_t* type);
KRO_API int32_t zkvorauGetAttributeName(KroInterfaceId id, uint32_t attribute, const char** name);
KRO_API int32_t zkvorauGetAttributeDisplayName(KroInterfaceId id, uint32_t attribute, const char** name);

/**
 * The attributes of this kind of board that are in a KRO_ACCESS_ class of the mask, ascending. `count` gives
 * the room and returns how many were stored; the second function only counts them.
 */
KRO_API int32_t zkvorauGetAvailableAttributeKeys(KroInterfaceId id, uint32_t accessMask, uint32_t* keys,
                                                 uint32_t* count);
KRO_API int32_t zkvorauGetAvailableAttributeKeyCount(KroInterfaceId id, uint32_t accessMask, uint32_t* count);

typedef struct {
    uint32_t type; /* a bool is listed as KRO_TYPE_UINT32 */
    uint32_t id;
} KroAttributeKey;

/** The board's keys, then the session's. `count` gives the room and returns the total; `keys` may be null. */
KRO_API int32_t zkvorauGetAttributeKeys(KroSessionId session, KroAttributeKey* keys, uint32_t* count);

/**
 * Writes every attribute's value into a text file; a relative `path` lies in the interface-file directory.
 * The file is replaced whole or not at all, as every store replaces its file. KRO_ERR_ACQUIRING;
 * KRO_ERR_FILE_WRITE, also for what is no regular file.
 */
KRO_API int32_t zkvorauWriteAttributes(KroSessionId session, const char* path);
/**
 * Reads such a file. KRO_ERR_NOT_PREINITIALIZED; KRO_ERR_FILE_READ, also for what is no regular file, and
 * for a file that breaks off, which leaves every value as it was, as memory that runs out half-way does;
 * KRO_ERR_INVALID_FILE for a file larger than any attribute file; KRO_ERR_UNKNOWN_ATTRIBUTE; the range error
 * of a double that the file gives a NaN or an infinity, which keeps its value while the rest is read.
 */
KRO_API int32_t zkvorauReadAttributes(KroSessionId session, const char* path);

/** Steps to a KRO_STATE_, or as far as it gets. A value that is no state gives KRO_ERR_INVALID_ARGUMENT. */
KRO_API int32_t zkvorauChangeExecutionState(KroSessionId session, uint32_t state);
/** Answers in every state, KRO_STATE_CREATED included. */
KRO_API int32_t zkvorauGetExecutionState(KroSessionId session, uint32_t* state);

/** Blocks until the image with this number has been acquired. KRO_ERR_TIMEOUT. */
KRO_API int32_t zkvorauWaitForBufferAcquired(KroSessionId session, uint32_t timeout, uint32_t bufferNumber);
/** Blocks until it has reached memory; the time-out is KRO_ATTR_FRAMEWAIT_MSEC. */
KRO_API int32_t zkvorauWaitForBufferTransferred(KroSessionId session, uint32_t bufferNumber);

/* ---- Region of interest ---- */

/**
 * Read and set KRO_ATTR_USER_RECT_INTERNAL, the region as it was asked for. The pointers may be null; a read
 * that fails stores nothing.
 */
KRO_API int32_t zkvorauSessionGetROIInternal(KroSessionId session, uint32_t* top, uint32_t* left,
                                             uint32_t* height, uint32_t* width);
KRO_API int32_t zkvorauSessionConfigureROIInternal(KroSessionId session, uint32_t top, uint32_t left,
                                                   uint32_t height, uint32_t width);

/**
 * As kroSessionFitROI, for an acquisition window; a failure stores nothing. With `offsetsFirst` the window is
 * moved before it is resized. It is set on trial, so call this before setting up buffers. KRO_ERR_ACQUIRING.
 */
KRO_API int32_t zkvorauSessionFitAcqWindow(KroSessionId session, uint32_t fitMode, uint32_t offsetsFirst,
                                           uint32_t top, uint32_t left, uint32_t height, uint32_t width,
                                           uint32_t* fittedTop, uint32_t* fittedLeft, uint32_t* fittedHeight,
                                           uint32_t* fittedWidth);

/* ---- Triggers and the serial line ---- */

/* A further connection to a board's serial port. An unknown id gives KRO_ERR_NO_SERIAL_CONNECTION. */
typedef uint32_t KroSerialConnectionId;

/**
 * The board need not be open. KRO_ERR_NO_SERIAL_CONNECTION for an unknown serial number;
 * KRO_ERR_INVALID_ACQ_UNIT for a port that it lacks; KRO_ERR_NO_SERIAL_PORT.
 */
KRO_API int32_t zkvorauSerialConnectionOpen(uint32_t serialNumber, uint32_t port, uint32_t baudRate,
                                            uint32_t stopBits, uint32_t dataBits, uint32_t parity,
                                            uint8_t dtrStaticHigh, uint8_t rtsStaticHigh,
                                            KroSerialConnectionId* connection);
KRO_API int32_t zkvorauSerialConnectionClose(KroSerialConnectionId connection);
/** How many bytes are waiting to be read. */
KRO_API int32_t zkvorauSerialConnectionGetNumBytesReceived(KroSerialConnectionId connection, uint32_t* count);
/** As kroSessionSerialFlush, kroSessionSerialWrite and kroSessionSerialReadBytes; the transfers block. */
KRO_API int32_t zkvorauSerialConnectionFlush(KroSerialConnectionId connection);
KRO_API int32_t zkvorauSerialConnectionWrite(KroSerialConnectionId connection, const void* buffer,
                                             uint32_t* size, uint32_t timeout);
KRO_API int32_t zkvorauSerialConnectionRead(KroSerialConnectionId connection, void* buffer, uint32_t* size,
                                            uint32_t timeout);

/**
 * The report of the last serial camera action that failed. `size` gives the room and returns the bytes
 * stored, or with a null `text` the bytes needed. KRO_ERR_INVALID_HANDLE for an id that is not open.
 */
KRO_API int32_t zkvorauShowSerialError(KroSessionId session, char* text, uint32_t* size);

/* ---- Board information, registers and diagnostics ---- */

/* Where a function takes a serial number, its comment ends with what an unknown one gives. */

#define KRO_BOARD_NAME_SIZE 52

typedef struct {
    uint32_t size; /* the caller sets it to the size of this record */
    uint32_t boardId;
    uint32_t serialNumber;
    uint16_t pciDeviceId;
    uint16_t pciVendorId;
    uint32_t releaseState;
    uint32_t boardRevision;
    uint32_t maxPixelClockHz;
    uint32_t reserved28;
    uint32_t boardSpecificInfo;
    uint32_t busType;
    char boardName[KRO_BOARD_NAME_SIZE];
    uint32_t externalTriggerLines;
    uint32_t kolbLines;
    uint32_t reserved100[6];
    uint32_t isolatedInputs;
    uint32_t isolatedOutputs;
    uint32_t reserved132[2];
    uint32_t acqUnitCount;
    uint8_t largeAddresses;
    uint32_t sensorType;
    int32_t deviceStatus;
} KroConfigurationInfo;

/** The whole record. KRO_ERR_DEVICE_NOT_FOUND. */
KRO_API int32_t zkvorauGetConfigurationInfo(uint32_t serialNumber, KroConfigurationInfo* info);
/** `name` has room for KRO_BOARD_NAME_SIZE bytes. KRO_ERR_INVALID_OPERATION. */
KRO_API int32_t zkvorauGetBoardName(uint32_t serialNumber, char* name);
/** KRO_ERR_DEVICE_NOT_FOUND, with a count of 1. */
KRO_API int32_t zkvorauGetNumAcqUnits(uint32_t serialNumber, uint32_t* count);
/** Fields of the record. KRO_ERR_NOT_SUPPORTED. */
KRO_API int32_t zkvorauGetBoardSpecificInfo(uint32_t serialNumber, uint32_t* info);
KRO_API int32_t zkvorauGetBoardReleaseState(uint32_t serialNumber, uint32_t* releaseState);

/** In both, `count` gives the room and returns how many were stored, or with a null array how many there are.
 */
KRO_API int32_t zkvorauGetSerialNumber(uint32_t* serialNumbers, uint32_t* count);
KRO_API int32_t zkvorauGetSupportedInterfaceTypes(uint32_t* types, uint32_t* count);

/** Counts the devices that did not start. With both arrays, which must hold that many, it also lists them. */
KRO_API int32_t zkvorauGetFailedDeviceInfo(uint32_t* count, uint32_t* serialNumbers, int32_t* statuses);

/** Stores 1 or 0. KRO_ERR_NOT_SUPPORTED for an id that is not open. */
KRO_API int32_t zkvorauIsFPGAClassNumberSupported(KroInterfaceId id, uint32_t classNumber,
                                                  uint32_t* supported);

/** As kroShowError, into KRO_TEXT_SIZE 16-bit characters. */
KRO_API int32_t zkvorauGetErrorTextW(int32_t status, uint16_t* text);

/**
 * As kroRead and kroWrite, for `count` registers of 1, 2 or 4 bytes; else KRO_ERR_INVALID_OPERATION. A buffer
 * of the driver's that is shorter gives KRO_ERR_BUFFER_TOO_SMALL, and a freed one KRO_ERR_INVALID_ARGUMENT.
 */
KRO_API int32_t zkvorauReadBlock(uint32_t serialNumber, uint32_t chip, uint32_t offset, uint32_t width,
                                 uint32_t count, void* buffer);
KRO_API int32_t zkvorauWriteBlock(uint32_t serialNumber, uint32_t chip, uint32_t offset, uint32_t width,
                                  uint32_t count, const void* buffer);
/** Stores 1, or 0 with KRO_ERR_NO_SUCH_CHIP. KRO_ERR_INVALID_INTERFACE. */
KRO_API int32_t zkvorauIsChipPresent(uint32_t serialNumber, uint32_t chip, uint32_t* present);

/** The characters that a buffer for a path must have. */
#define KRO_PATH_SIZE 512
#define KRO_WIDE_PATH_SIZE 256

/** The directory of the interface and camera files, and that of the diagnostic programs. */
KRO_API int32_t zkvorauGetInterfaceFilePathA(char* path);
KRO_API int32_t zkvorauGetInterfaceFilePathW(uint16_t* path);
KRO_API int32_t zkvorauGetDiagnosticsPathA(char* path);
KRO_API int32_t zkvorauGetDiagnosticsPathW(uint16_t* path);

/** Records a board's interface file in the registry. KRO_ERR_INVALID_ARGUMENT from 256 characters on. */
KRO_API int32_t zkvorauSetActiveInterfaceFile(uint32_t serialNumber, const char* name);
/** `name` has room for KRO_PATH_SIZE bytes. KRO_ERR_SERVICE_UNAVAILABLE when none is recorded. */
KRO_API int32_t zkvorauGetActiveInterfaceFile(uint32_t serialNumber, char* name);
/** Makes sure that every board has an interface file. It reports no failure. */
KRO_API int32_t zkvorauDeployInterfaceFiles(void);

/** Finds the devices anew and blocks until they have started. Close every interface first. */
KRO_API int32_t zkvorauReinitKernel(void);

/** Stores the onboard memory's size, then limits it on boards that can. KRO_ERR_DEVICE_NOT_FOUND. */
KRO_API int32_t zkvorauSetPellixMemorySize(uint32_t serialNumber, uint32_t memorySize,
                                           uint32_t* onboardMemorySize);
/** The last master interrupt flags; 0 on the smart camera. KRO_ERR_DEVICE_NOT_FOUND. */
KRO_API int32_t zkvorauGetCachedMasterInterrupts(uint32_t serialNumber, uint32_t* value);

/** Whether buffers must lie below 4 GiB for a board that reaches no higher. An unknown id is no error. */
KRO_API int32_t zkvorauSet32bitPhysMemLimitEnforcement(KroInterfaceId id, uint32_t enable);
KRO_API int32_t zkvorauDisable32bitPhysMemLimitEnforcement(KroInterfaceId id);

/** Tests the serializer of boards that have one. KRO_ERR_INVALID_OPERATION. */
KRO_API int32_t zkvorauDo9523SerializerMicroDiagnostics(uint32_t serialNumber);
/** Reads a register of the board's bus bridge; 0 on the smart camera. KRO_ERR_NOT_SUPPORTED. */
KRO_API int32_t zkvorauReadPCIBridge(uint32_t serialNumber, uint32_t selector0, uint32_t selector1,
                                     uint32_t selector2, uint32_t selector3, uint32_t* value);
/** A place for a breakpoint at which the holders of a board can be seen. It does not wait for the board. */
KRO_API int32_t zkvorauDebugDumpAccessManager(KroInterfaceId id);

#define KRO_DRIVER_VERSION 0x0464C000u
/** The library's KRO_DRIVER_VERSION. */
KRO_API int32_t zkvorauGetDriverVersion(uint32_t* version);

/** Does nothing, and succeeds. */
KRO_API int32_t zkvorauProgramThirdGenFPGA(void);
/** Only older boards have that chip: every id gives KRO_ERR_INVALID_INTERFACE. */
KRO_API int32_t zkvorauDumpQUOLL(KroInterfaceId id);

/* ---- Configuration files ---- */

/*
 * An interface file ("kro0.zid") ties a name to a camera and names its camera file. The three loads need a
 * session that was stepped down to its preinitialised state, or give KRO_ERR_NOT_PREINITIALIZED. A file that
 * cannot be used gives KRO_ERR_FILE_ACCESS or KRO_ERR_INVALID_FILE. A load that is refused leaves every
 * setting as it was, and a store that fails leaves the earlier file whole. A store that replaces a file that
 * it cannot load keeps that file beside first, as kroInterfaceOpen does, and gives KRO_ERR_FILE_ACCESS
 * without writing when every name beside holds a copy of other content.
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
 * The camera attributes and actions take effect when the destination is next initialised. The source is
 * read first, and the destination written afterwards, so what another thread changes in the source in
 * between is not copied.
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
/**
 * Removes the section of this kind of board, in any state of the session. KRO_ERR_NOT_SUPPORTED for an
 * old-style file.
 */
KRO_API int32_t zkvorauRemoveInterface(KroSessionId session, const char* cameraFile);

/**
 * Checks a camera file's syntax; a relative `path` lies in the interface-file directory. Returns 0, or
 * KRO_PARSE_FAILED with a message in `error`, which has room for `errorSize` bytes; KRO_ERR_INVALID_FILE,
 * with a message too, for a file larger than any camera file.
 */
KRO_API int32_t zkvorauParse(const char* path, char* error, uint32_t errorSize);
#define KRO_PARSE_FAILED (-1)

/** Gives the file's load error, or else KRO_ERR_NOT_SUPPORTED, and writes nothing. Use zkvorauParse. */
KRO_API int32_t zkvorauGetCameraFileErrorText(KroSessionId session, const char* cameraFile, uint32_t* size,
                                              char* text);

/**
 * Reads a camera file's header into two buffers of KRO_HEADER_TEXT_SIZE bytes. With `upgrade`, a file of an
 * older version is rewritten in the current one. A file so old that its window must be fitted to the image is
 * fitted to the session's present image: it is not rewritten by a session stepped down to Created, which
 * gives KRO_ERR_NOT_INITIALIZED, nor by one whose image is not the file's (binned, say), which gives
 * KRO_ERR_WINDOW_OUTSIDE_IMAGE. Loading such a file fits its window all the same.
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

/*
 * A session's camera attributes form a tree: a child applies while its parent, a list attribute, has the
 * value that the child hangs under. Attributes, values, actions and expressions are named by ids that are
 * never 0; an id that names nothing, or the wrong kind of thing, gives KRO_ERR_INVALID_ARGUMENT. A function
 * that makes something stores its id, or 0 on failure.
 *
 * An opened session is initialised. Functions marked [edit] give KRO_ERR_NOT_PREINITIALIZED until the tool
 * has stepped it down to its preinitialised state with zkvorauChangeExecutionState. Changes take effect when
 * the session is initialised again.
 *
 * Arrays and text buffers carry no size: ask for the count or length first. A length excludes the
 * terminator, which the buffer needs room for.
 */

/** What zkvorauCameraAttributeGetInfo finds behind an id. */
#define KRO_CAMERA_ATTRIBUTE_NUMERIC 0u
#define KRO_CAMERA_ATTRIBUTE_LIST 1u
#define KRO_CAMERA_ATTRIBUTE_OTHER 2u /* a value of a list attribute, or the default actions */

/** In place of a list's id: the session's default actions, which belong to no attribute. */
#define KRO_DEFAULT_ACTIONS 0u

/** Adds a numeric attribute as the last root. [edit] */
KRO_API int32_t zkvorauCameraAttributeNumericCreate(KroSessionId session, const char* name,
                                                    uint32_t* attribute);
/** Adds a list attribute as the last root. [edit] */
KRO_API int32_t zkvorauCameraAttributeStringCreate(KroSessionId session, const char* name,
                                                   uint32_t* attribute);
/**
 * Hangs a root under a value of a list attribute. KRO_ERR_CAMERA_ATTRIBUTE_NOT_FOUND when the child is no
 * root, the value is not the parent's, or a cycle would result. [edit]
 */
KRO_API int32_t zkvorauConnectCameraAttributes(KroSessionId session, uint32_t parent, uint32_t child,
                                               uint32_t value);
/**
 * Copies an attribute, with all under it, as a new root. KRO_ERR_CAMERA_ATTRIBUTE_NOT_FOUND if unknown.
 * [edit]
 */
KRO_API int32_t zkvorauCameraAttributeCopy(KroSessionId session, uint32_t attribute, uint32_t* copy);
/** Deletes an attribute with all under it. KRO_ERR_CAMERA_ATTRIBUTE_NOT_FOUND if unknown. [edit] */
KRO_API int32_t zkvorauCameraAttributeDelete(KroSessionId session, uint32_t attribute);
/**
 * Renames an attribute. For a value, zkvorauCameraAttributeStringValueSetName also keeps its children.
 * [edit]
 */
KRO_API int32_t zkvorauCameraAttributeSetName(KroSessionId session, uint32_t attribute, const char* name);
/** Stores the KRO_CAMERA_ATTRIBUTE_ kind, and the name; with a null `name`, its size with the terminator. */
KRO_API int32_t zkvorauCameraAttributeGetInfo(KroSessionId session, uint32_t list, uint32_t* nameSize,
                                              char* name, uint32_t* kind);
/** How many attributes hang under no other. */
KRO_API int32_t zkvorauCameraAttributeGetNumRoots(KroSessionId session, uint32_t* count);
/** The ids of those attributes. */
KRO_API int32_t zkvorauCameraAttributeGetRootIds(KroSessionId session, uint32_t* ids);
/** How many attributes hang under a value. KRO_ERR_CAMERA_ATTRIBUTE_NOT_FOUND for an unknown attribute. */
KRO_API int32_t zkvorauCameraAttributeGetNumChildren(KroSessionId session, uint32_t attribute,
                                                     const char* valueName, uint32_t* count);
/** The ids of those attributes, in the order in which they were connected. */
KRO_API int32_t zkvorauCameraAttributeGetChildrenIds(KroSessionId session, uint32_t attribute,
                                                     const char* valueName, uint32_t* ids);
/** How many values a list attribute has; 0 for a numeric one. */
KRO_API int32_t zkvorauCameraAttributeGetNumValues(KroSessionId session, uint32_t attribute, uint32_t* count);

/** The ids of a list attribute's values. */
KRO_API int32_t zkvorauCameraAttributeGetValueIds(KroSessionId session, uint32_t attribute, uint32_t* ids);
/** Appends a value without actions. [edit] */
KRO_API int32_t zkvorauCameraAttributeStringCreateValue(KroSessionId session, uint32_t attribute,
                                                        const char* name, uint32_t* value);
/**
 * Renames a value and keeps its children under it. The attribute's current and default names stay.
 * KRO_ERR_CAMERA_ATTRIBUTE_NOT_FOUND when the value is not the attribute's. [edit]
 */
KRO_API int32_t zkvorauCameraAttributeStringValueSetName(KroSessionId session, uint32_t attribute,
                                                         uint32_t value, const char* name);
/**
 * Copies a value with its actions. The copy is in no tree: add it with zkvorauCameraAttributeStringValueAdd
 * or delete it with zkvorauCameraAttributeStringDeleteValue. Closing the interface deletes it too. [edit]
 */
KRO_API int32_t zkvorauCameraAttributeStringCopyValue(KroSessionId session, uint32_t value, uint32_t* handle);
/** Appends the copy of a value that `*handle` names, and stores the new value's id there. [edit] */
KRO_API int32_t zkvorauCameraAttributeStringValueAdd(KroSessionId session, uint32_t attribute,
                                                     uint32_t* handle);
/**
 * Deletes a value; what hangs under its name stays. With attribute 0, `value` is the handle of a copy.
 * [edit]
 */
KRO_API int32_t zkvorauCameraAttributeStringDeleteValue(KroSessionId session, uint32_t attribute,
                                                        uint32_t value);
/** Sets the name of the current value, whether or not a value has it. [edit] */
KRO_API int32_t zkvorauCameraAttributeStringSetCurrent(KroSessionId session, uint32_t attribute,
                                                       const char* name);
/** The name of the current value. `name` may be null. */
KRO_API int32_t zkvorauCameraAttributeStringGetCurrent(KroSessionId session, uint32_t attribute,
                                                       uint32_t* length, char* name);
/** Sets the name of the default value, whether or not a value has it. [edit] */
KRO_API int32_t zkvorauCameraAttributeStringSetDefault(KroSessionId session, uint32_t attribute,
                                                       const char* name);
/** The name of the default value. `name` may be null. */
KRO_API int32_t zkvorauCameraAttributeStringGetDefault(KroSessionId session, uint32_t attribute,
                                                       uint32_t* length, char* name);

/*
 * A numeric attribute holds a raw integer. Its displayed value is that with an offset added and a multiplier
 * applied, in the order in which those two were first set. No setter checks a field against the others.
 */

/** Sets the raw value. [edit] */
KRO_API int32_t zkvorauCameraAttributeNumericSetCurrent(KroSessionId session, uint32_t attribute,
                                                        int32_t value);
/** The raw value. */
KRO_API int32_t zkvorauCameraAttributeNumericGetCurrent(KroSessionId session, uint32_t attribute,
                                                        int32_t* value);
/** Sets the raw default. [edit] */
KRO_API int32_t zkvorauCameraAttributeNumericSetDefault(KroSessionId session, uint32_t attribute,
                                                        int32_t value);
/** The raw default. */
KRO_API int32_t zkvorauCameraAttributeNumericGetDefault(KroSessionId session, uint32_t attribute,
                                                        int32_t* value);
/** Sets the raw minimum. [edit] */
KRO_API int32_t zkvorauCameraAttributeNumericSetMin(KroSessionId session, uint32_t attribute, int32_t value);
/** The raw minimum. */
KRO_API int32_t zkvorauCameraAttributeNumericGetMin(KroSessionId session, uint32_t attribute, int32_t* value);
/** Sets the raw maximum. [edit] */
KRO_API int32_t zkvorauCameraAttributeNumericSetMax(KroSessionId session, uint32_t attribute, int32_t value);
/** The raw maximum. */
KRO_API int32_t zkvorauCameraAttributeNumericGetMax(KroSessionId session, uint32_t attribute, int32_t* value);
/** Sets the step between raw values; 0 allows all. [edit] */
KRO_API int32_t zkvorauCameraAttributeNumericSetIncrement(KroSessionId session, uint32_t attribute,
                                                          uint32_t value);
/** Sets the number of displayed decimals. [edit] */
KRO_API int32_t zkvorauCameraAttributeNumericSetPrecision(KroSessionId session, uint32_t attribute,
                                                          uint32_t value);
/** The number of displayed decimals. */
KRO_API int32_t zkvorauCameraAttributeNumericGetPrecision(KroSessionId session, uint32_t attribute,
                                                          uint32_t* value);
/** The raw step, and that step as it would be displayed, offset included. Either pointer may be null. */
KRO_API int32_t zkvorauCameraAttributeNumericGetIncrementEx(KroSessionId session, uint32_t attribute,
                                                            uint32_t* increment, double* displayed);
/** The raw step. */
KRO_API int32_t zkvorauCameraAttributeNumericGetIncrement(KroSessionId session, uint32_t attribute,
                                                          uint32_t* increment);
/** Sets the multiplier. [edit] */
KRO_API int32_t zkvorauCameraAttributeNumericSetMultiplier(KroSessionId session, uint32_t attribute,
                                                           double value);
/** The multiplier. */
KRO_API int32_t zkvorauCameraAttributeNumericGetMultiplier(KroSessionId session, uint32_t attribute,
                                                           double* value);
/** Sets the offset. [edit] */
KRO_API int32_t zkvorauCameraAttributeNumericSetOffset(KroSessionId session, uint32_t attribute,
                                                       double value);
/** The offset. */
KRO_API int32_t zkvorauCameraAttributeNumericGetOffset(KroSessionId session, uint32_t attribute,
                                                       double* value);
/** A value above 0 has the offset added before the multiplier is applied. */
KRO_API int32_t zkvorauCameraAttributeNumericSetOffsetFirst(KroSessionId session, uint32_t attribute,
                                                            int32_t offsetFirst);
/** Whether the offset is added first. */
KRO_API int32_t zkvorauCameraAttributeNumericGetOffsetFirst(KroSessionId session, uint32_t attribute,
                                                            uint8_t* offsetFirst);
/** Sets the units of the displayed value. [edit] */
KRO_API int32_t zkvorauCameraAttributeNumericSetUnits(KroSessionId session, uint32_t attribute,
                                                      const char* units);
/** The length of the units text. */
KRO_API int32_t zkvorauCameraAttributeNumericGetUnitsSize(KroSessionId session, uint32_t attribute,
                                                          uint32_t* length);
/** The units text. */
KRO_API int32_t zkvorauCameraAttributeNumericGetUnits(KroSessionId session, uint32_t attribute, char* units);
/** How a raw value is displayed. */
KRO_API int32_t zkvorauCameraAttributeNumericGetFormattedValue(KroSessionId session, uint32_t attribute,
                                                               int32_t raw, double* displayed);
/** The raw value nearest to a displayed one, whatever the limits. */
KRO_API int32_t zkvorauCameraAttributeNumericGetUnformattedValue(KroSessionId session, uint32_t attribute,
                                                                 double displayed, int32_t* raw);
/** Whether a raw value lies within the limits and on a step. */
KRO_API int32_t zkvorauCameraAttributeNumericGetUnformattedValueIsValid(KroSessionId session,
                                                                        uint32_t attribute, int32_t raw,
                                                                        uint8_t* valid);

/* ---- Camera actions ---- */

/*
 * An attribute, a value and the default actions are each a list of actions that run while it applies. `list`
 * is its id. Clock and interface actions cannot be reached through KRO_DEFAULT_ACTIONS.
 */

/** What zkvorauCameraActionGetType stores. */
#define KRO_ACTION_CLOCK 0u
#define KRO_ACTION_INTERFACE 1u
#define KRO_ACTION_PG 2u
#define KRO_ACTION_SERIAL 3u

/** Appends an action that sets the board's master clock. [edit] */
KRO_API int32_t zkvorauCameraActionClockCreate(KroSessionId session, uint32_t list, uint32_t* action);
/** Appends an action that sets the session's attributes. [edit] */
KRO_API int32_t zkvorauCameraActionInterfaceCreate(KroSessionId session, uint32_t list, uint32_t* action);
/** Appends an action that programs the pattern generator. [edit] */
KRO_API int32_t zkvorauCameraActionPGCreate(KroSessionId session, uint32_t list, uint32_t* action);
/** Appends an action that sends a serial command. [edit] */
KRO_API int32_t zkvorauCameraActionSerialCreate(KroSessionId session, uint32_t list, uint32_t* action);
/** How many actions the list has and, unless `ids` is null, their ids in order. */
KRO_API int32_t zkvorauCameraAttributeGetActionIds(KroSessionId session, uint32_t list, uint32_t* count,
                                                   uint32_t* ids);
/** The KRO_ACTION_ kind of an action. */
KRO_API int32_t zkvorauCameraActionGetType(KroSessionId session, uint32_t list, uint32_t action,
                                           uint32_t* type);
/** An action's position, or -1 when the list does not hold it. */
KRO_API int32_t zkvorauCameraActionGetIndex(KroSessionId session, uint32_t list, uint32_t action,
                                            int32_t* index);
/** Puts an action before the one at `index`, or last for the count. It gets a new id. [edit] */
KRO_API int32_t zkvorauCameraActionMove(KroSessionId session, uint32_t list, uint32_t action, uint32_t index);
/** Deletes an action. One that the list does not hold is no error. [edit] */
KRO_API int32_t zkvorauCameraActionDelete(KroSessionId session, uint32_t list, uint32_t action);

/** Sets the fixed frequency. [edit] */
KRO_API int32_t zkvorauCameraActionClockSetFreq(KroSessionId session, uint32_t list, uint32_t action,
                                                double frequency);
/**
 * Takes the frequency from the attribute that owns the action. KRO_ERR_INVALID_FILE unless that is numeric.
 * [edit]
 */
KRO_API int32_t zkvorauCameraActionClockUseBoundAttribute(KroSessionId session, uint32_t list,
                                                          uint32_t action, uint32_t use);
/**
 * Takes that attribute's displayed value in place of its raw one. Only the low byte of `use` counts. [edit]
 */
KRO_API int32_t zkvorauCameraActionClockUseFormattedValue(KroSessionId session, uint32_t list,
                                                          uint32_t action, uint32_t use);

/*
 * An interface action's settings are keyed by KRO_ATTR_ ids. Adding one whose key is there replaces its
 * value. A value of another type than the setting has gives KRO_ERR_INVALID_ARGUMENT, and of another type
 * than the attribute has KRO_ERR_UNKNOWN_ATTRIBUTE. An index past the end gives KRO_ERR_INVALID_ARGUMENT.
 */

/** Where a tap of an old-style camera lies in the image. */
#define KRO_TAP_POSITION_UNUSED 0u
#define KRO_TAP_POSITION_NORMAL 1u
#define KRO_TAP_POSITION_ADJACENT 2u
#define KRO_TAP_POSITION_HALF_TOP 3u
#define KRO_TAP_POSITION_HALF_BOTTOM 4u
#define KRO_TAP_POSITION_HALF_LEFT 5u
#define KRO_TAP_POSITION_HALF_RIGHT 6u
#define KRO_TAP_POSITION_QUAD_TOP_LEFT 7u
#define KRO_TAP_POSITION_QUAD_TOP_RIGHT 8u
#define KRO_TAP_POSITION_QUAD_BOTTOM_LEFT 9u
#define KRO_TAP_POSITION_QUAD_BOTTOM_RIGHT 10u
#define KRO_TAP_POSITION_QUAD_HORIZONTAL1 11u
#define KRO_TAP_POSITION_QUAD_HORIZONTAL2 12u
#define KRO_TAP_POSITION_QUAD_HORIZONTAL3 13u
#define KRO_TAP_POSITION_QUAD_HORIZONTAL4 14u
#define KRO_TAP_POSITION_QUAD_VERTICAL1 15u
#define KRO_TAP_POSITION_QUAD_VERTICAL2 16u
#define KRO_TAP_POSITION_QUAD_VERTICAL3 17u
#define KRO_TAP_POSITION_QUAD_VERTICAL4 18u
#define KRO_TAP_POSITION_OCT_HORIZONTAL1 19u
#define KRO_TAP_POSITION_OCT_HORIZONTAL2 20u
#define KRO_TAP_POSITION_OCT_HORIZONTAL3 21u
#define KRO_TAP_POSITION_OCT_HORIZONTAL4 22u
#define KRO_TAP_POSITION_OCT_HORIZONTAL5 23u
#define KRO_TAP_POSITION_OCT_HORIZONTAL6 24u
#define KRO_TAP_POSITION_OCT_HORIZONTAL7 25u
#define KRO_TAP_POSITION_OCT_HORIZONTAL8 26u
#define KRO_TAP_POSITION_QUAD_SPLIT_ADJACENT 432u

/** Sets an integer setting. [edit] */
KRO_API int32_t zkvorauCameraActionInterfaceAddSetting(KroSessionId session, uint32_t list, uint32_t action,
                                                       uint32_t key, uint32_t value);
/** Sets a truth-value setting. [edit] */
KRO_API int32_t zkvorauCameraActionInterfaceAddSettingBool32(KroSessionId session, uint32_t list,
                                                             uint32_t action, uint32_t key, uint32_t value);
/** Sets a rectangle setting. [edit] */
KRO_API int32_t zkvorauCameraActionInterfaceAddSettingRect(KroSessionId session, uint32_t list,
                                                           uint32_t action, uint32_t key, uint32_t top,
                                                           uint32_t left, uint32_t height, uint32_t width);
/** Sets a text setting. [edit] */
KRO_API int32_t zkvorauCameraActionInterfaceAddSettingString(KroSessionId session, uint32_t list,
                                                             uint32_t action, uint32_t key,
                                                             const char* value);
/** Gives one of the eight taps a KRO_TAP_POSITION_. [edit] */
KRO_API int32_t zkvorauCameraActionInterfaceAddOldStyleTapPosition(KroSessionId session, uint32_t list,
                                                                   uint32_t action, uint32_t tap,
                                                                   uint32_t position);
/** Says whether the taps deliver both fields at once. [edit] */
KRO_API int32_t zkvorauCameraActionInterfaceAddOldStyleTapIsStacked(KroSessionId session, uint32_t list,
                                                                    uint32_t action, uint32_t stacked);
/** Removes a setting. A key that has none is no error. */
KRO_API int32_t zkvorauCameraActionInterfaceDeleteSetting(KroSessionId session, uint32_t list,
                                                          uint32_t action, uint32_t key);
/** How many settings the action has. */
KRO_API int32_t zkvorauCameraActionInterfaceGetNumKeys(KroSessionId session, uint32_t list, uint32_t action,
                                                       uint32_t* count);
/** The key of the setting at a position. */
KRO_API int32_t zkvorauCameraActionInterfaceGetKey(KroSessionId session, uint32_t list, uint32_t action,
                                                   uint32_t index, uint32_t* key);
/**
 * The value at a position, in the form that kroGetAttribute gives for its key. A text comes whole, with its
 * terminator.
 */
KRO_API int32_t zkvorauCameraActionInterfaceGetSetting(KroSessionId session, uint32_t list, uint32_t action,
                                                       uint32_t index, void* value);
/** Restricts the action to boards of exactly this KRO_ATTR_INTERFACE_TYPE. */
KRO_API int32_t zkvorauCameraActionInterfaceSetInterfaceType(KroSessionId session, uint32_t list,
                                                             uint32_t action, uint32_t type);
/** The type of board that the action is for; 0 stands for every one. */
KRO_API int32_t zkvorauCameraActionInterfaceGetInterfaceType(KroSessionId session, uint32_t list,
                                                             uint32_t action, uint32_t* type);

/*
 * A pattern-generation action gives each control line a start state, an idle state and a waveform: a series
 * of expressions, each worth a number of ticks. An expression applies its operations from left to right to 0.
 * A line beyond the last gives KRO_ERR_INVALID_PG_LINE.
 */

#define KRO_PG_STATE_HIGH 2u
#define KRO_PG_STATE_LOW 3u
#define KRO_PG_STATE_TRISTATE 4u

#define KRO_PG_ADD 0u
#define KRO_PG_SUBTRACT 1u
#define KRO_PG_MULTIPLY 2u
#define KRO_PG_DIVIDE 3u

#define KRO_PG_OPERAND_NUMBER 0u
#define KRO_PG_OPERAND_ATTRIBUTE 1u

/** The clock sources that a camera file writes as "Clock (0x18)", "Clock (0x78)" and "Clock (0x48)". */
#define KRO_PG_SOURCE_CLOCK_18 1u
#define KRO_PG_SOURCE_CLOCK_78 2u
#define KRO_PG_SOURCE_CLOCK_48 3u

/** How many control lines an action has. */
KRO_API int32_t zkvorauCameraActionPGGetMaxNumLines(uint32_t* count);
/** The value for KRO_ATTR_PG_MODE. Not for KRO_DEFAULT_ACTIONS. [edit] */
KRO_API int32_t zkvorauCameraActionPGSetMode(KroSessionId session, uint32_t list, uint32_t action,
                                             uint32_t value);
/** The value for KRO_ATTR_PG_GATE. Not for KRO_DEFAULT_ACTIONS. [edit] */
KRO_API int32_t zkvorauCameraActionPGSetGate(KroSessionId session, uint32_t list, uint32_t action,
                                             uint32_t value);
/** The value for KRO_ATTR_PG_GATE_POLARITY. Not for KRO_DEFAULT_ACTIONS. [edit] */
KRO_API int32_t zkvorauCameraActionPGSetGatePolarity(KroSessionId session, uint32_t list, uint32_t action,
                                                     uint32_t value);
/** Sets the KRO_PG_SOURCE_ of the ticks. [edit] */
KRO_API int32_t zkvorauCameraActionPGSetSource(KroSessionId session, uint32_t list, uint32_t action,
                                               uint32_t value);
/** The KRO_PG_SOURCE_ of the ticks. */
KRO_API int32_t zkvorauCameraActionPGGetSource(KroSessionId session, uint32_t list, uint32_t action,
                                               uint32_t* value);
/** Sets the least number of ticks in a waveform. [edit] */
KRO_API int32_t zkvorauCameraActionPGSetMinWaveformTicks(KroSessionId session, uint32_t list, uint32_t action,
                                                         uint32_t value);
/** The least number of ticks in a waveform. */
KRO_API int32_t zkvorauCameraActionPGGetMinWaveformTicks(KroSessionId session, uint32_t list, uint32_t action,
                                                         uint32_t* value);
/** Stops applying the least number of ticks, which can still be read. */
KRO_API int32_t zkvorauCameraActionPGClearMinWaveformTicks(KroSessionId session, uint32_t list,
                                                           uint32_t action);
/** A value above 0 makes capture follow the pattern generator. [edit] */
KRO_API int32_t zkvorauCameraActionPGSetCaptureFollowsPG(KroSessionId session, uint32_t list, uint32_t action,
                                                         int32_t follows);
/** Whether capture follows the pattern generator. */
KRO_API int32_t zkvorauCameraActionPGGetCaptureFollowsPG(KroSessionId session, uint32_t list, uint32_t action,
                                                         uint8_t* follows);
/**
 * The lines that have a start state: their count when `lines` is null, and otherwise only their numbers.
 * [edit]
 */
KRO_API int32_t zkvorauCameraActionPGGetCtrlLinesInAction(KroSessionId session, uint32_t list,
                                                          uint32_t action, uint32_t* count, uint32_t* lines);
/** Sets a line's start state, a KRO_PG_STATE_. */
KRO_API int32_t zkvorauCameraActionPGSetInitialState(KroSessionId session, uint32_t list, uint32_t action,
                                                     uint32_t line, uint32_t state);
/** A line's start state. */
KRO_API int32_t zkvorauCameraActionPGGetInitialState(KroSessionId session, uint32_t list, uint32_t action,
                                                     uint32_t line, uint32_t* state);
/** Sets a line's idle state, a KRO_PG_STATE_. */
KRO_API int32_t zkvorauCameraActionPGSetIdleState(KroSessionId session, uint32_t list, uint32_t action,
                                                  uint32_t line, uint32_t state);
/** A line's idle state. */
KRO_API int32_t zkvorauCameraActionPGGetIdleState(KroSessionId session, uint32_t list, uint32_t action,
                                                  uint32_t line, uint32_t* state);
/** Appends an empty expression to a line's waveform. [edit] */
KRO_API int32_t zkvorauCameraActionPGCreateExpression(KroSessionId session, uint32_t list, uint32_t action,
                                                      uint32_t line, uint32_t* expression);
/** Deletes a line's waveform and forgets both its states. [edit] */
KRO_API int32_t zkvorauCameraActionPGDeleteExpressions(KroSessionId session, uint32_t list, uint32_t action,
                                                       uint32_t line);
/** How many expressions a line has and, unless `ids` is null, their ids. */
KRO_API int32_t zkvorauCameraActionPGGetExpressionIds(KroSessionId session, uint32_t list, uint32_t action,
                                                      uint32_t line, uint32_t* count, uint32_t* ids);
/** Appends a KRO_PG_ operation with a number. An unknown operation gives KRO_ERR_OUT_OF_MEMORY. [edit] */
KRO_API int32_t zkvorauCameraActionPGAddExpressionNumeric(KroSessionId session, uint32_t list,
                                                          uint32_t action, uint32_t line, uint32_t expression,
                                                          uint32_t operation, uint32_t number);
/** Appends an operation with a numeric camera attribute's raw value. [edit] */
KRO_API int32_t zkvorauCameraActionPGAddExpressionString(KroSessionId session, uint32_t list, uint32_t action,
                                                         uint32_t line, uint32_t expression,
                                                         uint32_t operation, const char* attributeName);
/** Evaluates an expression. KRO_ERR_DIVISION_BY_ZERO, KRO_ERR_CAMERA_ATTRIBUTE_NOT_FOUND. */
KRO_API int32_t zkvorauCameraActionPGExpressionGetValue(KroSessionId session, uint32_t list, uint32_t action,
                                                        uint32_t line, uint32_t expression, uint32_t* ticks);
/** How many operations an expression has. */
KRO_API int32_t zkvorauCameraActionPGExpressionGetNumOperations(KroSessionId session, uint32_t list,
                                                                uint32_t action, uint32_t line,
                                                                uint32_t expression, uint32_t* count);
/** The KRO_PG_OPERAND_ kind of an operation. KRO_ERR_INVALID_ARGUMENT past the end. */
KRO_API int32_t zkvorauCameraActionPGExpressionGetType(KroSessionId session, uint32_t list, uint32_t action,
                                                       uint32_t line, uint32_t expression, uint32_t index,
                                                       uint32_t* type);
/** An operation and its operand's present value. Past the end nothing is written. */
KRO_API int32_t zkvorauCameraActionPGExpressionGetNumericOperation(KroSessionId session, uint32_t list,
                                                                   uint32_t action, uint32_t line,
                                                                   uint32_t expression, uint32_t index,
                                                                   uint32_t* operation, uint32_t* value);
/**
 * The length of the operand's name and, unless `attributeName` is null, the name and the operation. Past the
 * end nothing is written.
 */
KRO_API int32_t zkvorauCameraActionPGExpressionGetStringOperation(KroSessionId session, uint32_t list,
                                                                  uint32_t action, uint32_t line,
                                                                  uint32_t expression, uint32_t index,
                                                                  uint32_t* operation, uint32_t* length,
                                                                  char* attributeName);

/*
 * A serial action's command and response are escaped texts: \r, \n, \\, \( and \) stand for one byte each,
 * and so does \x with two hexadecimal digits.
 */

/** Sets the command to the text up to `length` bytes or its terminator. [edit] */
KRO_API int32_t zkvorauCameraActionSerialSetCommand(KroSessionId session, uint32_t list, uint32_t action,
                                                    const char* text, uint32_t length);
/** The command as it was entered. `text` may be null. */
KRO_API int32_t zkvorauCameraActionSerialGetCommand(KroSessionId session, uint32_t list, uint32_t action,
                                                    uint32_t* length, char* text);
/** Sets the expected response to the text up to `length` bytes or its terminator. [edit] */
KRO_API int32_t zkvorauCameraActionSerialSetResponse(KroSessionId session, uint32_t list, uint32_t action,
                                                     const char* text, uint32_t length);
/** The expected response as it was entered. `text` may be null. */
KRO_API int32_t zkvorauCameraActionSerialGetResponse(KroSessionId session, uint32_t list, uint32_t action,
                                                     uint32_t* length, char* text);
/** Sets the pause after the exchange. [edit] */
KRO_API int32_t zkvorauCameraActionSerialSetDelay(KroSessionId session, uint32_t list, uint32_t action,
                                                  uint32_t milliseconds);
/** The pause after the exchange. [edit] */
KRO_API int32_t zkvorauCameraActionSerialGetDelay(KroSessionId session, uint32_t list, uint32_t action,
                                                  uint32_t* milliseconds);
/** Removes the pause. [edit] */
KRO_API int32_t zkvorauCameraActionSerialClearDelay(KroSessionId session, uint32_t list, uint32_t action);
/**
 * Escapes bytes into `text`, which needs room for 4 * length + 1 bytes, and stores its length in `*size`.
 * The text is terminated unless `*size` was 0.
 */
KRO_API int32_t zkvorauCameraActionSerialCreateEscapeCodes(const uint8_t* bytes, uint32_t length, char* text,
                                                           uint32_t* size);
/** The reverse; `bytes` needs room for length + 1. */
KRO_API int32_t zkvorauCameraActionSerialConvertEscapeCodes(const char* text, uint32_t length, uint8_t* bytes,
                                                            uint32_t* size);

/* ---- Images and lighting ---- */

/**
 * Gives an image of the image-services library the session's type and this size, where 0 is the region's, and
 * marks its pixels as an external buffer. KRO_ERR_SERVICE_UNAVAILABLE, and the library's errors.
 */
KRO_API int32_t zkvorauReconstructImageAndMarkAsExternal(KroSessionId session, void* image, uint32_t height,
                                                         uint32_t width, void** pixels, uint32_t* rowPixels);

/** The limits of one lighting head, as a light-configuration file gives them. Every text is terminated. */
typedef struct {
    double version;
    char identity1[64];
    char identity2[64];
    char identity3[32];
    char identity4[32];
    char signerName[64];
    char signerPublicKey[1024];
    char masterSignerName[64];
    char keyStoreSignature[1024];
    char digitalSigner[64];
    char digitalSignature[1024];
    char binaryBlob[2048]; /* when not empty, it replaces the values below */
    uint32_t algorithm;
    double maximumCurrentContinuous;
    double maximumDutyCycleStrobed; /* in percent */
    struct {
        double duration; /* of a strobe, in milliseconds */
        double current;
    } curvePoints[32];
    uint32_t curvePointCount;
} KroLightRecord;

/**
 * Puts the limits in force. KRO_ERR_ACQUIRING, KRO_ERR_INVALID_LIGHT_RECORD; KRO_ERR_NOT_SUPPORTED for a
 * camera that drives no lighting head, and for an id that is not open.
 */
KRO_API int32_t zkvorauLoadLightingLimits(KroSessionId session, const KroLightRecord* record);

/**
 * Snaps an image and proposes the reference voltages of its darkest and brightest percent, leaving the
 * settings as they were. Blocks. KRO_ERR_NOT_SUPPORTED without an analog input, as on the smart camera.
 */
KRO_API int32_t zkvorauAutoExposureNonSamsung(KroSessionId session, double* black, double* white);

#endif
