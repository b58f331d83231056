// TalvikWrapper against the usual way of sharpening the same planes, in one process on one image.
//
// The image: 6000 x 4000, three float planes of a synthetic chart (gradients, hard-edged patches,
// rings that get finer outwards, fine grain), different in each plane. Ours: TalvikWrapper with the
// defaults of the parameter block (luminance path, amounts 100 %, radii 5, no threshold, no tonal
// mask, opacity 100 %), then both radii 1 and both radii 20, in the luminance and the per-plane
// path. The peer: for each plane, cv::GaussianBlur with a 2 * ceil(4 sigma) + 1 kernel and a
// replicated border, then dst = clamp(src + amount * (src - blur)); both in parallel row strips
// over all cores, each blur strip a view into the whole plane (so its edges read the real
// neighbouring rows and the result equals one call). The peer's blur plane is allocated and touched
// once, before timing; ours allocates its temporaries inside every call, as the filter run does.
//
// Besides Google Benchmark's table it prints, per case, "ratio CASE OURS_MS PEER_MS OURS/PEER"
// (medians of the iterations), the peak memory of one TalvikWrapper call over the working image,
// and the peak resident memory of the process.
#include <benchmark/benchmark.h>
#include <omp.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <string>
#include <vector>

#include "image/zu_image.h"
#include "sharpen/talvik_wrapper.h"

namespace {

constexpr int kWidth = 6000, kHeight = 4000;

float* Row(const ZuImage& img, int p, int y) {
    return img.planes[p] + static_cast<std::ptrdiff_t>(y) * (img.steps[p] / 4);
}

// A deterministic photographic-like chart.
void FillChart(ZuImage& img) {
#pragma omp parallel for schedule(static)
    for (int y = 0; y < kHeight; ++y)
        for (int p = 0; p < 3; ++p) {
            float* row = Row(img, p, y);
            for (int x = 0; x < kWidth; ++x) {
                float v = 0.15f + 0.5f * x / kWidth + 0.2f * y / kHeight + 0.05f * p;
                // Hard-edged patches of a 250-pixel grid.
                if (((x / 250) + (y / 250) + p) % 3 == 0)
                    v += 0.2f;
                // Rings around three centres, finer outwards (zone plate).
                const float cx = 1500.0f + 1500.0f * p, cy = 2000.0f;
                const float r2 = ((x - cx) * (x - cx) + (y - cy) * (y - cy)) * 1.0e-5f;
                if (r2 < 12.0f)
                    v += 0.12f * std::sin(8.0f * r2);
                // Fine grain from an integer hash.
                std::uint32_t h = static_cast<std::uint32_t>(x) * 73856093u ^
                                  static_cast<std::uint32_t>(y) * 19349663u ^ (p + 1) * 83492791u;
                h ^= h >> 13;
                h *= 0x5bd1e995u;
                h ^= h >> 15;
                v += 0.04f * ((h & 0xffff) / 65535.0f - 0.5f);
                row[x] = std::min(std::max(v, 0.0f), 1.0f);
            }
        }
}

void CopyImage(const ZuImage& from, ZuImage& to) {
#pragma omp parallel for schedule(static)
    for (int y = 0; y < kHeight; ++y)
        for (int p = 0; p < 3; ++p)
            std::memcpy(Row(to, p, y), Row(from, p, y), 4u * kWidth);
}

struct Fixture {
    ZuImage original{kWidth, kHeight, 3};
    ZuImage work{kWidth, kHeight, 3};
    ZuImage peerBlur{kWidth, kHeight, 1};
    Fixture() {
        FillChart(original);
        CopyImage(original, work);
        // Touch the peer's blur plane with the threads that will use it.
#pragma omp parallel for schedule(static)
        for (int y = 0; y < kHeight; ++y)
            std::memset(Row(peerBlur, 0, y), 0, 4u * kWidth);
    }
};

Fixture& Data() {
    static Fixture fixture;
    return fixture;
}

std::map<std::string, std::vector<double>> gTimesMs;

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

// --- the peer ---------------------------------------------------------------------------------

cv::Mat MatOf(const ZuImage& img, int p) {
    return cv::Mat(img.size.height, img.size.width, CV_32F, img.planes[p],
                   static_cast<size_t>(img.steps[p]));
}

void PeerUnsharpMask(ZuImage& image, ZuImage& blurImage, float sigma, float amount) {
    const int ksize = 2 * static_cast<int>(std::ceil(4.0f * sigma)) + 1;
    const int strips = omp_get_max_threads();
    cv::Mat blur = MatOf(blurImage, 0);
    for (int p = 0; p < 3; ++p) {
        cv::Mat src = MatOf(image, p);
#pragma omp parallel for schedule(static, 1)
        for (int i = 0; i < strips; ++i) {
            const int y0 = kHeight * i / strips, y1 = kHeight * (i + 1) / strips;
            cv::Mat out = blur.rowRange(y0, y1);
            cv::GaussianBlur(src.rowRange(y0, y1), out, cv::Size(ksize, ksize), sigma, sigma,
                             cv::BORDER_REPLICATE);
        }
#pragma omp parallel for schedule(static)
        for (int y = 0; y < kHeight; ++y) {
            float* s = src.ptr<float>(y);
            const float* b = blur.ptr<float>(y);
            for (int x = 0; x < kWidth; ++x)
                s[x] = std::min(std::max(s[x] + amount * (s[x] - b[x]), 0.0f), 1.0f);
        }
    }
}

// --- benchmarks ---------------------------------------------------------------------------------

template <typename Run>
void Timed(benchmark::State& state, const std::string& name, Run run) {
    Fixture& d = Data();
    for (auto _ : state) {
        CopyImage(d.original, d.work);
        const auto t0 = std::chrono::steady_clock::now();
        run();
        const double s =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.SetIterationTime(s);
        gTimesMs[name].push_back(1e3 * s);
    }
}

void BM_Ours(benchmark::State& state, int channel, float radius, std::string name) {
    Timed(state, name, [&] {
        TalvikWrapperParams p{&Data().work, channel, 100.0f, radius, 0.0f, 100.0f,
                              radius,       0.0f,    0.0f,   0.0f,   0.0f, 100.0f};
        TalvikWrapper(p);
    });
}

void BM_Peer(benchmark::State& state, float radius, std::string name) {
    Timed(state, name, [&] { PeerUnsharpMask(Data().work, Data().peerBlur, radius, 1.0f); });
}

long PeakRssKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// VmRSS or VmHWM of this process, in kB.
long StatusKb(const char* key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(key, 0) == 0)
            return std::stol(line.substr(std::strlen(key) + 1));
    return -1;
}

