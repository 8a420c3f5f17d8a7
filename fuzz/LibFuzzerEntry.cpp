// One libFuzzer program for all readers; ZKVORA_FUZZ_READER names the one to run.
#include "Readers.h"

#include "Module/ClientDllMain.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>

using zkvora::fuzz::kReaders, zkvora::fuzz::Reader;

// The module is built at the first input and stays up for all later ones, so inputs share its
// state. A refused input is no finding; only a reader's false, or a name that is not in the table,
// aborts.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    static const zkvora::tClientDllMain module;
    static const char* const name = std::getenv("ZKVORA_FUZZ_READER");
    // An unset variable gives a null pointer, which must not reach the comparison of strings.
    const auto* const reader = std::ranges::find(kReaders, name ? name : "", &Reader::name);
    if (reader == kReaders.end() || !reader->read({reinterpret_cast<const char*>(data), size}))
        std::abort();
    return 0;
}

extern "C" std::size_t LLVMFuzzerMutate(uint8_t* data, std::size_t size, std::size_t capacity);

/// Most changes of bytes break a file's syntax, so every other mutation puts an extreme in place of a number.
extern "C" std::size_t LLVMFuzzerCustomMutator(uint8_t* data, std::size_t size, std::size_t capacity,
                                               unsigned seed)
{
    const std::string extremes[] = {"0",
                                    "1",
                                    "-1",
                                    "65536",
                                    "2147483647",
                                    "-2147483648",
                                    "4294967295",
                                    "4294967296",
                                    "0.0000001",
                                    "-0.5",
                                    "1e308",
                                    "nan",
                                    std::string(30, '9'),
                                    std::string(310, '9') + ".0"};
    constexpr const char* kNumber = "-.0123456789";
    std::minstd_rand random(seed);
    std::string text(reinterpret_cast<const char*>(data), size);
    // The extra 1 avoids a division by zero on empty input. The search runs from a random place to
    // the end, without wrapping round.
    const std::size_t digit = text.find_first_of("0123456789", random() % (size + 1));
    if (random() % 2 == 0 || digit == std::string::npos)
        return LLVMFuzzerMutate(data, size, capacity);

    // Widens the digit found to its whole number: in "x = -12.5;" any digit leads to start 4 and
    // length 5. At the front of the text, npos + 1 wraps to 0; at its end, the huge length is cut
    // to what is left.
    const std::size_t start = text.find_last_not_of(kNumber, digit) + 1;
    text.replace(start, text.find_first_not_of(kNumber, digit) - start,
                 extremes[random() % std::size(extremes)]);
    // Copies no more than the capacity, and returns the count copied as the new size.
    return text.copy(reinterpret_cast<char*>(data), capacity);
}
