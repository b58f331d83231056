/*
 * Converts 16-bit samples between the file range and the host range through two lookup tables,
 * each built once on first use. Loading keeps each file sample in `originals` before mapping it,
 * and saving writes back an original whose table value still equals the host sample.
 */
#include "document/sample_mapping.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace host {
namespace {

using Table = std::array<std::uint16_t, 65536>;

// Below this many samples one thread maps faster than a team can start; above it threads take
// runs of this many as they come free.
constexpr std::size_t kParallelCount = std::size_t{1} << 16;

// round(v * 32768 / 65535); 65535 is odd, so no value lies halfway.
std::uint16_t ComputeFileToHost(std::uint32_t v) {
    // The arithmetic fits in 32 bits: at v = 65535 the numerator is 4294902015, below 2^32. For
    // example, v = 3 gives 262143 / 131070 = 2.
    return std::uint16_t((2 * v * kHost16Max + 65535u) / (2 * 65535u));
}

// round(h * 65535 / 32768), halves rounded up.
std::uint16_t ComputeHostToFile(std::uint32_t h) {
    // Values of 32768 and above saturate; 32768 itself would give exactly 65535 anyway.
    if (h >= kHost16Max) {
        return 65535;
    }
    // For example, h = 2 gives (131070 + 16384) / 32768 = 4, so file value 3 would come back as 4
    // without its original.
    return std::uint16_t((h * 65535u + kHost16Max / 2u) / kHost16Max);
}

const Table& FileToHostTable() {
    static const Table table = [] {
        Table t{};
        for (std::uint32_t v = 0; v < t.size(); ++v) {
            t[v] = ComputeFileToHost(v);
        }
        return t;
    }();
    return table;
}

const Table& HostToFileTable() {
    static const Table table = [] {
        Table t{};
        for (std::uint32_t h = 0; h < t.size(); ++h) {
            t[h] = ComputeHostToFile(h);
        }
        return t;
    }();
    return table;
}

}  // namespace

std::uint16_t FileToHost16(std::uint16_t fileValue) {
    return FileToHostTable()[fileValue];
}

std::uint16_t HostToFile16(std::uint16_t hostValue) {
    return HostToFileTable()[hostValue];
}

namespace {

void HostToFile16(const std::uint16_t* hostSamples, std::uint16_t* fileSamples, std::size_t count) {
    const Table& table = HostToFileTable();
#pragma omp parallel for schedule(dynamic, kParallelCount) if (count >= kParallelCount)
    for (std::size_t i = 0; i < count; ++i) {
        fileSamples[i] = table[hostSamples[i]];
    }
}

}  // namespace

void FileToHost16(std::uint16_t* samples, std::uint16_t* originals, std::size_t count) {
    const Table& table = FileToHostTable();
#pragma omp parallel for schedule(dynamic, kParallelCount) if (count >= kParallelCount)
    for (std::size_t i = 0; i < count; ++i) {
        // The original is copied before the in-place overwrite below; reversing the two lines
        // would store the mapped value instead.
        originals[i] = samples[i];
        samples[i] = table[samples[i]];
    }
}

void HostToFile16(const std::uint16_t* hostSamples, const std::uint16_t* originals,
                  std::uint16_t* fileSamples, std::size_t count) {
    if (originals == nullptr) {
        HostToFile16(hostSamples, fileSamples, count);
        return;
    }
    const Table& toHost = FileToHostTable();
    const Table& toFile = HostToFileTable();
#pragma omp parallel for schedule(dynamic, kParallelCount) if (count >= kParallelCount)
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint16_t host = hostSamples[i];
        // For example, original 3 maps to host 2. If the host sample is still 2, the 3 is written;
        // otherwise the host value is mapped.
        fileSamples[i] = toHost[originals[i]] == host ? originals[i] : toFile[host];
    }
}

float AsFiltered(float sample) {
    // NaN fails the comparison and so becomes 0; anything above 1 clamps to 1.
    return sample >= 0.0f ? std::min(sample, 1.0f) : 0.0f;
}

bool UnchangedFloat(float loaded, float now) {
    // Bit for bit first, so that a NaN left alone counts as unchanged.
    return std::memcmp(&loaded, &now, sizeof now) == 0 || AsFiltered(loaded) == now;
}

}  // namespace host
