// The plug-in linked in-process and driven by the host it ships with, and the document helpers
// its tests share.
#pragma once

#include <cstdint>
#include <cstring>
#include <random>

#include "document/document.h"
#include "host/filter_host.h"
#include "host/handles.h"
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

// Random samples over the depth's range (whole numbers for 8 and 16 bits); rows packed unless
// `rowBytes` says otherwise, with a fixed pattern between the rows.
inline host::Document RandomDocument(int width, int height, int planes, int depth, unsigned seed,
                                     std::size_t rowBytes = 0) {
    host::Document document(width, height, planes, depth, rowBytes);
    std::memset(document.data(), 0xEE, document.byteCount());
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

// A host attached to a small document, for tests that call selectors one by one.
struct AttachedHost {
    explicit AttachedHost(host::HostOptions options = {}) : filterHost(PluginMain, options) {
        filterHost.Attach(document);
    }
    host::Document document = RandomDocument(5, 4, 3, 8, 1);
    host::FilterHost filterHost;
};

// Makes the Nth new host handle from now (1 = the next) and every later one fail for as long as
// it lives.
class FailNewHandles {
  public:
    explicit FailNewHandles(int nth) { host::testing::FailNewHandlesFrom(nth); }
    ~FailNewHandles() { host::testing::FailNewHandle(0); }
    FailNewHandles(const FailNewHandles&) = delete;
    FailNewHandles& operator=(const FailNewHandles&) = delete;
};

// For tests that call selectors one by one: `settings` become the attached run's descriptor.
inline void HandSettings(host::FilterHost& filterHost, const host::Descriptor& settings) {
    host::DisposeHandle(filterHost.descriptorParameters().descriptor);
    filterHost.descriptorParameters().descriptor = host::MakeDescriptorHandle(settings);
}

// The descriptor the attached run holds now (what the plug-in wrote at Finish).
inline host::Descriptor HeldSettings(host::FilterHost& filterHost) {
    return host::ReadDescriptorHandle(filterHost.descriptorParameters().descriptor);
}

inline bool GlobalsLocked(const host::FilterHost& filterHost) {
    return host::HandleIsLocked(reinterpret_cast<Handle>(filterHost.dataWord()));
}

// The rectangle the plug-in asks for, in whichever coordinates it uses.
inline VRect RequestedRect(host::FilterHost& filterHost, bool input) {
    if (filterHost.bigDocument().PluginUsing32BitCoordinates != 0)
        return input ? filterHost.bigDocument().inRect32 : filterHost.bigDocument().outRect32;
    const Rect& r = input ? filterHost.record().inRect : filterHost.record().outRect;
    return VRect{r.top, r.left, r.bottom, r.right};
}

// True when the output buffer delivered last still holds exactly what the input buffer holds.
inline bool OutputEqualsInput(host::FilterHost& filterHost) {
    const FilterRecord& record = filterHost.record();
    const VRect in = RequestedRect(filterHost, true);
    const std::size_t bytes = std::size_t(in.right - in.left) *
                              std::size_t(record.inHiPlane - record.inLoPlane + 1) *
                              std::size_t(record.depth / 8);
    for (int y = 0; y < in.bottom - in.top; ++y)
        if (std::memcmp(static_cast<const std::uint8_t*>(record.inData) +
                            std::size_t(record.inRowBytes) * y,
                        static_cast<const std::uint8_t*>(record.outData) +
                            std::size_t(record.outRowBytes) * y,
                        bytes) != 0)
            return false;
    return true;
}

// The parameter block the host keeps for the plug-in (which must have made one).
inline ParameterBlock* BlockOf(const host::FilterHost& host) {
    return reinterpret_cast<ParameterBlock*>(*host.parameters());
}

}  // namespace plugin_test
