#pragma once

#include <cstdint>
#include <optional>

namespace zkvora {

/// Binds an interface or session id, on the calling thread, to one open of its unit: while the binding lasts,
/// a lookup of the id on this thread finds that open or nothing. An id alone cannot tell one open from the
/// next, since a board that an open revives keeps its ids and a closed unit can be opened again, so whatever
/// an open made, a request, a callback or an export that waits, binds its id for as long as it runs; once the
/// open has closed, its lookups fail, whoever has the id by then. Bindings nest, the innermost one of an id
/// counts, and each lives on the stack of its thread, so none needs a lock.
class BoundOpen {
public:
    /// No open has this number, so a binding to it finds nothing.
    static constexpr uint64_t kNoOpen = 0;

    /// A request belongs to one open for good. A call, and a callback, mean whatever their thread itself
    /// opens under the id from then on.
    enum class Kind { Request, Call };

    BoundOpen(uint32_t id, uint64_t open, Kind kind);
    ~BoundOpen();
    BoundOpen(const BoundOpen&) = delete;
    BoundOpen& operator=(const BoundOpen&) = delete;

    /// The open that the calling thread has bound the id to, if any.
    static std::optional<uint64_t> Of(uint32_t id);

    /// The calling thread has opened the id's unit anew.
    static void Opened(uint32_t id, uint64_t open);

private:
    const uint32_t interfaceId_;
    uint64_t open_;
    const Kind kind_;
    BoundOpen* const outer_;
};

} // namespace zkvora
