// Adoption and growth of ZuImage across storage kinds: whatever the images are, each pixel buffer
// and array keeps exactly one owner (run under ASan, a slip here is a bad free or a use after
// free).
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "image/zu_image.h"
#include "platform/ipp/ipp_memory.h"
#include "tests/image/image_fill.h"

namespace {

constexpr int kWidth = 6;
constexpr int kHeight = 5;
constexpr int kPlanes = 3;

// A view of a 6 x 5 three-plane parent, with where its pixel (0, 0) of plane 0 lies in the parent.
struct ViewCase {
    std::string name;
    std::function<ZuImage(ZuImage&)> make;
    ZuStorage kind;
    int planeCount;
    int parentPlane, x, y;
};

ZuImage BlockOf(ZuImage& parent) {
    ZuImage block;
    block.Block(parent, IppiSize{kWidth, 2}, 1, 2, 0);  // rows 2 to 4
    return block;
}

const ViewCase kViews[] = {
    {"Plane", [](ZuImage& p) { return p.Plane(1); }, PlaneView, 1, 1, 0, 0},
    {"SubSection", [](ZuImage& p) { return p.Sub_Section(1); }, SectionView, kPlanes, 0, 1, 1},
    {"Block", BlockOf, SectionView, kPlanes, 0, 0, 2},
    {"Roi", [](ZuImage& p) { return p.ROI(2, 1, 3, 2); }, RoiView, kPlanes, 0, 2, 1},
};

// How the adopting image starts out.
enum class Adopter { Constructor, Empty, EqualPlanes, MorePlanes, FewerPlanes };

struct AdoptionCase {
    ViewCase view;
    Adopter adopter;
};

std::string CaseName(const testing::TestParamInfo<AdoptionCase>& info) {
    const char* adopters[] = {"Constructor", "Empty", "EqualPlanes", "MorePlanes", "FewerPlanes"};
    return info.param.view.name + "_" + adopters[int(info.param.adopter)];
}

class AdoptionOfAView : public testing::TestWithParam<AdoptionCase> {};

// The adopter becomes a view of the same kind over the parent's pixels; the parent keeps its
// planes and arrays, and destroying the adopter, the emptied view and the parent in turn releases
// everything once.
TEST_P(AdoptionOfAView, MakesAViewOfTheSameKindAndLeavesTheParentWhole) {
    const AdoptionCase c = GetParam();
    ZuImage parent(kWidth, kHeight, kPlanes);
    Fill(parent, Marker);
    float** parentPlanes = parent.planes;
    std::int32_t* parentSteps = parent.steps;
    float* parentPixels = parent.planes[1];
    {
        ZuImage view = c.view.make(parent);
        const IppiSize viewSize = view.size;
        ZuImage* adopter = nullptr;
        switch (c.adopter) {
            case Adopter::Constructor:
                adopter = new ZuImage(&view);
                break;
            case Adopter::Empty:
                adopter = new ZuImage();
                break;
            case Adopter::EqualPlanes:
                adopter = new ZuImage(2, 2, c.view.planeCount);
                break;
            case Adopter::MorePlanes:
                adopter = new ZuImage(2, 2, c.view.planeCount + 1);
                break;
            case Adopter::FewerPlanes:
                adopter = new ZuImage(2, 2, c.view.planeCount - 1);
                break;
        }
        if (c.adopter != Adopter::Constructor)
            *adopter = &view;

        EXPECT_EQ(adopter->storage, c.view.kind);
        ASSERT_EQ(adopter->planeCount, c.view.planeCount);
        EXPECT_EQ(adopter->size.width, viewSize.width);
        EXPECT_EQ(adopter->size.height, viewSize.height);
        for (int p = 0; p < adopter->planeCount; ++p)
            EXPECT_EQ(adopter->At(p, 1, 1),
                      Marker(c.view.parentPlane + p, c.view.x + 1, c.view.y + 1));
        EXPECT_EQ(view.planeCount, 0);
        EXPECT_EQ(view.planes, nullptr);
        delete adopter;
    }
    EXPECT_EQ(parent.planes, parentPlanes);
    EXPECT_EQ(parent.steps, parentSteps);
    EXPECT_EQ(parent.planes[1], parentPixels);
    for (int p = 0; p < kPlanes; ++p)
        EXPECT_EQ(Pixel(parent, p, kWidth - 1, kHeight - 1), Marker(p, kWidth - 1, kHeight - 1));
}

std::vector<AdoptionCase> AdoptionCases() {
    std::vector<AdoptionCase> cases;
    for (const ViewCase& v : kViews)
        for (Adopter a : {Adopter::Constructor, Adopter::Empty, Adopter::EqualPlanes,
                          Adopter::MorePlanes, Adopter::FewerPlanes})
            cases.push_back({v, a});  // fewer than a plane view's one: zero-length arrays
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Views, AdoptionOfAView, testing::ValuesIn(AdoptionCases()), CaseName);

// Adopting into a view releases only the view's own array: the view's parent keeps its pixels.
TEST(Adoption, IntoAViewReleasesOnlyWhatTheViewOwns) {
    for (const ViewCase& v : kViews) {
        ZuImage parent(kWidth, kHeight, kPlanes);
        Fill(parent, Marker);
        {
            ZuImage target = v.make(parent);
            ZuImage owned(4, 3, v.planeCount);
            Fill(owned, [](int, int, int) { return 7.0f; });
            float* pixels = owned.planes[0];
            target = &owned;
            EXPECT_EQ(target.storage, Owned) << v.name;
            EXPECT_EQ(target.planes[0], pixels) << v.name;
            EXPECT_EQ(target.size.width, 4) << v.name;
            EXPECT_EQ(owned.planeCount, 0) << v.name;
        }
        EXPECT_EQ(Pixel(parent, 2, 3, 3), Marker(2, 3, 3)) << v.name;
    }
}

struct CountCase {
    int adopterPlanes;  // -1: an image made by ZuImage()
    int otherPlanes;    // -1: an image made by ZuImage()
};

class AdoptionOfOwned : public testing::TestWithParam<CountCase> {};

ZuImage* MakeOwned(int planes, float value) {
    if (planes < 0)
        return new ZuImage();
    auto* image = new ZuImage(3, 2, planes);
    Fill(*image, [value](int p, int, int) { return value + float(p); });
    return image;
}

// Whatever the two plane counts, the adopter ends with exactly other's planes and pixels.
TEST_P(AdoptionOfOwned, TakesOthersPlanesWhateverTheCounts) {
    const CountCase c = GetParam();
    ZuImage* adopter = MakeOwned(c.adopterPlanes, 1.0f);
    ZuImage* other = MakeOwned(c.otherPlanes, 50.0f);
    const int count = other->planeCount;
    float* first = count > 0 ? other->planes[0] : nullptr;
    *adopter = other;
    delete other;
    ASSERT_EQ(adopter->planeCount, count);
    EXPECT_EQ(adopter->storage, Owned);
    if (count > 0) {
        EXPECT_EQ(adopter->planes[0], first);
        EXPECT_EQ(Pixel(*adopter, count - 1, 2, 1), 50.0f + float(count - 1));
    }
    delete adopter;
}

INSTANTIATE_TEST_SUITE_P(Counts, AdoptionOfOwned,
                         testing::Values(CountCase{3, 1}, CountCase{1, 3}, CountCase{2, 2},
                                         CountCase{2, -1}, CountCase{2, 0}, CountCase{0, 2},
                                         CountCase{-1, 2}, CountCase{-1, -1}));

// Adopting a view of itself would release the very pixels the view shows: refused, nothing changed.
TEST(Adoption, OfAViewOfItselfIsRefused) {
    ZuImage image(kWidth, kHeight, kPlanes);
    Fill(image, Marker);
    float** planes = image.planes;
    ZuImage sub = image.Sub_Section(1);
    ZuImage onePlane = sub.Plane(2);
    ZuImage nested = image.Plane(1).ROI(1, 1, 2, 2);
    for (ZuImage* view : {&sub, &onePlane, &nested}) {
        const int count = view->planeCount;
        EXPECT_THROW(image = view, IppStatus);
        EXPECT_EQ(image.planes, planes);
        EXPECT_EQ(image.planeCount, kPlanes);
        EXPECT_EQ(view->planeCount, count);
    }
    // A plane view of a view points into that view's own array.
    EXPECT_THROW(sub = &onePlane, IppStatus);
    EXPECT_EQ(onePlane.At(0, 0, 0), Marker(2, 1, 1));
    EXPECT_EQ(nested.At(0, 1, 1), Marker(1, 2, 2));
}

struct ExpendCase {
    std::string name;
    std::function<ZuImage(ZuImage&)> make;  // the image to grow, from a 4 x 3 two-plane parent
    int otherPlanes;
};

// What cannot be grown is refused before anything changes: fewer planes than the image has, or a
// view or external image that would need new planes.
TEST(Expend, RefusesWhatCannotBeGrownAndChangesNothing) {
    float buffer[2 * 4 * 3] = {};
    const ExpendCase cases[] = {
        {"OwnedByFewer", [](ZuImage&) { return ZuImage(4, 3, 3); }, 1},
        {"OwnedByEmpty", [](ZuImage&) { return ZuImage(4, 3, 2); }, 0},
        {"PlaneView", [](ZuImage& p) { return p.Plane(0); }, 3},
        {"SubSection", [](ZuImage& p) { return p.Sub_Section(1, 0); }, 3},
        {"Roi", [](ZuImage& p) { return p.ROI(0, 0, 2, 2); }, 3},
        {"External",
         [&buffer](ZuImage&) {
             return ZuImage(buffer, IppiSize{4, 3}, 2);
         },
         3},
    };
    for (const ExpendCase& c : cases) {
        ZuImage parent(4, 3, 2);
        Fill(parent, Marker);
        {
            ZuImage image = c.make(parent);
            const int count = image.planeCount;
            float** planes = image.planes;
            std::int32_t* steps = image.steps;
            ZuImage other(4, 3, c.otherPlanes);
            EXPECT_THROW(image.Expend(other), IppStatus) << c.name;
            EXPECT_EQ(image.planeCount, count) << c.name;
            EXPECT_EQ(image.planes, planes) << c.name;
            EXPECT_EQ(image.steps, steps) << c.name;
        }
        EXPECT_EQ(Pixel(parent, 1, 3, 2), Marker(1, 3, 2)) << c.name;
    }
}

// A view that already has other's plane count has nothing to grow.
TEST(Expend, OfAViewByAsManyPlanesChangesNothing) {
    ZuImage parent(4, 3, 2);
    Fill(parent, Marker);
    ZuImage view = parent.ROI(1, 1, 2, 2);
    float** planes = view.planes;
    ZuImage other(2, 2, 2);
    view.Expend(other);
    EXPECT_EQ(view.planes, planes);
    EXPECT_EQ(view.At(1, 0, 0), Marker(1, 1, 1));
}

}  // namespace
