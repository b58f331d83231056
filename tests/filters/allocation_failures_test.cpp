// The composed filters when memory runs out: every plane or work-buffer allocation they make is
// failed in turn. Each failure must surface as NO_MEMORY_ERROR (never as a wrong image or a silent
// return), release every temporary (the ASan build reports leaks), and leave the filter usable: the
// next call without a failure gives the same bits as a call that never failed.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "filter_test_support.h"
#include "image/zu_image.h"
#include "image/zu_image_requests.h"
#include "tests/platform/scoped_seams.h"

namespace {

using filter_test::FillRandom;
using filter_test::Identical;

enum class Seam { Plane, Buffer };

struct Operands {
    ZuImage a{40, 30, 3};
    ZuImage b{40, 30, 3};
    Operands() {
        FillRandom(a, 11, 0.0f, 1.0f);
        FillRandom(b, 12, 0.0f, 1.0f);
    }
};

struct Case {
    const char* name;
    std::function<void(const Operands&, ZuImage&)> run;
};

const std::vector<Case>& Cases() {
    static const std::vector<Case> cases = {
        {"UsmPS", [](const Operands& o, ZuImage& d) { d.UsmPS(o.a, 80.0f, 1.5f, 0.02f); }},
        {"HighPassFilter",
         [](const Operands& o, ZuImage& d) { d.HighPassFilter(o.a, 2.0f, true); }},
        {"HighPassPS", [](const Operands& o, ZuImage& d) { d.HighPassPS(o.a, 2.0f, 3); }},
        {"OverlayBlend", [](const Operands& o, ZuImage& d) { d.OverlayBlend(o.a, o.b); }},
        {"Blend_R", [](const Operands& o, ZuImage& d) { d = o.a.Blend_R(o.b, 0.3f); }},
        {"LocalAutoLevels", [](const Operands& o, ZuImage& d) { d.LocalAutoLevels(o.a, 3, true); }},
        {"ApplyTonalMask",
         [](const Operands& o, ZuImage& d) { d.ApplyTonalMask(o.a, o.b, 0.5f, 0.2f, 0.7f); }},
        {"ApplyLocalLinearFilter",
         [](const Operands& o, ZuImage& d) { d.ApplyLocalLinearFilter(o.a, 2, 0.01f); }},
        {"Sigmoidal_Contrast",
         [](const Operands& o, ZuImage& d) { d.Sigmoidal_Contrast(o.a, 4.0f); }},
    };
    return cases;
}

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class FailedAllocation : public ::testing::TestWithParam<Case> {};

TEST_P(FailedAllocation, ThrowsEachTimeThenWorksAgain) {
    const Operands operands;
    ZuImage expected;
    GetParam().run(operands, expected);

    for (Seam seam : {Seam::Plane, Seam::Buffer}) {
        const char* seamName = seam == Seam::Plane ? "plane" : "buffer";
        // Fail the first, second, ... allocation until the call no longer reaches the failing one.
        bool reached = true;
        for (int nth = 1; reached && nth < 200; ++nth) {
            ZuImage out;
            try {
                const test_seams::FailPlaneAllocation failingPlane(seam == Seam::Plane ? nth : 0);
                const test_seams::FailBufferAllocation failingBuffer(seam == Seam::Buffer ? nth
                                                                                          : 0);
                GetParam().run(operands, out);
                reached = false;
            } catch (const NO_MEMORY_ERROR&) {
                continue;
            } catch (...) {
                ADD_FAILURE() << seamName << " allocation " << nth << " failed as another error";
                continue;
            }
            EXPECT_TRUE(Identical(out, expected)) << seamName << " allocations: " << nth - 1;
        }
        EXPECT_FALSE(reached) << "still failing after 200 " << seamName << " allocations";
    }
}

INSTANTIATE_TEST_SUITE_P(Compositions, FailedAllocation, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
