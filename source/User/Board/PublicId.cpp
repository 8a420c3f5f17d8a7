#include "User/Board/PublicId.h"

#include <atomic>

namespace zkvora {

namespace {

// The serials' range divides the counter's, so masking keeps the sequence unbroken when the counter wraps.
constinit std::atomic<uint32_t> watermark = 0;

} // namespace

PublicId::PublicId() : flag0_(1), serial_(++watermark & kMaxSerial), flag31_(1) {}

} // namespace zkvora
