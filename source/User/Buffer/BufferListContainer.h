#pragma once

#include "User/Buffer/BufferList.h"

#include <map>

namespace zkvora {

/// The buffer lists that callers can name, with one reference to each. There is one from the module's start
/// to its stop. Its lock is never held while a list is destroyed.
class BufferListContainer {
public:
    /// After the buffer manager's.
    static void Initialize(Status& status);
    /// Before the buffer manager's.
    static void Shutdown();
    /// Null while the module is stopped.
    static BufferListContainer* Instance();

    explicit BufferListContainer(Status& status);

    /// Throws std::bad_alloc.
    void Add(BufferListRef list);
    void Remove(const BufferList& list);
    BufferListRef Find(uint32_t publicId);

    /// One inactive element: the list of a unit that was given none. No id finds it.
    const BufferListRef& GetEmptyBufferList() const { return emptyBufferList_; }

private:
    Mutex lock_;
    std::map<uint32_t, BufferListRef> lists_;
    BufferListRef emptyBufferList_;
};

/// Makes a list of default elements and returns its public id; 0 on failure.
uint32_t CreateBufferList(uint32_t count, Status& status);

/// Empty when no list has the id.
BufferListRef FindBufferList(uint32_t publicId);

void AssignEmptyBufferList(BufferListRef& out);

} // namespace zkvora
