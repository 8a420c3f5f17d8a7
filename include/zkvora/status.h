/*
 * Status codes. Every function returns one: zero is success, a negative value is an error and a positive
 * value is a warning.
 */
#ifndef ZKVORA_STATUS_H
#define ZKVORA_STATUS_H

#include <stdint.h>

#define KRO_SUCCESS 0

/* clang-format off */

/* General */
/** The hardware or the file's form does not support the operation. */
#define KRO_ERR_NOT_SUPPORTED                      ((int32_t)0xBFF60001)
/** There is not enough memory. */
#define KRO_ERR_OUT_OF_MEMORY                      ((int32_t)0xBFF60003)
/** A wait ran out of time. */
#define KRO_ERR_TIMEOUT                            ((int32_t)0xBFF60022)
/** The platform could not lock a buffer's memory for DMA. */
#define KRO_ERR_MEMORY_LOCK_FAILED                 ((int32_t)0xBFF6002D)
/** This kind of board cannot do the operation with these arguments. */
#define KRO_ERR_INVALID_OPERATION                  ((int32_t)0xBFF6003A)
/** A required pointer is null, or an argument names nothing. */
#define KRO_ERR_INVALID_ARGUMENT                   ((int32_t)0xBFF6009D)
/** A registry call failed, or an image-services function is missing. */
#define KRO_ERR_SERVICE_UNAVAILABLE                ((int32_t)0xBFF600E8)
/** The platform failed in a way that has no code of its own, or a call is obsolete. */
#define KRO_ERR_INTERNAL                           ((int32_t)0xBFF600ED)

/* Devices, interfaces and sessions */
/** The id is not open, or the name stands for no usable interface. */
#define KRO_ERR_INVALID_INTERFACE                  ((int32_t)0xBFF60015)
/** The operation is not allowed while the session is configured or acquiring. */
#define KRO_ERR_ACQUIRING                          ((int32_t)0xBFF60021)
/** There is no interface with that index. */
#define KRO_ERR_NO_MORE_INTERFACES                 ((int32_t)0xBFF60027)
/** The id names no open interface or session to ask. */
#define KRO_ERR_INVALID_HANDLE                     ((int32_t)0xBFF60054)
/** The session is not initialised, or was closed during the wait. */
#define KRO_ERR_NOT_INITIALIZED                    ((int32_t)0xBFF6008A)
/** The device has no chip with that code. */
#define KRO_ERR_NO_SUCH_CHIP                       ((int32_t)0xBFF60098)
/** The device is unknown or has been removed. */
#define KRO_ERR_DEVICE_NOT_FOUND                   ((int32_t)0xBFF6009B)
/** The bus FIFO did not drain; also, the buffers are not in system memory. */
#define KRO_ERR_BUS_FIFO_NOT_EMPTY                 ((int32_t)0xBFF6009C)
/** No device or board class recognises the hardware. */
#define KRO_ERR_UNKNOWN_DEVICE                     ((int32_t)0xBFF600A2)
/** The device or its acquisition unit is already open. */
#define KRO_ERR_DEVICE_IN_USE                      ((int32_t)0xBFF600BD)
/** The device needs a newer driver. */
#define KRO_ERR_DRIVER_TOO_OLD                     ((int32_t)0xBFF600E7)
/** The device could not be reached, programmed or brought alive. */
#define KRO_ERR_DEVICE_START_FAILED                ((int32_t)0xBFF600EB)
/** The offset lies outside the chip's register window. */
#define KRO_ERR_REGISTER_OUT_OF_RANGE              ((int32_t)0xBFF600EE)
/** The session must be in the preinitialised state for this change. */
#define KRO_ERR_NOT_PREINITIALIZED                 ((int32_t)0xBFF600F1)
/** The board has no acquisition unit or port with that number. */
#define KRO_ERR_INVALID_ACQ_UNIT                   ((int32_t)0xBFF60133)
/** The fitted sensor is not the one that the camera's EEPROM names. */
#define KRO_ERR_SENSOR_MISMATCH                    ((int32_t)0xBFF60135)
/** The sensor's analog front end did not become ready. */
#define KRO_ERR_FRONT_END_NOT_READY                ((int32_t)0xBFF6015B)

