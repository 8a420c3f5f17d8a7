/*
 * Numbers each new ticket from one shared atomic counter and sets the top bit, so that no
 * identifier is 0.
 */
#include "User/CameraAttributes/CameraAttributeTicket.h"

#include "Shared/Atomic.h"

namespace zkvora {
namespace {

constexpr int32_t kIdStep = 456;
constexpr uint32_t kIdMark = 0x80000000;

std::atomic<uint32_t> camAttrIdCtr{0x000C3E01};

} // namespace

CameraAttributeTicket::CameraAttributeTicket(VORAAcqUnit* unit)
    : unit_(unit), id_(AtomicAdd(camAttrIdCtr, kIdStep) | kIdMark)
{}

} // namespace zkvora
