/* Marks the functions that the library exports, with C linkage. */
#ifndef ZKVORA_API_H
#define ZKVORA_API_H

#ifdef __cplusplus
#define KRO_API extern "C" __attribute__((visibility("default")))
#else
#define KRO_API extern __attribute__((visibility("default")))
#endif

#endif
