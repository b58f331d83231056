// The colour the document holds under fully transparent pixels: the nearest visible pixel's in the
// row, the left one on a tie; for a row with none, the same column of the nearest row that has
// one, the upper one on a tie.
#include "document/transparent_fill.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using host::Document;

struct FillCase {
    const char* name;
    // One string a row: a letter is a visible pixel of that grey level, '.' a transparent one.
    std::vector<std::string> pixels;
    std::vector<std::string> filled;
};

void PrintTo(const FillCase& c, std::ostream* out) {
    *out << c.name;
}

// Grey and alpha at `depth`: visible pixels opaque, transparent ones holding level 0.
Document GreyAlpha(const std::vector<std::string>& rows, int depth) {
    Document document(int(rows[0].size()), int(rows.size()), 2, depth);
    for (int y = 0; y < document.height(); ++y) {
        for (int x = 0; x < document.width(); ++x) {
            const char pixel = rows[std::size_t(y)][std::size_t(x)];
            const bool visible = pixel != '.';
            const double grey = visible ? pixel : 0.0;
            std::uint8_t* at = document.row(y) + std::size_t(x) * document.pixelBytes();
            if (depth == 8) {
                at[0] = std::uint8_t(grey);
                at[1] = visible ? 255 : 0;
            } else if (depth == 16) {
                const std::uint16_t samples[2] = {std::uint16_t(grey),
                                                  std::uint16_t(visible ? 32768 : 0)};
                std::memcpy(at, samples, sizeof samples);
            } else {
                const float samples[2] = {float(grey), visible ? 1.0f : 0.0f};
                std::memcpy(at, samples, sizeof samples);
            }
        }
    }
    return document;
}

std::vector<std::string> Greys(const Document& document) {
    std::vector<std::string> rows;
    for (int y = 0; y < document.height(); ++y) {
        std::string row;
        for (int x = 0; x < document.width(); ++x) {
            const std::uint8_t* at = document.row(y) + std::size_t(x) * document.pixelBytes();
            if (document.depth() == 8) {
                row += char(at[0]);
            } else if (document.depth() == 16) {
                std::uint16_t grey = 0;
                std::memcpy(&grey, at, sizeof grey);
                row += char(grey);
            } else {
                float grey = 0.0f;
                std::memcpy(&grey, at, sizeof grey);
                row += char(grey);
            }
        }
        rows.push_back(row);
    }
    return rows;
}

class TransparentFill : public ::testing::TestWithParam<FillCase> {};

TEST_P(TransparentFill, TakesTheNearestVisibleColourAndTheStatedSideOnATie) {
    const FillCase& c = GetParam();
    for (int depth : {8, 16, 32}) {
        Document document = GreyAlpha(c.pixels, depth);
        host::FillTransparentColour(&document);
        EXPECT_EQ(Greys(document), c.filled) << depth << " bits";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, TransparentFill,
    ::testing::Values(
        FillCase{"TieInARowTakesTheLeft", {"a.b"}, {"aab"}},
        FillCase{"TieInALongerRunTakesTheLeft", {"a...b"}, {"aaabb"}},
        FillCase{"EvenRunSplitsInTheMiddle", {"a..b"}, {"aabb"}},
        FillCase{"RowEndsTakeTheOnlySide", {"..ab.."}, {"aaabbb"}},
        FillCase{"TieBetweenRowsTakesTheUpper", {"ab", "..", "cd"}, {"ab", "ab", "cd"}},
        FillCase{"RowsBetweenTakeTheNearer", {"ab", "..", "..", "cd"}, {"ab", "ab", "cd", "cd"}},
        FillCase{"LongerTieBetweenRowsTakesTheUpper",
                 {"ab", "..", "..", "..", "cd"},
                 {"ab", "ab", "ab", "cd", "cd"}},
        FillCase{"RowsAtTheEdgesTakeTheOnlySide", {"..", "a.", ".."}, {"aa", "aa", "aa"}},
        FillCase{"NothingVisibleIsLeftAsItWas",
                 {"...", "..."},
                 {std::string(3, '\0'), std::string(3, '\0')}}),
    [](const ::testing::TestParamInfo<FillCase>& info) { return info.param.name; });

}  // namespace
