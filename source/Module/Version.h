#pragma once

#include <zkvora/api.h>

// The module's version record: strings of the form key=value, ended by a null pointer.
KRO_API const char* const* nZKVersion_ZKVORA_getVersionStringArray();
