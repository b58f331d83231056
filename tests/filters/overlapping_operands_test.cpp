// A destination that shares memory with its source: each operation either refuses it before
// writing anything or gives exactly what it gives from a copy of the source. The very same image
// stays accepted where the operation works in place.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>

#include "image/zu_image.h"
#include "tests/filters/filter_test_support.h"

namespace {

using filter_test::FillRandom;
using filter_test::Identical;
using View = std::function<ZuImage(ZuImage&)>;
using Operation = std::function<void(ZuImage& dst, ZuImage const& src)>;

struct OverlapCase {
    const char* name;
    IppiSize parent;
    int planes;
    View dst;
    View src;  // null: the destination object itself
    Operation op;
    bool sameImage;  // the very same pixels: must be accepted
};

void PrintTo(const OverlapCase& c, std::ostream* os) {
    *os << c.name;
}

View Whole() {
    return [](ZuImage& p) { return p.ROI(0, 0, p.size.width, p.size.height); };
}
View Rect(int x, int y, int w, int h) {
    return [=](ZuImage& p) { return p.ROI(x, y, w, h); };
}
View PlaneOf(int i) {
    return [=](ZuImage& p) { return p.Plane(i); };
}

const float kRef[3] = {50.0f, 10.0f, -20.0f};
const float kWeights[3] = {1.0f, 1.0f, 1.0f};

void Transpose(ZuImage& d, ZuImage const& s) {
    d.Transpose(s);
}
void PadBy1(ZuImage& d, ZuImage const& s) {
    d.Pad(s, 1);
}
void PadBy0(ZuImage& d, ZuImage const& s) {
    d.Pad(s, 0);
}
void Iir(ZuImage& d, ZuImage const& s) {
    d.Gaussian_IIR_Blur(s, 2.0);
}
void LocalLinear(ZuImage& d, ZuImage const& s) {
    d.ApplyLocalLinearFilter(s, 2, 0.01f);
}
void MoreContrast(ZuImage& d, ZuImage const& s) {
    d.Sigmoidal_Contrast(s, 5.0f);
}
void LessContrast(ZuImage& d, ZuImage const& s) {
    d.Sigmoidal_Contrast(s, -5.0f);
}
void ContrastCopy(ZuImage& d, ZuImage const& s) {
    d.Sigmoidal_Contrast(s, 0.25f);  // too weak to change anything: a copy
}
void Curve(ZuImage& d, ZuImage const& s) {
    d.SigmoidalCurve(s, 4.0f, 0.5f);
}
void DeltaE(ZuImage& d, ZuImage const& s) {
    d.Delta_E(s, kRef, kWeights);
}
void Shrink(ZuImage& d, ZuImage const& s) {
    d.Resize(s, IppiSize{500, 400});
}
void Enlarge(ZuImage& d, ZuImage const& s) {
    d.Resize(s, IppiSize{40, 40});
}
void OwnSize(ZuImage& d, ZuImage const& s) {
    d.Resize(s, s.size);
}
void Overlay(ZuImage& d, ZuImage const& s) {
    d.OverlayBlend(s, s);
}

void Copy(ZuImage& d, ZuImage const& s) {
    d.Copy(s);
}
void Sqrt(ZuImage& d, ZuImage const& s) {
    d.Sqrt(s);
}
void Difference(ZuImage& d, ZuImage const& s) {
    d = d - s;
}
void Add(ZuImage& d, ZuImage const& s) {
    d += s;
}
void Mask(ZuImage& d, ZuImage const& s) {
    d *= s.Plane(0);
}

const View kRowDown = Rect(0, 1, 40, 40);
const View kTop = Rect(0, 0, 40, 40);
// One first pixel at two pitches: the parent's corner, and its plane's first 600 floats as rows
// of 30.
const View kCorner = Rect(0, 0, 30, 20);
const View kPacked = [](ZuImage& p) { return ZuImage(p.planes[0], IppiSize{30, 20}, 1); };

const OverlapCase kCases[] = {
    {"TransposeShifted", {5, 5}, 1, Whole(), Rect(1, 0, 4, 4), Transpose, false},
    {"TransposeSquareInPlace", {6, 6}, 2, Whole(), Whole(), Transpose, true},
    {"PadFromOwnCorner", {8, 8}, 1, Whole(), Rect(0, 0, 6, 6), PadBy1, false},
    {"PadZeroOntoItself", {8, 8}, 2, Whole(), Whole(), PadBy0, true},
    {"IirOneRowDown", {40, 41}, 1, kRowDown, kTop, Iir, false},
    {"IirInPlace", {40, 40}, 2, Whole(), Whole(), Iir, true},
    {"LocalLinearOneRowDown", {40, 41}, 1, kRowDown, kTop, LocalLinear, false},
    {"LocalLinearInPlace", {40, 40}, 2, Whole(), Whole(), LocalLinear, true},
    {"ContrastOneRowDown", {40, 41}, 1, kRowDown, kTop, MoreContrast, false},
    {"LowerContrastOneRowDown", {40, 41}, 1, kRowDown, kTop, LessContrast, false},
    {"ContrastCopyOneRowDown", {40, 41}, 1, kRowDown, kTop, ContrastCopy, false},
    {"ContrastInPlace", {40, 40}, 2, Whole(), Whole(), MoreContrast, true},
    {"CurveOneColumnRight", {41, 40}, 1, Rect(1, 0, 40, 40), kTop, Curve, false},
    {"DeltaEIntoItsOwnAPlane", {7, 5}, 3, PlaneOf(1), Whole(), DeltaE, false},
    // Large enough for several threads, whose rows would read rows another has written.
    {"ResizeShrinkingIntoItself", {1000, 800}, 1, Whole(), Whole(), Shrink, false},
    {"ResizeEnlargingFromOwnCorner", {40, 40}, 1, Whole(), Rect(0, 0, 10, 10), Enlarge, false},
    {"ResizeToOwnSizeInPlace", {30, 20}, 1, Whole(), Whole(), OwnSize, true},
    {"ResizeTallerFromOwnTopRows", {40, 40}, 1, Whole(), Rect(0, 0, 40, 20), Enlarge, false},
    // The same first pixel at another pitch: the rows lie elsewhere, so this is not in place.
    {"ResizeOwnSizeAtAnotherPitch", {40, 40}, 1, kCorner, kPacked, OwnSize, false},
    // The per-pixel operations: the image itself pixel for pixel, never shifted.
    {"CopyOneRowDown", {40, 41}, 1, kRowDown, kTop, Copy, false},
    {"CopyOntoItself", {40, 40}, 2, Whole(), Whole(), Copy, true},
    {"SqrtOneRowDown", {40, 41}, 1, kRowDown, kTop, Sqrt, false},
    {"SqrtInPlace", {40, 40}, 2, Whole(), Whole(), Sqrt, true},
    {"SqrtAtAnotherPitch", {40, 40}, 1, kCorner, kPacked, Sqrt, false},
    {"DifferenceOneRowDown", {40, 41}, 1, kRowDown, kTop, Difference, false},
    {"AddOneRowDown", {40, 41}, 1, kRowDown, kTop, Add, false},
    {"AddInPlace", {40, 40}, 2, Whole(), Whole(), Add, true},
    {"MaskByOwnFirstPlane", {40, 40}, 3, Whole(), Whole(), Mask, false},
    // x.OverlayBlend(x, x): one object as target and both operands.
    {"OverlayOntoBothOperands", {9, 9}, 1, Whole(), nullptr, Overlay, false},
};

class OverlappingOperands : public testing::TestWithParam<OverlapCase> {};

TEST_P(OverlappingOperands, RefusedOrEqualToTheResultFromACopy) {
    const OverlapCase& c = GetParam();
    ZuImage parent(c.parent, c.planes);
    FillRandom(parent, 7, 0.0f, 1.0f);
    const ZuImage before = Snapshot(parent);

    // The same operation with the source copied aside first.
    ZuImage expected = Snapshot(parent);
    {
        ZuImage expectedDst = c.dst(expected);
        const ZuImage srcCopy = Snapshot(c.src ? c.src(expected) : c.dst(expected));
        c.op(expectedDst, srcCopy);
    }

    ZuImage dst = c.dst(parent);
    const ZuImage src = c.src ? c.src(parent) : ZuImage();
    bool refused = false;
    try {
        if (c.src)
            c.op(dst, src);
        else
            c.op(dst, dst);
    } catch (IppStatus) {
        refused = true;
    }
    if (refused) {
        EXPECT_FALSE(c.sameImage) << "the very same image works in place";
        EXPECT_TRUE(Identical(parent, before)) << "written before the refusal";
    } else {
        EXPECT_TRUE(Identical(parent, expected));
    }
}

INSTANTIATE_TEST_SUITE_P(Pairs, OverlappingOperands, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<OverlapCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