// Peak memory of one TalvikWrapper call, as a multiple of the working image: the high-water mark
// is reset (clear_refs 5) before the call, so the rise over the resident size before it is the
// call's own.
void ReportWrapperPeak(int channel, const char* name) {
    Fixture& d = Data();
    CopyImage(d.original, d.work);
    std::ofstream("/proc/self/clear_refs") << "5";
    const long before = StatusKb("VmRSS:");
    TalvikWrapperParams p{&d.work, channel, 100.0f, 5.0f, 0.0f, 100.0f,
                          5.0f,    0.0f,    0.0f,   0.0f, 0.0f, 100.0f};
    TalvikWrapper(p);
    const long peak = StatusKb("VmHWM:");
    const double imageKb = 3.0 * kHeight * d.work.steps[0] / 1024.0;
    std::printf("peak_memory %s call_extra_MB %.1f working_image_MB %.1f peak/working_image %.2f\n",
                name, (peak - before) / 1024.0, imageKb / 1024.0,
                (imageKb + (peak - before)) / imageKb);
}

}  // namespace

int main(int argc, char** argv) {
    struct Case {
        const char* name;
        int channel;
        float radius;
    };
    const Case cases[] = {{"default_luminance_r5", 1, 5.0f}, {"per_plane_r5", 0, 5.0f},
                          {"luminance_r1", 1, 1.0f},         {"per_plane_r1", 0, 1.0f},
                          {"luminance_r20", 1, 20.0f},       {"per_plane_r20", 0, 20.0f}};
    for (const Case& c : cases)
        benchmark::RegisterBenchmark((std::string("ours/") + c.name).c_str(), BM_Ours, c.channel,
                                     c.radius, std::string(c.name))
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(7);
    for (float r : {1.0f, 5.0f, 20.0f}) {
        const std::string name = "peer_r" + std::to_string(static_cast<int>(r));
        benchmark::RegisterBenchmark(("peer/" + name).c_str(), BM_Peer, r, name)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(5);
    }
    benchmark::Initialize(&argc, argv);
    Data();
    ReportWrapperPeak(1, "luminance_r5");
    ReportWrapperPeak(0, "per_plane_r5");
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    for (const Case& c : cases) {
        const std::string peer = "peer_r" + std::to_string(static_cast<int>(c.radius));
        if (!gTimesMs.count(c.name) || !gTimesMs.count(peer))
            continue;
        const double ours = Median(gTimesMs[c.name]), theirs = Median(gTimesMs[peer]);
        std::printf("ratio %s %.1f %.1f %.3f\n", c.name, ours, theirs, ours / theirs);
    }
    std::printf("peak_rss_process_MB %.1f\n", PeakRssKb() / 1024.0);
    return 0;
}
