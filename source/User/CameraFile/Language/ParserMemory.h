#pragma once

#include <cstddef>

namespace zkvora {

/// The memory of the generated scanner and parser. They are C code that an exception passes through, so their
/// blocks are not freed one by one but all together when the parse that owns this object ends.
class ParserMemory {
public:
    ParserMemory() = default;
    ~ParserMemory();
    ParserMemory(const ParserMemory&) = delete;
    ParserMemory& operator=(const ParserMemory&) = delete;

    /// Never null; throws std::bad_alloc.
    void* Allocate(size_t size);

private:
    struct alignas(std::max_align_t) Block {
        Block* previous;
    };

    Block* last_ = nullptr;
};

} // namespace zkvora
