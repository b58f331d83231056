// A whole filter run gives the same bytes whatever the number of threads that share its work: the
// rows, strips and blocks that threads take as they come free must never change a result.
#include <gtest/gtest.h>
#include <omp.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "plugin/filter_run.h"
#include "tests/platform/scoped_seams.h"

namespace {

struct ThreadCase {
    int depthKind;
    int planes;
    std::int32_t channel;
    float darkRadius;   // above 4 on a side above 500: the blur shrinks, sharpens, stretches
    float lightRadius;  // differing from the dark radius: two blurs
};

const ThreadCase kCases[] = {
    {kDepth8, 3, 1, 6.0f, 6.0f},  {kDepth8, 3, 1, 2.0f, 9.0f},  {kDepth8, 3, 0, 7.0f, 3.0f},
    {kDepth16, 3, 1, 6.0f, 6.0f}, {kDepth16, 1, 1, 5.0f, 1.5f}, {kDepth32, 3, 1, 12.0f, 5.0f},
    {kDepth32, 3, 2, 3.0f, 3.0f},
};

int SampleBytes(int depthKind) {
    return depthKind == kDepth8 ? 1 : depthKind == kDepth16 ? 2 : 4;
}

// Random samples over the host's range, with room past each row that must stay as it is.
std::vector<unsigned char> Input(int width, int height, int rowBytes, const ThreadCase& c) {
    std::vector<unsigned char> bytes(std::size_t(rowBytes) * height, 0x5A);
    std::mt19937 random(11);
    for (int y = 0; y < height; ++y) {
        unsigned char* row = bytes.data() + std::size_t(y) * rowBytes;
        for (int i = 0; i < width * c.planes; ++i) {
            if (c.depthKind == kDepth8) {
                row[i] = static_cast<unsigned char>(random() % 256);
            } else if (c.depthKind == kDepth16) {
                const auto v = static_cast<std::uint16_t>(random() % 32769);
                std::memcpy(row + 2 * i, &v, 2);
            } else {
                const float v = static_cast<float>(random() % 1000) / 999.0f;
                std::memcpy(row + 4 * i, &v, 4);
            }
        }
    }
    return bytes;
}

std::vector<unsigned char> RunWithThreads(int threads, const ThreadCase& c) {
    // Above 500 rows and columns, and not a multiple of any block, strip or chunk size.
    const int width = 613, height = 541;
    const int rowBytes = width * c.planes * SampleBytes(c.depthKind) + 12;
    std::vector<unsigned char> in = Input(width, height, rowBytes, c);
    std::vector<unsigned char> out(in.size(), 0xC3);
    PS_Database database{in.data(), out.data(), c.planes, rowBytes,
                         rowBytes,  width,      height,   c.depthKind};
    TalvikParams params{c.channel, 150.0f, c.darkRadius, 0.0f,  80.0f, c.lightRadius,
                        2.0f,      10.0f,  0.0f,         30.0f, 90.0f};
    const test_seams::ThreadCount count(threads);
    Talvik(database, params);
    return out;
}

TEST(ThreadCount, OneThreadAndSeveralGiveTheSameBytes) {
    for (const ThreadCase& c : kCases) {
        const std::vector<unsigned char> one = RunWithThreads(1, c);
        for (int threads : {3, 8}) {
            EXPECT_TRUE(RunWithThreads(threads, c) == one)
                << "depth kind " << c.depthKind << ", " << c.planes << " planes, channel "
                << c.channel << ", radii " << c.darkRadius << "/" << c.lightRadius << ", "
                << threads << " threads";
        }
    }
}

}  // namespace
