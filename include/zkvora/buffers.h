/* The constants of image buffers and buffer lists. */
#ifndef ZKVORA_BUFFERS_H
#define ZKVORA_BUFFERS_H

/*
 * A buffer number counts the images of one acquisition from 0 and wraps within KRO_BUFFER_NUMBER_MASK. A
 * buffer index is a position in the buffer list. These may stand where a number is requested:
 */
#define KRO_BUFFER_LATEST 0xFFFFFFFEu /* the last one acquired; waits for the first */
#define KRO_BUFFER_OLDEST 0xFFFFFFFDu /* the oldest one still held */
#define KRO_BUFFER_NEXT 0xFFFFFFFCu   /* the one after the last acquired */
#define KRO_BUFFER_NONE 0xFFFFFFFFu   /* reported when there is no buffer, as a number or an index */
#define KRO_BUFFER_NUMBER_MASK 0x0FFFFFFFu

/* For kroSessionWaitBuffer: the time-out is the session's KRO_ATTR_FRAMEWAIT_MSEC. */
#define KRO_WAIT_FRAME_TIMEOUT 0xFFFFFFFFu

/* What a copy takes when the requested buffer has been overwritten. */
#define KRO_OVERWRITE_GET_OLDEST 0u
#define KRO_OVERWRITE_GET_NEXT_ITERATION 1u /* the buffer at the same index, from a later pass */
#define KRO_OVERWRITE_FAIL 2u               /* nothing: KRO_ERR_BUFFER_OVERWRITTEN */
#define KRO_OVERWRITE_GET_NEWEST 3u

/* Where kroCreateBuffer places a buffer. */
#define KRO_MEMORY_HOST 0u
/* Gives a placeholder address, which names no memory. It serves as a list's element, a set-up's entry or a
 * snap's buffer, for onboard memory; every call that would read or write through it, a copy, a grab, a save,
 * a decode, a register or serial transfer or a holding buffer, refuses it as it refuses null. */
#define KRO_MEMORY_ONBOARD 1u

/* The items of a list element. Their values are uint32_t unless another type is given. */
#define KRO_ITEM_ADDRESS 0x3FF6007Eu       /* void*: where the image's first pixel goes */
#define KRO_ITEM_COMMAND 0x3FF6007Fu       /* a KRO_COMMAND_ value */
#define KRO_ITEM_SKIP_COUNT 0x3FF60080u    /* frames to let pass before this one */
#define KRO_ITEM_BUFFER_SIZE 0x3FF60082u   /* bytes; one value for the whole list */
#define KRO_ITEM_USER_WORD 0x3FF60083u     /* only stored */
#define KRO_ITEM_NUM_ELEMENTS 0x3FF600B0u  /* of the list; writing it changes nothing */
#define KRO_ITEM_CHANNEL 0x3FF600BCu       /* the session's, unless it was set */
#define KRO_ITEM_ACTUAL_HEIGHT 0x3FF60400u /* lines acquired into the buffer; read only */
#define KRO_ITEM_FREE_ADDRESS 0x3FF60800u  /* void*: the buffer that KRO_ITEM_DRIVER_FREES frees */
#define KRO_ITEM_DRIVER_FREES 0x3FF60801u  /* non-zero: the buffer is freed with the list */
#define KRO_ITEM_IMAGE 0x3FF60802u         /* void*: only stored */
#define KRO_ITEM_ADDRESS_64 0x3FF60803u    /* uint64_t: KRO_ITEM_ADDRESS, for kroSetBufferElement2 only */

/* What the acquisition does once it has filled an element's buffer. */
#define KRO_COMMAND_NEXT 1u
#define KRO_COMMAND_LOOP 2u /* goes on with the first element */
#define KRO_COMMAND_STOP 8u
#define KRO_COMMAND_INVALID 16u /* of a new element, which takes no part in the acquisition */

#endif
