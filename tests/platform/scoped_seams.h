// Test seams held for one scope, so that a failed assertion or an exception cannot leave them set
// for the tests that follow: failing allocations of the primitive layer and the thread count.
#pragma once

#include <omp.h>

#include "platform/ipp/ipp_memory.h"

namespace test_seams {

// The Nth plane allocation from now (1 = the next) fails while this lives.
class FailPlaneAllocation {
  public:
    explicit FailPlaneAllocation(int nth) { ipp_testing::FailNthPlaneAllocation(nth); }
    ~FailPlaneAllocation() { ipp_testing::FailNthPlaneAllocation(0); }
    FailPlaneAllocation(const FailPlaneAllocation&) = delete;
    FailPlaneAllocation& operator=(const FailPlaneAllocation&) = delete;
};

// The Nth work-buffer allocation from now fails while this lives.
class FailBufferAllocation {
  public:
    explicit FailBufferAllocation(int nth) { ipp_testing::FailNthBufferAllocation(nth); }
    ~FailBufferAllocation() { ipp_testing::FailNthBufferAllocation(0); }
    FailBufferAllocation(const FailBufferAllocation&) = delete;
    FailBufferAllocation& operator=(const FailBufferAllocation&) = delete;
};

// Parallel regions use `threads` threads while this lives.
class ThreadCount {
  public:
    explicit ThreadCount(int threads) : before_(omp_get_max_threads()) {
        omp_set_num_threads(threads);
    }
    ~ThreadCount() { omp_set_num_threads(before_); }
    ThreadCount(const ThreadCount&) = delete;
    ThreadCount& operator=(const ThreadCount&) = delete;

  private:
    int before_;
};

}  // namespace test_seams