/* Acquisition */
/** No acquisition is configured, the buffer did not come in time, or the session's buffer that was to hold
 * a snapped or grabbed image went while the call waited. */
#define KRO_ERR_BUFFER_NOT_AVAILABLE               ((int32_t)0xBFF6001E)
/** No video was present when the acquisition started. */
#define KRO_ERR_NO_VIDEO                           ((int32_t)0xBFF6001F)
/** Image data was lost between the sensor and memory. */
#define KRO_ERR_FIFO_OVERFLOW                      ((int32_t)0xBFF6002C)
/** The board reported a health fault and stopped every acquisition. */
#define KRO_ERR_OVERHEATED                         ((int32_t)0xBFF60127)
/** The pixel clock failed during the acquisition. */
#define KRO_ERR_CLOCK_LOST                         ((int32_t)0xBFF60132)
/** A reset was needed while the image DMA was still busy. */
#define KRO_ERR_DMA_BUSY                           ((int32_t)0xBFF60167)
/** Power over Camera Link has tripped its fuse. */
#define KRO_ERR_POCL_FUSE_BLOWN                    ((int32_t)0xBFF60170)
/** Power over Camera Link is switched on but not established, and there is no video. */
#define KRO_ERR_POCL_NO_VIDEO                      ((int32_t)0xBFF60171)
/** Power over Camera Link found a cable or camera that cannot take power. */
#define KRO_ERR_POCL_BAD_CABLE                     ((int32_t)0xBFF60172)
/** Power over Camera Link found a fault on the line. */
#define KRO_ERR_POCL_FAULT                         ((int32_t)0xBFF60173)

/* Buffers and buffer lists */
/** The buffer cannot hold one image of the session. */
#define KRO_ERR_BUFFER_TOO_SMALL                   ((int32_t)0xBFF6000E)
/** The board was configured without any image buffer. */
#define KRO_ERR_NO_BUFFERS_LOCKED                  ((int32_t)0xBFF60013)
/** There is no buffer list, or it has no element. */
#define KRO_ERR_EMPTY_BUFFER_LIST                  ((int32_t)0xBFF6001A)
/** The image or area has no pixels. */
#define KRO_ERR_EMPTY_IMAGE                        ((int32_t)0xBFF60024)
/** The buffers do not fit the onboard memory. */
#define KRO_ERR_ONBOARD_MEMORY_TOO_SMALL           ((int32_t)0xBFF6004D)
/** A buffer is already extracted and has not been released. */
#define KRO_ERR_BUFFER_NOT_RELEASED                ((int32_t)0xBFF60051)
/** The id names no buffer list, or the list cannot be used like this. */
#define KRO_ERR_INVALID_BUFFER_LIST                ((int32_t)0xBFF60089)
/** The buffer list has no such element. */
#define KRO_ERR_INVALID_ELEMENT                    ((int32_t)0xBFF6009E)
/** The item cannot be read or written on a buffer-list element. */
#define KRO_ERR_INVALID_ELEMENT_ITEM               ((int32_t)0xBFF6009F)
/** The driver did not allocate the buffer at that address. */
#define KRO_ERR_UNKNOWN_BUFFER                     ((int32_t)0xBFF600A0)
/** Image buffers are already locked. */
#define KRO_ERR_BUFFERS_ALREADY_LOCKED             ((int32_t)0xBFF600A1)
/** The buffer was overwritten, and the overwrite mode allows no substitute. */
#define KRO_ERR_BUFFER_OVERWRITTEN                 ((int32_t)0xBFF600AA)
/** The board has no onboard memory to acquire into. */
#define KRO_ERR_NO_ONBOARD_MEMORY                  ((int32_t)0xBFF600E9)
/** The operation needs an acquisition into system memory. */
#define KRO_ERR_ACQUIRING_ONBOARD                  ((int32_t)0xBFF600EF)
/** The operation needs an acquisition into onboard memory. */
#define KRO_ERR_ACQUIRING_TO_SYSTEM_MEMORY         ((int32_t)0xBFF600F0)
/** The number of buffer-list iterations is below one. */
#define KRO_ERR_INVALID_LIST_ITERATIONS            ((int32_t)0xBFF600FC)
/** A buffer's address is not aligned for DMA. */
#define KRO_ERR_BUFFER_NOT_ALIGNED                 ((int32_t)0xBFF60116)
/** An element skips more frames than the board can. */
#define KRO_ERR_INVALID_SKIP_COUNT                 ((int32_t)0xBFF6011C)
/** The buffer list has more elements than the board can take. */
#define KRO_ERR_TOO_MANY_BUFFERS                   ((int32_t)0xBFF6012D)
/** A buffer ends above 4 GiB, where the board cannot reach. */
#define KRO_ERR_ADDRESS_ABOVE_4GB                  ((int32_t)0xBFF60145)

