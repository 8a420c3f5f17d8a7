#pragma once

#include "Shared/Allocation.h"

#include <algorithm>
#include <memory>
#include <vector>

/// What the owners of actions, values and expression lists have in common.
namespace zkvora::Tickets {

template <typename T>
using Owned = std::vector<std::unique_ptr<T>>;

/// A new ticket; null when the status is an error, before or after its constructor has run.
template <typename T, typename... Arguments>
std::unique_ptr<T> Make(Status& status, Arguments&&... arguments)
{
    if (IsError(status))
        return nullptr;
    std::unique_ptr<T> ticket = MakeUnique<T>(status, std::forward<Arguments>(arguments)...);
    return IsError(status) ? nullptr : std::move(ticket);
}

/// Moves the ticket to the end and returns its identifier. On failure it returns 0 and takes nothing.
template <typename T>
uint32_t Append(Owned<T>& tickets, std::unique_ptr<T>&& ticket, Status& status)
{
    if (!IsError(status))
        CatchOutOfMemory(status, [&] { tickets.push_back(std::move(ticket)); });
    return IsError(status) ? 0 : tickets.back()->GetId();
}

template <typename T>
Owned<T> CloneAll(const Owned<T>& tickets, VORAAcqUnit* unit, Status& status)
{
    Owned<T> copies;
    for (const auto& ticket : tickets)
        Append(copies, ticket->Clone(unit, status), status);
    return copies;
}

/// Searches from the back: the parser asks for the ticket that it has just made.
template <typename T>
auto Locate(const Owned<T>& tickets, uint32_t id)
{
    const auto found =
        std::find_if(tickets.rbegin(), tickets.rend(), [id](const auto& t) { return t->GetId() == id; });
    return found == tickets.rend() ? tickets.end() : std::prev(found.base());
}

template <typename T>
T* Find(const Owned<T>& tickets, uint32_t id)
{
    const auto found = Locate(tickets, id);
    return found == tickets.end() ? nullptr : found->get();
}

template <typename T>
T* At(const Owned<T>& tickets, uint32_t index)
{
    return index < tickets.size() ? tickets[index].get() : nullptr;
}

template <typename T>
void Delete(Owned<T>& tickets, uint32_t id)
{
    if (const auto found = Locate(tickets, id); found != tickets.end())
        tickets.erase(found);
}

template <typename T>
void CopyIds(const Owned<T>& tickets, uint32_t* ids)
{
    std::transform(tickets.begin(), tickets.end(), ids, [](const auto& ticket) { return ticket->GetId(); });
}

} // namespace zkvora::Tickets
