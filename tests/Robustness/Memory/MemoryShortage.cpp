/*
 * Runs a scenario once undisturbed to record its settings, files and number of allocations, then
 * once more for each chosen victim among those allocations. Run wipes the drive, prepares, arms
 * the failure, plays the scenario and collects the outcome, which RunAndCompare holds against the
 * recorded one. Insist works inside the scenario: at the first refusal it ends the shortage,
 * checks the files and repeats the call.
 */
#include "MemoryShortage.h"

#include "PlatformHost/BusMemory.h"
#include "PlatformHost/Paths.h"
#include "Shared/Allocation.h"
#include "support/Paths.h"

#include <cstdlib>
#include <filesystem>

namespace zkvora::test {
namespace {

namespace fs = std::filesystem;

// Far beyond the number of allocations a scenario makes, so the failure never strikes.
constexpr uint64_t kNoVictim = UINT32_MAX;
constexpr uint64_t kSamplesPerShare = 12;

int FailuresSoFar()
{
    return testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count();
}

} // namespace

void MemoryShortage::FailEachAllocationOf(Steps prepare, Steps scenario)
{
    expected_ = Run(prepare, scenario, kNoVictim);
    // Its strings are allocations too and would blur the live count taken before each victim.
    prepared_.clear();
    ASSERT_FALSE(HasFailure());

    const uint64_t count = allocations_;
    // With 100 allocations the stride is 100 / 48 + 1 = 3. Share 1 then fails numbers 4, 16, 28
    // and so on up to 100, and the four shares together fail every third one.
    const uint64_t stride =
        std::getenv("ZKVORA_EVERY_ALLOCATION") ? 1 : count / (kShares * kSamplesPerShare) + 1;
    RecordProperty("allocations", static_cast<int>(count));
    for (uint64_t victim = 1 + GetParam() * stride; victim <= count; victim += kShares * stride) {
        SCOPED_TRACE(testing::Message() << "allocation " << victim << " of " << count);
        const int failures = FailuresSoFar();
        const int64_t live = LiveAllocations();
        RunAndCompare(prepare, scenario, victim);
        // The record of a failure would count as a leak.
        if (FailuresSoFar() == failures) {
            EXPECT_EQ(LiveAllocations() - live, 0);
        }
    }
}

void MemoryShortage::RunAndCompare(Steps prepare, Steps scenario, uint64_t victim)
{
    const Outcome outcome = Run(prepare, scenario, victim);
    prepared_.clear();
    EXPECT_EQ(outcome.settings, expected_.settings);
    EXPECT_EQ(outcome.files, expected_.files);
    EXPECT_EQ(host::MappedBusRangeCount(), 0U);
}

auto MemoryShortage::Run(Steps prepare, Steps scenario, uint64_t victim) -> Outcome
{
    Wipe();
    prepare();
    prepared_ = ReadFiles();

    firstAllocation_ = AllocationCount();
    fault_.emplace(victim);
    scenario();
    EndShortage();

    // The shortage is over by now, so Insist accepts no failure from this snap.
    Snap();
    char* text = nullptr;
    EXPECT_EQ(kroStoreCameraConfigToString(session, &text), KRO_SUCCESS);
    const Outcome outcome{text ? text : "", ReadFiles()};
    Wipe();
    return outcome;
}

void MemoryShortage::EndShortage()
{
    // A scenario may have ended the shortage itself. The second call from Run must then leave the
    // count alone, or it would take in later allocations.
    if (fault_)
        allocations_ = AllocationCount() - firstAllocation_;
    fault_.reset();
}

void MemoryShortage::Wipe()
{
    // The module stops before its files are deleted under it.
    StopModule();
    sim::Configure(options);
    for (const auto& entry : fs::directory_iterator(host::RootDirectory().value()))
        fs::remove_all(entry);
}

auto MemoryShortage::ReadFiles() -> Files
{
    Files files;
    for (const auto& entry : fs::recursive_directory_iterator(host::RootDirectory().value())) {
        if (entry.is_regular_file())
            files[entry.path()] = ReadTextFile(entry.path());
    }
    return files;
}

// New files may take several steps, and deployment empties the registry before it fills it again.
void MemoryShortage::ExpectWholeFiles() const
{
    // A file that has vanished reads as empty through operator[], so it fails the check unless it
    // was empty before.
    Files files = ReadFiles();
    for (const auto& [path, text] : prepared_) {
        const bool isWhole = files[path] == text || files[path] == expected_.files.at(path);
        EXPECT_TRUE(isWhole || !path.starts_with(host::HostPath("/c/").value()))
            << path << " is neither as before nor as after:\n"
            << files[path];
    }
}

void MemoryShortage::Insist(FunctionRef<int32_t()> call, std::source_location where)
{
    const int32_t status = call();
    if (status == KRO_SUCCESS)
        return;

    // Asked before EndShortage, which destroys the object that knows.
    const bool struck = fault_ && fault_->Struck();
    EndShortage();
    const testing::ScopedTrace trace(where.file_name(), where.line(), "the call");
    EXPECT_TRUE(struck && IsOutOfMemory(status)) << "it gave " << std::hex << status;
    ExpectWholeFiles();
    const int32_t repeated = call();
    EXPECT_TRUE(repeated == KRO_SUCCESS) << "repeated, it gave " << std::hex << repeated;
}

void MemoryShortage::Open(const char* name)
{
    Insist([&] { return kroInterfaceOpen(name, &interfaceId); });
    Insist([&] { return kroSessionOpen(interfaceId, &session); });
}

void MemoryShortage::Close()
{
    Insist([&] { return kroClose(interfaceId, true); });
}

void MemoryShortage::Snap()
{
    void* buffer = nullptr;
    Insist([&] { return kroSnap(session, &buffer); });
    ExpectRamp(buffer, 0);
}

void MemoryShortage::ExpectRamp(const void* buffer, uint32_t number)
{
    constexpr uint32_t kWidth = 640, kHeight = 480;
    ASSERT_NE(buffer, nullptr);
    // One pixel of each row, along the diagonal, at offset y * 641.
    for (uint32_t y = 0; y < kHeight; ++y)
        ASSERT_EQ(static_cast<const uint8_t*>(buffer)[y * kWidth + y], sim::RampPixel(y, y, number));
}

} // namespace zkvora::test
