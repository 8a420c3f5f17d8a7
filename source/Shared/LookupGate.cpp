#include "Shared/LookupGate.h"

#include <utility>

namespace zkvora {
namespace {

template <std::size_t... Slot>
auto OpenSlots(Status& status, std::index_sequence<Slot...>)
{
    return std::array{((void)Slot, Mutex(status))...};
}

} // namespace

LookupGate::LookupGate(Status& status) : slots_(OpenSlots(status, std::make_index_sequence<kSlots>())) {}

// Every change takes the locks in the same order, so two of them cannot hold each other off.
LookupGate::Change::Change(LookupGate& gate) : gate_(gate)
{
    for (const Mutex& slot : gate_.slots_)
        slot.Lock();
}

LookupGate::Change::~Change()
{
    for (const Mutex& slot : gate_.slots_)
        slot.Unlock();
}

} // namespace zkvora
