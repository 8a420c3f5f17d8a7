// Pins the layout of a record on the camera, whose pointers have 32 bits. Where pointers are wider, records
// that carry one grow and nothing is checked.
#pragma once

#include <cstddef>

#define ZKVORA_ASSERT_OFFSET(Record, field, offset)                                                          \
    static_assert(sizeof(void*) != 4 || offsetof(Record, field) == (offset), #Record "::" #field " has "     \
                                                                                     "moved")

#define ZKVORA_ASSERT_SIZE(Record, size)                                                                     \
    static_assert(sizeof(void*) != 4 || sizeof(Record) == (size), #Record " has changed its size")
