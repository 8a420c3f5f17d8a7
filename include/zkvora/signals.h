/* The signals of a session: trigger lines and events of the acquisition, and the pulses that they gate. */
#pragma once

#include <stdint.h>

/* A time-out that never expires. */
#define KRO_WAIT_FOREVER 0xFFFFFFFFu

/* The kind of a signal. Its identifier is a line number, or a KRO_INTERNAL_ value for an internal signal. */
typedef uint32_t KRO_SIGNAL_TYPE;
#define KRO_SIGNAL_EXTERNAL 0u
#define KRO_SIGNAL_KOLB 1u
#define KRO_SIGNAL_ISO_IN 2u
#define KRO_SIGNAL_ISO_OUT 3u
#define KRO_SIGNAL_INTERNAL 4u
#define KRO_SIGNAL_SCALED_ENCODER 5u
#define KRO_SIGNAL_SOFTWARE_TRIGGER 6u
#define KRO_SIGNAL_NONE 0xFFFFFFFFu

/* Identifiers of the internal signals. */
#define KRO_INTERNAL_ACQUISITION_DONE 8u
#define KRO_INTERNAL_FRAME_START 9u
#define KRO_INTERNAL_FRAME_DONE 10u
#define KRO_INTERNAL_BUFFER_COMPLETE 11u /* waits only */
#define KRO_INTERNAL_ACQUISITION_RUNNING 15u
#define KRO_INTERNAL_IMMEDIATE 16u   /* pulse gates only: the pulse starts at once */
#define KRO_INTERNAL_LINE_VALID 18u  /* pulse gates only */
#define KRO_INTERNAL_FRAME_VALID 19u /* pulse gates only */

/* The one number by which the older functions name a line. */
#define KRO_LINE_EXTERNAL_0 0u
#define KRO_LINE_EXTERNAL_1 1u
#define KRO_LINE_EXTERNAL_2 2u
#define KRO_LINE_EXTERNAL_3 3u
#define KRO_LINE_KOLB_0 4u
#define KRO_LINE_KOLB_1 5u
#define KRO_LINE_KOLB_2 6u
#define KRO_LINE_KOLB_3 7u
#define KRO_LINE_KOLB_4 12u
#define KRO_LINE_KOLB_5 13u
#define KRO_LINE_KOLB_6 14u
#define KRO_LINE_NONE 0xFFFFFFFFu

/* What a wait on a line waits for. A wait for a level that the line already has returns at once. */
typedef uint32_t KRO_SIGNAL_STATE;
#define KRO_SIGNAL_STATE_RISING 0u
#define KRO_SIGNAL_STATE_FALLING 1u
#define KRO_SIGNAL_STATE_HIGH 2u
#define KRO_SIGNAL_STATE_LOW 3u

/* Called on a worker thread after each asynchronous wait. Return 0 to stop, anything else to wait again. */
typedef uint32_t (*KroSignalCallback2)(uint32_t session, int32_t status, KRO_SIGNAL_TYPE type,
                                       uint32_t identifier, void* userData);
/* The same for the functions that name a signal by one number. */
typedef uint32_t (*KroSignalCallback)(uint32_t session, int32_t status, uint32_t signal, void* userData);

/* The level at which a line counts as active. */
#define KRO_POLARITY_ACTIVE_HIGH 0u
#define KRO_POLARITY_ACTIVE_LOW 1u

/* What a trigger does. The smart camera takes only KRO_TRIGGER_ACTION_BUFFER. */
#define KRO_TRIGGER_ACTION_NONE 0u /* removes the line's trigger */
#define KRO_TRIGGER_ACTION_START 1u
#define KRO_TRIGGER_ACTION_BUFFER_LIST 2u
#define KRO_TRIGGER_ACTION_BUFFER 3u
#define KRO_TRIGGER_ACTION_STOP 4u

/* What a trigger's delay counts. */
#define KRO_DELAY_SCALED_ENCODER 4u
#define KRO_DELAY_MILLISECONDS 5u

/* What a trigger line can be driven from. */
#define KRO_DRIVE_DISABLED 0u
#define KRO_DRIVE_ACQUISITION_RUNNING 1u
#define KRO_DRIVE_ACQUISITION_DONE 2u
#define KRO_DRIVE_UNASSERTED 4u
#define KRO_DRIVE_ASSERTED 5u
#define KRO_DRIVE_LINE_VALID 6u
#define KRO_DRIVE_FRAME_VALID 7u
#define KRO_DRIVE_FRAME_START 8u
#define KRO_DRIVE_FRAME_DONE 9u
#define KRO_DRIVE_SCALED_ENCODER 10u
#define KRO_DRIVE_EXTERNAL_0 0xB400u /* plus the line number, 0 to 8 */
#define KRO_DRIVE_KOLB_0 0xBB00u     /* plus the line number, 0 to 6 */
#define KRO_DRIVE_ISO_IN_0 0xBC00u   /* plus the line number, 0 to 2 */

/* What a pulse counts its delay and width in. This camera starts only the 50 MHz and encoder time bases. */
#define KRO_PULSE_TIMEBASE_PIXEL_CLOCK 1u
#define KRO_PULSE_TIMEBASE_50MHZ 2u
#define KRO_PULSE_TIMEBASE_100KHZ 3u
#define KRO_PULSE_TIMEBASE_SCALED_ENCODER 4u

/* How often a pulse fires. */
#define KRO_PULSE_MODE_TRAIN 1u
#define KRO_PULSE_MODE_SINGLE 2u
#define KRO_PULSE_MODE_REARMED 3u

/* How the encoder's position is counted: the values of KRO_ATTR_ENCODER_COUNTING_MODE. */
typedef uint32_t KRO_ENCODER_COUNTING_MODE;
#define KRO_ENCODER_COUNTING_DEFAULT 0u
#define KRO_ENCODER_COUNTING_ALTERNATE 1u
