/*
 * Links the bindings of a thread into a list, innermost first, which lookups search outwards.
 */
#include "User/Board/BoundOpen.h"

#include "User/Board/PublicId.h"

namespace zkvora {
namespace {

constinit thread_local BoundOpen* innermost = nullptr;

} // namespace

BoundOpen::BoundOpen(uint32_t id, uint64_t open, Kind kind)
    : interfaceId_(PublicId::InterfaceIdOf(id)), open_(open), kind_(kind), outer_(innermost)
{
    innermost = this;
}

BoundOpen::~BoundOpen()
{
    // Correct only because bindings end in the reverse order of their making.
    innermost = outer_;
}

std::optional<uint64_t> BoundOpen::Of(uint32_t id)
{
    const uint32_t interfaceId = PublicId::InterfaceIdOf(id);
    for (const BoundOpen* binding = innermost; binding; binding = binding->outer_) {
        if (binding->interfaceId_ == interfaceId)
            return binding->open_;
    }
    return std::nullopt;
}

void BoundOpen::Opened(uint32_t id, uint64_t open)
{
    const uint32_t interfaceId = PublicId::InterfaceIdOf(id);
    for (BoundOpen* binding = innermost; binding; binding = binding->outer_) {
        // The walk goes on past a match, so outer calls with the same interface take the new open
        // too, while requests keep theirs.
        if (binding->interfaceId_ == interfaceId && binding->kind_ == Kind::Call)
            binding->open_ = open;
    }
}

} // namespace zkvora
