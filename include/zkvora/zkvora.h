/* The public C interface of ZKVORA. Every function returns a status: see <zkvora/status.h>. */
#ifndef ZKVORA_ZKVORA_H
#define ZKVORA_ZKVORA_H

#include <zkvora/api.h>
#include <zkvora/attributes.h>
#include <zkvora/signals.h>
#include <zkvora/status.h>

KRO_API int32_t kroInterfaceOpen(const char* name, uint32_t* interfaceId);
KRO_API int32_t kroClose(uint32_t id, uint32_t freeResources);
KRO_API int32_t kroSessionFromInterface(uint32_t id, uint32_t* session);
KRO_API int32_t kroInterfaceFromSession(uint32_t id, uint32_t* interfaceId);
KRO_API int32_t kroGetAttribute(uint32_t id, uint32_t attribute, void* value);

KRO_API int32_t kroSessionWaitBuffer(uint32_t session, uint32_t bufferNumber, uint32_t timeout);
KRO_API int32_t kroSessionWaitSignal(uint32_t session, uint32_t signal, KRO_SIGNAL_STATE state,
                                     uint32_t timeout);
KRO_API int32_t kroSessionWaitSignal2(uint32_t session, KRO_SIGNAL_TYPE type, uint32_t identifier,
                                      KRO_SIGNAL_STATE state, uint32_t timeout);

#endif
