/*
 * Blocks pool workers on an event to see when the pool grows, what it still runs at its end, and
 * who keeps a request that no worker could be made for. One request object is queued many times,
 * and its count of starts tells how many of them ran.
 */
#include "User/ThreadPool/ThreadPool.h"

#include "support/Allocations.h"
#include "support/Eventually.h"

#include <gtest/gtest.h>

namespace zkvora::test {
namespace {

class BlockingRequest : public ThreadPoolRequest {
public:
    void Perform() override
    {
        ++starts;
        release.Wait();
    }

    std::atomic<int> starts = 0;
    ManualResetEvent release;
};

TEST(WorkerPool, GrowsWithEveryBlockedRequestAndJoinsThemAtItsEnd)
{
    Status status = 0;
    BlockingRequest request;
    {
        ThreadPool pool(status);
        for (uint32_t queued = 1; queued <= 6; ++queued) {
            pool.Enqueue(request, status);
            // Two workers exist from the start, so the count stays 2 for the first two requests
            // and then follows them: 3 for the third, 6 for the sixth.
            EXPECT_EQ(pool.GetNumWorkers(), std::max(queued, 2u));
        }
        EXPECT_TRUE(Eventually([&] { return request.starts == 6; }));

        request.release.Set();
        // Queued just before the pool's destructor, which has to run it before it joins.
        pool.Enqueue(request, status);
    }
    EXPECT_EQ(request.starts, 7) << "what was queued before the end still runs";
    EXPECT_EQ(status, KRO_SUCCESS);
}

TEST(WorkerPool, ARequestThatFindsNoWorkerStaysWithItsCaller)
{
    Status status = 0;
    // Queued by reference, so it is declared outside the block and outlives the pool.
    BlockingRequest request;
    int accepted = 2;
    {
        ThreadPool pool(status);
        pool.Enqueue(request, status);
        pool.Enqueue(request, status);
        // The two requests above occupy both initial workers, so this one needs a new worker,
        // whose allocations are failed. `status = 0` clears the error of the run before.
        const uint64_t runs = FailEachAllocation([&] { pool.Enqueue(request, status = 0); },
                                                 [&](bool struck) {
                                                     EXPECT_EQ(IsError(status), struck);
                                                     accepted += IsError(status) ? 0 : 1;
                                                 });
        EXPECT_GT(runs, 1u);
        request.release.Set();
    }
    EXPECT_EQ(request.starts, accepted);
}

} // namespace
} // namespace zkvora::test
