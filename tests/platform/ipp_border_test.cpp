// The border map: each mode's picture, read back as the letters a filter would see.
#include "platform/ipp/ipp_border.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Letters for positions first..last of the line "abcdefgh"[0..n), '|' around the line itself and
// 'v' for the constant's value.
std::string Picture(IppiBorderType border, int n, int first, int last) {
    const std::string line = std::string("abcdefgh").substr(0, n);
    std::string out;
    for (int i = first; i <= last; ++i) {
        if (i == 0 || i == n)
            out += '|';
        const int k = ipp_border::Index(border, i, n);
        out += k < 0 ? 'v' : line[k];
    }
    return out;
}

struct PictureCase {
    IppiBorderType border;
    int n, first, last;
    const char* picture;
};

class BorderPicture : public ::testing::TestWithParam<PictureCase> {};

TEST_P(BorderPicture, ReadsTheModesPixels) {
    const PictureCase& c = GetParam();
    EXPECT_EQ(Picture(c.border, c.n, c.first, c.last), c.picture);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, BorderPicture,
    ::testing::Values(PictureCase{ippBorderRepl, 8, -3, 10, "aaa|abcdefgh|hhh"},
                      PictureCase{ippBorderMirror, 8, -3, 10, "dcb|abcdefgh|gfe"},
                      PictureCase{ippBorderConst, 8, -3, 10, "vvv|abcdefgh|vvv"},
                      // Windows wider than the line keep mirroring back and forth.
                      PictureCase{ippBorderMirror, 3, -6, 8, "cbabcb|abc|babcba"},
                      PictureCase{ippBorderMirror, 1, -2, 2, "aa|a|aa"},
                      PictureCase{ippBorderRepl, 1, -2, 2, "aa|a|aa"},
                      PictureCase{ippBorderRepl, 2, -9, 11, "aaaaaaaaa|ab|bbbbbbbbbb"}));

TEST(BorderIndex, InMemoryReadsOutsideTheLine) {
    EXPECT_EQ(ipp_border::Index(ippBorderInMem, -2, 5), -2);
    EXPECT_EQ(ipp_border::Index(ippBorderInMem, 6, 5), 6);
}

}  // namespace
