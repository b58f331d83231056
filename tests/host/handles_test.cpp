// The host's handles: sizes, locks, disposal and the test seams that make them fail.
#include "host/handles.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// The failure seams count newProc and lockProc calls from the moment they are set, so the order of
// calls below is what each expectation relies on.
TEST(HostHandles, LockStateSizeAndTestSeams) {
    HandleProcs* procs = host::HostHandleProcs();
    Handle h = procs->newProc(10);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(procs->getSizeProc(h), 10);
    EXPECT_FALSE(host::HandleIsLocked(h));
    Ptr block = procs->lockProc(h, true);
    EXPECT_EQ(block, *h);
    EXPECT_TRUE(host::HandleIsLocked(h));
    EXPECT_NE(procs->setSizeProc(h, 20), 0) << "a locked handle must not be resized";
    procs->unlockProc(h);
    std::memcpy(*h, "abcdefghij", 10);
    // Once unlocked, growing to 20 keeps the first 10 bytes.
    EXPECT_EQ(procs->setSizeProc(h, 20), 0);
    EXPECT_EQ(procs->getSizeProc(h), 20);
    EXPECT_EQ(0, std::memcmp(*h, "abcdefghij", 10));
    procs->disposeProc(h);
    EXPECT_FALSE(host::IsLiveHandle(h));
    procs->disposeProc(nullptr);

    // FailNewHandle(2) fails only the second allocation after it, and the third succeeds again.
    host::testing::FailNewHandle(2);
    Handle first = procs->newProc(4);
    EXPECT_NE(first, nullptr);
    EXPECT_EQ(procs->newProc(4), nullptr);
    Handle third = procs->newProc(4);
    EXPECT_NE(third, nullptr);
    const std::size_t live = host::testing::LiveHandles();

    // FailNewHandlesFrom(2) lets one allocation through and fails every later one. Failed
    // allocations add nothing to LiveHandles.
    host::testing::FailNewHandlesFrom(2);
    Handle fourth = procs->newProc(4);
    EXPECT_NE(fourth, nullptr);
    EXPECT_EQ(procs->newProc(4), nullptr);
    EXPECT_EQ(procs->newProc(4), nullptr);
    EXPECT_EQ(host::testing::LiveHandles(), live + 1);
    // Setting FailNewHandle(0) also ends the run of failures started by FailNewHandlesFrom, as the
    // fifth allocation shows.
    host::testing::FailNewHandle(0);
    Handle fifth = procs->newProc(4);
    EXPECT_NE(fifth, nullptr);
    procs->disposeProc(fourth);
    procs->disposeProc(fifth);
    EXPECT_EQ(host::testing::LiveHandles(), live);

    // FailLock(1) fails just the next lock, and the following lock of the same handle succeeds.
    host::testing::FailLock(1);
    EXPECT_EQ(procs->lockProc(first, false), nullptr);
    EXPECT_NE(procs->lockProc(first, false), nullptr);
    procs->disposeProc(first);
    procs->disposeProc(third);
}

}  // namespace
