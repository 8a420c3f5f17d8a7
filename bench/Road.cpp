#include "Road.h"

#include <algorithm>

namespace zkvora::bench {
namespace {

using host::probe::Point;
using host::probe::Record;
using Records = std::vector<Record>;
using Position = Records::const_iterator;

/// Whether the record is the wake-up of the sleeper that woke in `awake`.
bool IsWakeOf(const Record& record, const Record& awake)
{
    return record.point == Point::WakingSleepers && record.object == awake.object;
}

bool IsSleep(const Record& record)
{
    return record.point == Point::Slept || record.point == Point::MutexBlocked;
}

/// The last record before `end` that matches, or `end`.
template <class Match>
Position LastBefore(Position begin, Position end, Match match)
{
    for (Position at = end; at != begin;) {
        if (match(*--at))
            return at;
    }
    return end;
}

/// How often the thread went to sleep in the range.
int SleepsOf(uint32_t thread, Position begin, Position end)
{
    return static_cast<int>(
        std::count_if(begin, end, [&](const Record& r) { return r.thread == thread && IsSleep(r); }));
}

} // namespace

std::optional<Road> TraceRoad(const Records& records)
{
    const auto begin = records.begin();
    const auto end = records.end();
    const Position returned =
        LastBefore(begin, end, [](const Record& r) { return r.point == Point::Returned; });
    if (returned == end)
        return std::nullopt;
    const Position pixel =
        LastBefore(begin, returned, [](const Record& r) { return r.point == Point::LastPixel; });
    if (pixel == returned)
        return std::nullopt;
    const uint32_t engine = pixel->thread;
    const uint32_t caller = returned->thread;

    const Position firstLevel = std::find_if(pixel, returned, [&](const Record& r) {
        return r.thread == engine && r.point == Point::FirstLevelDone;
    });
    // Walking back from the caller: its last wake, the wake-up call that caused it, the handler's first wake
    // after the frame, and the engine's wake-up call that caused that.
    const Position callerAwake = LastBefore(
        pixel, returned, [&](const Record& r) { return r.thread == caller && r.point == Point::Woke; });
    if (firstLevel == returned || callerAwake == returned)
        return std::nullopt;
    const Position handlerPost =
        LastBefore(pixel, callerAwake, [&](const Record& r) { return IsWakeOf(r, *callerAwake); });
    if (handlerPost == callerAwake)
        return std::nullopt;
    const uint32_t handler = handlerPost->thread;
    const Position handlerAwake = std::find_if(
        pixel, handlerPost, [&](const Record& r) { return r.thread == handler && r.point == Point::Woke; });
    if (handlerAwake == handlerPost || handlerAwake < firstLevel)
        return std::nullopt;
    // The interrupt's arrival may have woken the handler early; the wake-up call that counts is the one at
    // the end of the deferred pass.
    const Position enginePost = LastBefore(firstLevel, handlerAwake, [&](const Record& r) {
        return r.thread == engine && IsWakeOf(r, *handlerAwake);
    });
    if (enginePost == handlerAwake)
        return std::nullopt;

    Road road;
    const std::array<Position, kSteps + 1> ends{pixel,       firstLevel,  enginePost, handlerAwake,
                                                handlerPost, callerAwake, returned};
    for (std::size_t step = 0; step < kSteps; ++step)
        road.steps[step] = ends[step + 1]->time - ends[step]->time;
    road.detours = SleepsOf(engine, pixel, enginePost) + SleepsOf(handler, handlerAwake, handlerPost) +
                   SleepsOf(caller, callerAwake, returned);
    return road;
}

} // namespace zkvora::bench
