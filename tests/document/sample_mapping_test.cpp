#include "document/sample_mapping.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Naive references in double precision: round half away from zero, exact for these ranges.
long FileToHostReference(long v) {
    return std::lround(double(v) * 32768.0 / 65535.0);
}
long HostToFileReference(long h) {
    return std::lround(double(h) * 65535.0 / 32768.0);
}

TEST(SampleMapping, EveryFileValueMapsToNearestHostValueAndBackWithinOneStep) {
    for (long v = 0; v <= 65535; ++v) {
        const std::uint16_t h = host::FileToHost16(std::uint16_t(v));
        ASSERT_EQ(h, FileToHostReference(v)) << "file value " << v;
        ASSERT_LE(h, host::kHost16Max);
        const long back = host::HostToFile16(h);
        ASSERT_LE(std::labs(back - v), 1) << "file value " << v << " came back as " << back;
    }
}

TEST(SampleMapping, EveryHostValueSurvivesSaveAndLoad) {
    for (long h = 0; h <= host::kHost16Max; ++h) {
        const std::uint16_t file = host::HostToFile16(std::uint16_t(h));
        ASSERT_EQ(file, HostToFileReference(h)) << "host value " << h;
        ASSERT_EQ(host::FileToHost16(file), h) << "host value " << h;
    }
}

TEST(SampleMapping, EndsOfTheRangesMeet) {
    EXPECT_EQ(host::FileToHost16(0), 0);
    EXPECT_EQ(host::FileToHost16(65535), 32768);
    EXPECT_EQ(host::HostToFile16(0), 0);
    EXPECT_EQ(host::HostToFile16(32768), 65535);
}

TEST(SampleMapping, HostValuesAboveTheRangeSaturate) {
    for (long h : {32769L, 40000L, 65535L}) {
        EXPECT_EQ(host::HostToFile16(std::uint16_t(h)), 65535) << h;
    }
}

TEST(SampleMapping, ArrayFormsAgreeWithSingleValues) {
    std::vector<std::uint16_t> samples(65536);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        samples[i] = std::uint16_t(i);
    }
    // Every value, also those above the host's range, as host values saved without originals
    // and as file values loaded.
    std::vector<std::uint16_t> file(samples.size());
    host::HostToFile16(samples.data(), nullptr, file.data(), samples.size());
    std::vector<std::uint16_t> originals(samples.size());
    host::FileToHost16(samples.data(), originals.data(), samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i) {
        ASSERT_EQ(samples[i], host::FileToHost16(std::uint16_t(i)));
        ASSERT_EQ(file[i], host::HostToFile16(std::uint16_t(i)));
    }
}

// Every file value loaded, then saved with its host value kept, moved one step either way or
// saturated: only a kept host value gives back the file's own sample; the others are mapped.
TEST(SampleMapping, SavingKeepsTheFileSampleWhereTheHostValueIsUnchanged) {
    std::vector<std::uint16_t> samples(65536);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        samples[i] = std::uint16_t(i);
    }
    std::vector<std::uint16_t> originals(samples.size());
    host::FileToHost16(samples.data(), originals.data(), samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i) {
        ASSERT_EQ(originals[i], i);
        ASSERT_EQ(samples[i], host::FileToHost16(std::uint16_t(i)));
    }
    for (int change : {0, -1, 1, 40000}) {
        std::vector<std::uint16_t> host(samples.size());
        for (std::size_t i = 0; i < samples.size(); ++i) {
            host[i] = std::uint16_t(std::clamp(samples[i] + change, 0, 65535));
        }
        std::vector<std::uint16_t> file(samples.size());
        host::HostToFile16(host.data(), originals.data(), file.data(), samples.size());
        for (std::size_t i = 0; i < samples.size(); ++i) {
            const bool kept = host[i] == samples[i];
            ASSERT_EQ(file[i], kept ? originals[i] : host::HostToFile16(host[i]))
                << "file value " << i << " host value changed by " << change;
        }
    }
    // Without the originals every sample is mapped.
    std::vector<std::uint16_t> file(samples.size());
    host::HostToFile16(samples.data(), nullptr, file.data(), samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i) {
        ASSERT_EQ(file[i], host::HostToFile16(samples[i]));
    }
}

}  // namespace