/* Attributes */
/** The attribute cannot be set. */
#define KRO_ERR_ATTRIBUTE_NOT_SETTABLE             ((int32_t)0xBFF60044)
/** The attribute cannot be read, or not in this state. */
#define KRO_ERR_ATTRIBUTE_NOT_READABLE             ((int32_t)0xBFF60053)
/** The board or session has no attribute with that id and type. */
#define KRO_ERR_UNKNOWN_ATTRIBUTE                  ((int32_t)0xBFF60056)
/** The board does not support the camera type. */
#define KRO_ERR_INVALID_CAMERA_TYPE                ((int32_t)0xBFF60034)
/** The board does not support the look-up table type. */
#define KRO_ERR_INVALID_LUT                        ((int32_t)0xBFF60052)
/** The frame/field mode is out of range. */
#define KRO_ERR_INVALID_FRAME_FIELD                ((int32_t)0xBFF60055)
/** The board does not support the data-line map. */
#define KRO_ERR_INVALID_DATA_LINES                 ((int32_t)0xBFF60057)
/** The board has no such channel. */
#define KRO_ERR_INVALID_CHANNEL                    ((int32_t)0xBFF60059)
/** The board does not support the scaling factor. */
#define KRO_ERR_INVALID_SCALE                      ((int32_t)0xBFF6005B)
/** The operation needs a line-scan camera. */
#define KRO_ERR_NOT_LINE_SCAN                      ((int32_t)0xBFF6005D)
/** The board does not support the field selection. */
#define KRO_ERR_INVALID_ACQUIRE_FIELD              ((int32_t)0xBFF60065)
/** The board does not support the number of bits per component. */
#define KRO_ERR_INVALID_BITS_PER_COMPONENT         ((int32_t)0xBFF60080)
/** The lower threshold lies above the upper one. */
#define KRO_ERR_INVALID_THRESHOLD_LOW              ((int32_t)0xBFF60082)
/** The upper threshold lies above the largest pixel value. */
#define KRO_ERR_INVALID_THRESHOLD_HIGH             ((int32_t)0xBFF60083)
/** The board does not support the synchronicity. */
#define KRO_ERR_INVALID_SYNCHRONICITY              ((int32_t)0xBFF60095)
/** The board does not support the colour representation. */
#define KRO_ERR_INVALID_COLOR_REP                  ((int32_t)0xBFF600C7)
/** The pixel depth is below 8 or above the board's data width. */
#define KRO_ERR_INVALID_BITS_PER_PIXEL             ((int32_t)0xBFF600FE)
/** Line scan is not possible on this board or with these settings. */
#define KRO_ERR_INVALID_LINE_SCAN                  ((int32_t)0xBFF6011A)
/** The board cannot generate that test image. */
#define KRO_ERR_INVALID_TEST_IMAGE                 ((int32_t)0xBFF60121)
/** The board can only acquire test images. */
#define KRO_ERR_TEST_IMAGE_REQUIRED                ((int32_t)0xBFF60122)
/** The trigger generator's re-arm source is out of range. */
#define KRO_ERR_INVALID_REARM_SOURCE               ((int32_t)0xBFF6012B)
/** The acquisition gate source is out of range. */
#define KRO_ERR_INVALID_GATE_SOURCE                ((int32_t)0xBFF6012C)
/** An LED can only be set to 0 or 1. */
#define KRO_ERR_INVALID_LED_STATE                  ((int32_t)0xBFF6014F)

