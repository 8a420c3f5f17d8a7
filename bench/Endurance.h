#pragma once

namespace zkvora::bench {

/// Prints what a long run costs in allocations and memory, and what the sensor's top rate loses.
void ReportEndurance();

} // namespace zkvora::bench
