// The blend-mode and local-levels kernels against plain scalar loops, in one process on one plane.
//
// The plane: 6000 x 4000 floats of a deterministic pattern over [-0.25, 1.25]. Ours: the kernels,
// each over the whole plane with a separate output. The peer: the same per-element steps written
// as a scalar loop over the same OpenMP row split (the compiler may vectorise it as it can). All
// planes are allocated and touched before timing. Prints "ratio KERNEL OURS_MS PEER_MS OURS/PEER"
// (medians of the iterations).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "platform/ipp/ipp_memory.h"
#include "sharpen/blend_mode_kernels.h"
#include "sharpen/local_levels_kernel.h"

namespace {

constexpr int kWidth = 6000, kHeight = 4000;

struct Plane {
    Plane() : data(ippiMalloc_32f_C1(kWidth, kHeight, &step)) {}
    ~Plane() { ippiFree(data); }
    Plane(const Plane&) = delete;
    Plane& operator=(const Plane&) = delete;
    float* data;
    int step = 0;
};

struct Fixture {
    Plane a, b, c, out;
    Fixture() {
        // A multiple of 4 wide, so the pitch is the width and the contiguous kernel sees the same
        // arrays.
        static_assert(kWidth % 16 == 0, "pitch must equal the width");
#pragma omp parallel for schedule(static)
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const std::ptrdiff_t i = std::ptrdiff_t(y) * kWidth + x;
                a.data[i] = float((x * 7 + y * 3) % 1500) / 1000.0f - 0.25f;
                b.data[i] = float((x * 5 + y * 11) % 1500) / 1000.0f - 0.25f;
                c.data[i] = float((x * 13 + y * 2) % 1500) / 1000.0f - 0.25f;
                out.data[i] = 0.0f;
            }
    }
};

Fixture& Data() {
    static Fixture f;
    return f;
}

std::map<std::string, std::vector<double>> gTimesMs;

template <typename Body>
void Timed(benchmark::State& state, const std::string& name, Body body) {
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        body();
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                .count();
        state.SetIterationTime(ms / 1000.0);
        gTimesMs[name].push_back(ms);
    }
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

float Clamp(float x) {
    const float upper = x < 1.0f ? x : 1.0f;
    return upper > 0.0f ? upper : 0.0f;
}

// The scalar peer: f(i) for every element, rows shared out as the kernels share them.
template <typename F>
void ScalarLoop(F f) {
#pragma omp parallel for schedule(static)
    for (int y = 0; y < kHeight; ++y) {
        const std::ptrdiff_t row = std::ptrdiff_t(y) * kWidth;
        for (int x = 0; x < kWidth; ++x)
            f(row + x);
    }
}

void Ours(const std::string& name) {
    Fixture& d = Data();
    if (name == "linear_burn")
        BlendModeLinearBurnZu(d.out.data, d.a.data, d.b.data, kHeight, kWidth, kWidth);
    else if (name == "linear_dodge")
        BlendModeLinearDodgeZu(d.out.data, d.a.data, d.b.data, kHeight, kWidth, kWidth);
    else if (name == "overlay")
        BlendModeOverlayZu(d.out.data, d.a.data, d.b.data, kHeight, kWidth, kWidth);
    else
        LocalAutoLevelsZu(d.a.data, d.b.data, d.c.data, d.out.data, kHeight, kWidth);
}

void Peer(const std::string& name) {
    Fixture& d = Data();
    float *out = d.out.data, *a = d.a.data, *b = d.b.data, *c = d.c.data;
    if (name == "linear_burn")
        ScalarLoop([=](std::ptrdiff_t i) { out[i] = Clamp((b[i] + a[i]) - 1.0f); });
    else if (name == "linear_dodge")
        ScalarLoop([=](std::ptrdiff_t i) { out[i] = Clamp(b[i] + a[i]); });
    else if (name == "overlay")
        ScalarLoop([=](std::ptrdiff_t i) {
            const float sel = b[i] < 0.5f ? 1.0f : 0.0f;
            const float x = (a[i] * b[i]) * 2.0f;
            const float y = 1.0f - (((1.0f - b[i]) * (1.0f - a[i])) * 2.0f);
            out[i] = (x * sel) + ((1.0f - sel) * y);
        });
    else
        ScalarLoop(
            [=](std::ptrdiff_t i) { out[i] = ((1.0f - (c[i] - b[i])) * a[i]) + (a[i] - b[i]); });
}

}  // namespace

int main(int argc, char** argv) {
    const char* names[] = {"linear_burn", "linear_dodge", "overlay", "local_auto_levels"};
    for (const char* name : names) {
        const std::string n = name;
        benchmark::RegisterBenchmark(
            ("ours/" + n).c_str(),
            [n](benchmark::State& s) { Timed(s, "ours/" + n, [&] { Ours(n); }); })
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(15);
        benchmark::RegisterBenchmark(
            ("peer/" + n).c_str(),
            [n](benchmark::State& s) { Timed(s, "peer/" + n, [&] { Peer(n); }); })
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(15);
    }
    benchmark::Initialize(&argc, argv);
    Data();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (const char* name : names) {
        const std::string n = name;
        if (!gTimesMs.count("ours/" + n) || !gTimesMs.count("peer/" + n))
            continue;
        const double ours = Median(gTimesMs["ours/" + n]), peer = Median(gTimesMs["peer/" + n]);
        std::printf("ratio %s %.2f %.2f %.3f\n", name, ours, peer, ours / peer);
    }
    return 0;
}