/* Image geometry and taps */
/** The region of interest does not fit the window registers. */
#define KRO_ERR_INVALID_ROI                        ((int32_t)0xBFF60017)
/** A tap's direction does not suit the tap layout. */
#define KRO_ERR_INVALID_TAP_DIRECTION              ((int32_t)0xBFF60071)
/** The acquisition window is too narrow, or the scan mode is unknown. */
#define KRO_ERR_INVALID_WINDOW                     ((int32_t)0xBFF60072)
/** The tap layout is unknown. */
#define KRO_ERR_INVALID_TAP_LAYOUT                 ((int32_t)0xBFF60073)
/** The layout's sync rectangle does not fit the largest image. */
#define KRO_ERR_INVALID_SYNC_RECT                  ((int32_t)0xBFF60074)
/** The acquisition window lies outside the largest image. */
#define KRO_ERR_WINDOW_OUTSIDE_IMAGE               ((int32_t)0xBFF60075)
/** The valid rectangle of tap 0 does not suit the layout. */
#define KRO_ERR_INVALID_TAP_0_RECT                 ((int32_t)0xBFF60077)
/** The valid rectangle of tap 1 does not suit the layout. */
#define KRO_ERR_INVALID_TAP_1_RECT                 ((int32_t)0xBFF60078)
/** The valid rectangle of tap 2 does not suit the layout. */
#define KRO_ERR_INVALID_TAP_2_RECT                 ((int32_t)0xBFF60079)
/** The valid rectangle of tap 3 does not suit the layout. */
#define KRO_ERR_INVALID_TAP_3_RECT                 ((int32_t)0xBFF6007A)
/** The valid rectangle of tap 4 does not suit the layout. */
#define KRO_ERR_INVALID_TAP_4_RECT                 ((int32_t)0xBFF6012E)
/** The valid rectangle of tap 5 does not suit the layout. */
#define KRO_ERR_INVALID_TAP_5_RECT                 ((int32_t)0xBFF6012F)
/** The valid rectangle of tap 6 does not suit the layout. */
#define KRO_ERR_INVALID_TAP_6_RECT                 ((int32_t)0xBFF60130)
/** The valid rectangle of tap 7 does not suit the layout. */
#define KRO_ERR_INVALID_TAP_7_RECT                 ((int32_t)0xBFF60131)
/** The number of taps does not suit the board or the layout. */
#define KRO_ERR_INVALID_TAP_COUNT                  ((int32_t)0xBFF6007C)
/** The tap layout cannot acquire fields. */
#define KRO_ERR_FIELD_MODE_NOT_ALLOWED             ((int32_t)0xBFF60096)
/** No region of interest near the requested one suits the hardware. */
#define KRO_ERR_ROI_FIT_FAILED                     ((int32_t)0xBFF600A5)
/** The board does not support a tap's data lanes. */
#define KRO_ERR_INVALID_DATA_LANES                 ((int32_t)0xBFF600BE)
/** A buffer row has fewer pixels than the region of interest is wide. */
#define KRO_ERR_ROW_TOO_SHORT                      ((int32_t)0xBFF60117)
/** A buffer row's length is not aligned for DMA. */
#define KRO_ERR_ROW_NOT_ALIGNED                    ((int32_t)0xBFF60118)
/** The region of interest is empty, outside the window or not aligned for DMA. */
#define KRO_ERR_INVALID_ROI_RECT                   ((int32_t)0xBFF60119)
/** The board does not support the number of X zones. */
#define KRO_ERR_INVALID_X_ZONES                    ((int32_t)0xBFF6011D)
/** The board does not support the number of Y zones. */
#define KRO_ERR_INVALID_Y_ZONES                    ((int32_t)0xBFF6011E)
/** The board does not support the number of taps per X zone. */
#define KRO_ERR_INVALID_TAPS_PER_X_ZONE            ((int32_t)0xBFF6011F)
/** The board does not support the number of taps per Y zone. */
#define KRO_ERR_INVALID_TAPS_PER_Y_ZONE            ((int32_t)0xBFF60120)
/** The board does not support a zone's pixel extractor. */
#define KRO_ERR_INVALID_PIXEL_EXTRACTOR            ((int32_t)0xBFF60124)
/** The board does not support the number of time slots. */
#define KRO_ERR_INVALID_TIME_SLOTS                 ((int32_t)0xBFF60125)

