#include "Readers.h"

#include "Platform/FileSystem.h"
#include "support/Paths.h"
#include "support/RunningModule.h"

namespace zkvora::test {
namespace {

using Fuzzing = RunningModule;

// Each input with which a fuzzer once found a fault is among the seeds.
TEST_F(Fuzzing, EveryReaderSurvivesItsSeeds)
{
    for (const fuzz::Reader& reader : fuzz::kReaders) {
        const std::string folder = SourcePath("fuzz/seeds/") + std::string(reader.name) + '/';
        const auto seeds = directoryList(folder.c_str());
        ASSERT_TRUE(seeds) << folder;
        for (const std::string& seed : *seeds)
            EXPECT_TRUE(reader.read(ReadTextFile(folder + seed))) << folder << seed;
    }
}

} // namespace
} // namespace zkvora::test
