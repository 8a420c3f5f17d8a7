#pragma once

#include "Kernel/Interface/KernelCalls.h"
#include "Module/ClientDllMain.h"
#include "Simulator/Control.h"

#include <gtest/gtest.h>

#include <optional>

namespace zkvora::test {

/// The module runs, as if loaded, for as long as one of these lives.
using ModuleRun = tClientDllMain;

/// Runs each test on factory-new cameras with the module started. To have other cameras, change `options` in
/// the fixture's constructor, or call `Restart` in the test.
class RunningModule : public testing::Test {
protected:
    void SetUp() override { Restart(); }
    void TearDown() override { StopModule(); }

    void StartModule()
    {
        module_.emplace();
        ASSERT_TRUE(module_->IsAttached());
        // The kernel half looks for its cameras on a thread of its own, and its first call waits for them. A
        // test starts after that, so that no allocation of the search is counted as, or fails in place of,
        // one of the test's.
        Status ignored = 0;
        Kernel::GetDeviceCount(ignored);
    }
    void StopModule() { module_.reset(); }

    /// Starts afresh on new cameras, after `prepare` has had its way with them.
    template <class Prepare>
    void Restart(Prepare prepare)
    {
        StopModule();
        sim::Configure(options);
        prepare();
        StartModule();
    }
    void Restart()
    {
        Restart([] {});
    }

    sim::Options options{.scene = sim::Scene::Ramp, .pacing = sim::Pacing::Off};

private:
    std::optional<ModuleRun> module_;
};

} // namespace zkvora::test