/* Sensor and lighting */
/** The partial-scan mode is out of range. */
#define KRO_ERR_INVALID_PARTIAL_SCAN               ((int32_t)0xBFF6014B)
/** The binning mode is out of range. */
#define KRO_ERR_INVALID_BINNING                    ((int32_t)0xBFF6014C)
/** The gain is above the sensor's maximum. */
#define KRO_ERR_INVALID_GAIN                       ((int32_t)0xBFF6014D)
/** The brightness is above the sensor's maximum. */
#define KRO_ERR_INVALID_BRIGHTNESS                 ((int32_t)0xBFF6014E)
/** The lighting current is outside what the light head allows. */
#define KRO_ERR_INVALID_LIGHTING_CURRENT           ((int32_t)0xBFF60152)
/** The lighting mode is unknown, or the camera has no lighting controller. */
#define KRO_ERR_INVALID_LIGHTING_MODE              ((int32_t)0xBFF60153)
/** The camera's strobe output does not support that setting. */
#define KRO_ERR_INVALID_STROBE_MODE                ((int32_t)0xBFF60154)
/** The exposure time is out of range. */
#define KRO_ERR_INVALID_EXPOSURE                   ((int32_t)0xBFF60155)
/** The frame rate is out of range for the exposure and the window. */
#define KRO_ERR_INVALID_FRAME_RATE                 ((int32_t)0xBFF60156)
/** Binning and partial scan cannot be used together. */
#define KRO_ERR_BINNING_WITH_PARTIAL_SCAN          ((int32_t)0xBFF60157)
/** The lighting ramp-up time is out of range. */
#define KRO_ERR_INVALID_RAMP_UP                    ((int32_t)0xBFF6015A)
/** The lighting controller did not arm in time. */
#define KRO_ERR_LIGHTING_NOT_ARMED                 ((int32_t)0xBFF6015C)
/** The lighting controller found a short circuit. */
#define KRO_ERR_LIGHTING_SHORT_CIRCUIT             ((int32_t)0xBFF6015D)
/** The lighting controller cannot drive the light head. */
#define KRO_ERR_LIGHTING_FAULT                     ((int32_t)0xBFF6015E)
/** The light's continuous current limit is below the camera's minimum. */
#define KRO_ERR_INVALID_LIGHT_CONTINUOUS_CURRENT   ((int32_t)0xBFF6015F)
/** The light's duty-cycle limit is not between 0 and 100. */
#define KRO_ERR_INVALID_LIGHT_DUTY_CYCLE           ((int32_t)0xBFF60160)
/** A point of the light's curve has a negative duration. */
#define KRO_ERR_INVALID_LIGHT_STROBE_DURATION      ((int32_t)0xBFF60161)
/** The light-configuration file has no record for the head. */
#define KRO_ERR_LIGHT_HEAD_NOT_FOUND               ((int32_t)0xBFF60163)
/** The light's record is damaged or has no usable curve. */
#define KRO_ERR_INVALID_LIGHT_RECORD               ((int32_t)0xBFF60164)
/** The lighting controller did not disarm in time. */
#define KRO_ERR_LIGHTING_NOT_DISARMED              ((int32_t)0xBFF60165)
/** A point of the light's curve has a current below the camera's minimum. */
#define KRO_ERR_INVALID_LIGHT_STROBE_CURRENT       ((int32_t)0xBFF60166)

