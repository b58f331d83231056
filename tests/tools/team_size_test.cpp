// The talvik tool's team size: the cores left free by the other runnable tasks, never below one.
#include "tools/team_size.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    int cores, runnable, expected;
};

TEST(FreeCores, CountsTheOtherRunnableTasks) {
    const Case cases[] = {
        {8, 1, 8},              // only this run: every core
        {8, 0, 8},              // a count that leaves this run out is not taken as a free core more
        {8, 4, 5},              // three busy programs
        {8, 8, 1},              // seven others: one core
        {8, 40, 1},             // far more work than cores: still one thread
        {1, 3, 1},  {0, 1, 1},  // no core reported: one thread
    };
    for (const Case& c : cases) {
        EXPECT_EQ(talvik::FreeCores(c.cores, c.runnable), c.expected)
            << c.cores << " cores, " << c.runnable << " runnable";
    }
}

}  // namespace
