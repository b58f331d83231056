// The plug-in linked in-process and driven by the host it ships with, and the document helpers
// its tests share.
#pragma once

#include <cstdint>
#include <cstring>
#include <random>

#include "host/document.h"
#include "host/filter_host.h"
#include "plugin/parameter_block.h"

extern "C" void PluginMain(int16 selector, FilterRecord* filterRecord, std::intptr_t* data,
                           int16* result);

namespace plugin_test {

// One sample as a double, whatever the document's depth.
inline double Sample(const host::Document& document, int x, int y, int plane) {
    const std::uint8_t* at =
        document.row(y) + (std::size_t(x) * document.planes() + plane) * document.bytesPerSample();
    switch (document.depth()) {
        case 8:
            return *at;
        case 16: {
            std::uint16_t v;
            std::memcpy(&v, at, 2);
            return v;
        }
        default: {
            float v;
            std::memcpy(&v, at, 4);
            return v;
        }
    }
}

inline void SetSample(host::Document& document, int x, int y, int plane, double value) {
    std::uint8_t* at =
        document.row(y) + (std::size_t(x) * document.planes() + plane) * document.bytesPerSample();
    switch (document.depth()) {
        case 8:
            *at = std::uint8_t(value);
            break;
        case 16: {
            const auto v = std::uint16_t(value);
            std::memcpy(at, &v, 2);
            break;
        }
        default: {
            const auto v = float(value);
            std::memcpy(at, &v, 4);
            break;
        }
    }
}

// The host's full range of the depth: 255, 32768, or 1 for float.
inline double MaxSample(int depth) {
    return depth == 8 ? 255.0 : depth == 16 ? 32768.0 : 1.0;
}

// Random samples over the depth's range (whole numbers for 8 and 16 bits), rows packed.
inline host::Document RandomDocument(int width, int height, int planes, int depth, unsigned seed) {
    host::Document document(width, height, planes, depth);
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int p = 0; p < planes; ++p) {
                const double v = unit(random) * MaxSample(depth);
                SetSample(document, x, y, p, depth == 32 ? v : double(int(v)));
            }
    return document;
}

// The parameter block the host keeps for the plug-in (which must have made one).
inline ParameterBlock* BlockOf(const host::FilterHost& host) {
    return reinterpret_cast<ParameterBlock*>(*host.parameters());
}

}  // namespace plugin_test