/* Triggers, pulses and encoders */
/** The pulse's delay or width is too long for the slowest timebase. */
#define KRO_ERR_PULSE_TOO_LONG                     ((int32_t)0xBFF6004B)
/** The trigger action is unknown, or not possible with the other triggers. */
#define KRO_ERR_INVALID_TRIGGER_ACTION             ((int32_t)0xBFF600A7)
/** The board has no such trigger line. */
#define KRO_ERR_INVALID_TRIGGER_LINE               ((int32_t)0xBFF600A9)
/** The id names no pulse. */
#define KRO_ERR_INVALID_PULSE                      ((int32_t)0xBFF600AC)
/** The board has no such pulse timebase. */
#define KRO_ERR_INVALID_TIMEBASE                   ((int32_t)0xBFF600AD)
/** The signal cannot be used here. */
#define KRO_ERR_INVALID_SIGNAL                     ((int32_t)0xBFF600AE)
/** The signal's polarity is out of range. */
#define KRO_ERR_INVALID_SIGNAL_POLARITY            ((int32_t)0xBFF600AF)
/** A pulse cannot be put out on that kind of line. */
#define KRO_ERR_INVALID_PULSE_OUTPUT               ((int32_t)0xBFF600B0)
/** The output's polarity is out of range. */
#define KRO_ERR_INVALID_OUTPUT_POLARITY            ((int32_t)0xBFF600B1)
/** The pulse mode is out of range. */
#define KRO_ERR_INVALID_PULSE_MODE                 ((int32_t)0xBFF600B2)
/** The line or counter is driven by another user, or the route does not exist. */
#define KRO_ERR_TRIGGER_ROUTING                    ((int32_t)0xBFF600B3)
/** A line cannot be driven from that source. */
#define KRO_ERR_INVALID_DRIVE_SOURCE               ((int32_t)0xBFF600B4)
/** The awaited line changes faster than its interrupts can be served. */
#define KRO_ERR_TRIGGER_STORM                      ((int32_t)0xBFF600FF)
/** The type or number names no kind of trigger line. */
#define KRO_ERR_INVALID_SIGNAL_TYPE                ((int32_t)0xBFF60112)
/** The encoder's divide factor is 0. */
#define KRO_ERR_INVALID_ENCODER_DIVIDER            ((int32_t)0xBFF60137)
/** The acquisition unit has no encoder. */
#define KRO_ERR_NO_ENCODER                         ((int32_t)0xBFF60138)
/** The encoder does not support the polarity. */
#define KRO_ERR_INVALID_ENCODER_POLARITY           ((int32_t)0xBFF60139)
/** The encoder does not support the filter setting. */
#define KRO_ERR_INVALID_ENCODER_FILTER             ((int32_t)0xBFF6013A)
/** The encoder cannot report its position. */
#define KRO_ERR_ENCODER_POSITION_UNAVAILABLE       ((int32_t)0xBFF6013B)
/** The pulse's width is zero or negative. */
#define KRO_ERR_INVALID_PULSE_WIDTH                ((int32_t)0xBFF6013F)
/** The pulse's delay is negative. */
#define KRO_ERR_INVALID_PULSE_DELAY                ((int32_t)0xBFF60142)
/** The trigger cannot be delayed like that. */
#define KRO_ERR_INVALID_TRIGGER_DELAY              ((int32_t)0xBFF60151)
/** The session has no software trigger configured. */
#define KRO_ERR_NO_SOFTWARE_TRIGGER                ((int32_t)0xBFF60158)
/** The board cannot change a running pulse. */
#define KRO_ERR_PULSE_UPDATE_NOT_SUPPORTED         ((int32_t)0xBFF60174)

/* The serial line */
/** The id names no open serial connection. */
#define KRO_ERR_NO_SERIAL_CONNECTION               ((int32_t)0xBFF6003B)
/** The answer was not the expected one, or did not end in the termination. */
#define KRO_ERR_SERIAL_READ                        ((int32_t)0xBFF60092)
/** The read did not complete in time. */
#define KRO_ERR_SERIAL_READ_TIMEOUT                ((int32_t)0xBFF60093)
/** Not every byte could be written. */
#define KRO_ERR_SERIAL_WRITE                       ((int32_t)0xBFF60094)
/** The device has no serial port. */
#define KRO_ERR_NO_SERIAL_PORT                     ((int32_t)0xBFF600F2)
/** Another user holds the serial port. */
#define KRO_ERR_SERIAL_PORT_LOCKED                 ((int32_t)0xBFF60136)

/* Files, camera attributes and camera actions */
/** The camera or interface file cannot be parsed, used or written. */
#define KRO_ERR_INVALID_FILE                       ((int32_t)0xBFF60018)
/** A pattern-generation expression divides by zero. */
#define KRO_ERR_DIVISION_BY_ZERO                   ((int32_t)0xBFF600D5)
/** A pattern-generation line has more than 32 transitions. */
#define KRO_ERR_TOO_MANY_TRANSITIONS               ((int32_t)0xBFF600D6)
/** There is no camera attribute or value of that name, id or kind. */
#define KRO_ERR_CAMERA_ATTRIBUTE_NOT_FOUND         ((int32_t)0xBFF600DE)
/** A camera or interface file cannot be opened, read or written. */
#define KRO_ERR_FILE_ACCESS                        ((int32_t)0xBFF600E0)
/** The pattern generator has no such line. */
#define KRO_ERR_INVALID_PG_LINE                    ((int32_t)0xBFF600FD)
/** The camera file's version is newer than the driver knows. */
#define KRO_ERR_CAMERA_FILE_TOO_NEW                ((int32_t)0xBFF60105)
/** The camera file has no settings for this kind of board. */
#define KRO_ERR_INTERFACE_NOT_IN_FILE              ((int32_t)0xBFF60108)
/** An attribute file or temporary file cannot be created or written. */
#define KRO_ERR_FILE_WRITE                         ((int32_t)0xBFF60110)
/** An attribute file or temporary file cannot be opened or read. */
#define KRO_ERR_FILE_READ                          ((int32_t)0xBFF60111)
/** The interface file's version is newer than the driver knows. */
#define KRO_ERR_INTERFACE_FILE_TOO_NEW             ((int32_t)0xBFF6011B)
/** The value is outside the camera attribute's range or off its increment. */
#define KRO_ERR_INVALID_CAMERA_ATTRIBUTE_VALUE     ((int32_t)0xBFF6013E)

/* Host images and image services */
/** Image services: there is no such window or device context. */
#define KRO_ERR_SERVICES_BAD_TARGET                ((int32_t)0xBFF60005)
/** Image services: the image cannot be drawn. */
#define KRO_ERR_SERVICES_BAD_IMAGE                 ((int32_t)0xBFF60006)
/** The image cannot be drawn. */
#define KRO_ERR_PLOT_FAILED                        ((int32_t)0xBFF6001D)
/** The occurrence has no finished result. */
#define KRO_ERR_OCCURRENCE_NOT_READY               ((int32_t)0xBFF600D8)
/** The image is already a buffer of the list. */
#define KRO_ERR_IMAGE_ALREADY_IN_LIST              ((int32_t)0xBFF60106)
/** There is no such window or device context to draw on. */
#define KRO_ERR_INVALID_PLOT_TARGET                ((int32_t)0xBFF6010F)
/** The image is in use by a copy, or has the wrong size or type. */
#define KRO_ERR_IMAGE_NOT_USABLE                   ((int32_t)0xBFF6013C)
/** A contiguous image's width must be a multiple of 32. */
#define KRO_ERR_IMAGE_WIDTH_NOT_ALIGNED            ((int32_t)0xBFF60168)
/** A contiguous image cannot have a border. */
#define KRO_ERR_IMAGE_HAS_BORDER                   ((int32_t)0xBFF60169)
/** Image services: the reference has no pixels behind it. */
#define KRO_ERR_SERVICES_NOT_AN_IMAGE              ((int32_t)0xBFF60428)
/** The images of the buffer list have different borders. */
#define KRO_ERR_UNEQUAL_BORDERS                    ((int32_t)0xBFF60458)

/* clang-format on */

#endif
