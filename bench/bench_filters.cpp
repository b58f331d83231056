// The filter library against the closest OpenCV call, in one process on the same data.
//
// One float plane of 6000 x 4000 (gradients, hard-edged patches and fine grain). Each case runs
// ours and the peer alternately, both into destinations allocated and touched before timing:
//   gauss_s2_k3   Gauss_Blur(sigma 2, k 3), a 13-tap kernel   cv::GaussianBlur, 13 x 13, sigma 2
//   box_r7        Box_Blur(r 7)                               cv::boxFilter, 15 x 15
//   max_r5        Max(r 5)                                    cv::dilate, 11 x 11 rectangle
//   iir_s30       Gaussian_IIR_Blur(sigma 30)                 cv::GaussianBlur, sigma 30
// all with replicated edges. Two compositions run on three such planes (a colour image):
//   usm_r2_t002   UsmPS(100, 2, 0.02)                         thresholded unsharp mask: 21 x 21
//                                                             Gaussian, difference, |d| > t mask
//   guided_r8     ApplyLocalLinearFilter(8, 0.01)             self-guided filter of box means
//
// Besides Google Benchmark's table it prints, per case, "ratio CASE OURS_MS PEER_MS OURS/PEER"
// from the medians of the iterations. Our side runs with the thread policy of the talvik tool
// (idle threads sleep, the team fits the cores other work leaves free), as users run it; OpenCV
// keeps its own thread pool.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <string>
#include <vector>

#include "image/zu_image.h"
#include "tools/passive_waiting.h"
#include "tools/team_size.h"

namespace {

constexpr int kWidth = 6000, kHeight = 4000;

float* Row(const ZuImage& img, int y) {
    return img.planes[0] + static_cast<std::ptrdiff_t>(y) * (img.steps[0] / 4);
}

void FillChart(ZuImage& img) {
#pragma omp parallel for schedule(static)
    for (int y = 0; y < kHeight; ++y) {
        float* row = Row(img, y);
        for (int x = 0; x < kWidth; ++x) {
            float v = 0.15f + 0.5f * x / kWidth + 0.2f * y / kHeight;
            if (((x / 250) + (y / 250)) % 3 == 0)
                v += 0.2f;
            std::uint32_t h = static_cast<std::uint32_t>(x) * 73856093u ^
                              static_cast<std::uint32_t>(y) * 19349663u;
            h ^= h >> 13;
            h *= 0x5bd1e995u;
            h ^= h >> 15;
            row[x] = v + 0.04f * ((h & 0xffff) / 65535.0f - 0.5f);
        }
    }
}

void Touch(ZuImage& img) {
#pragma omp parallel for schedule(static)
    for (int y = 0; y < kHeight; ++y)
        std::memset(Row(img, y), 0, 4u * kWidth);
}

cv::Mat MatOf(const ZuImage& img) {
    return cv::Mat(img.size.height, img.size.width, CV_32F, img.planes[0],
                   static_cast<size_t>(img.steps[0]));
}

struct Fixture {
    ZuImage src{kWidth, kHeight, 1};
    ZuImage ours{kWidth, kHeight, 1};
    ZuImage peer{kWidth, kHeight, 1};
    Fixture() {
        FillChart(src);
        Touch(ours);
        Touch(peer);
    }
};

Fixture& Data() {
    static Fixture fixture;
    return fixture;
}

// The colour image of the compositions: three planes filled like the single one, each shifted so
// the planes differ.
struct ColourFixture {
    ZuImage src{kWidth, kHeight, 3};
    ZuImage ours{kWidth, kHeight, 3};
    ZuImage peer{kWidth, kHeight, 3};
    ColourFixture() {
        for (int i = 0; i < 3; ++i) {
            ZuImage plane = src.Plane(i);
            FillChart(plane);
            plane *= 1.0f - 0.1f * static_cast<float>(i);
            ZuImage ourPlane = ours.Plane(i);
            Touch(ourPlane);
            ZuImage peerPlane = peer.Plane(i);
            Touch(peerPlane);
        }
    }
};

ColourFixture& ColourData() {
    static ColourFixture fixture;
    return fixture;
}

cv::Mat MatOfPlane(const ZuImage& img, int i) {
    return cv::Mat(img.size.height, img.size.width, CV_32F, img.planes[i],
                   static_cast<size_t>(img.steps[i]));
}

// The textbook thresholded unsharp mask, plane by plane: where |src - blur| > t the result is
// src + amount (src - blur), elsewhere src.
void PeerUnsharpMask(ColourFixture& d, float amount, float sigma, float threshold) {
    cv::Mat blur, detail, mask;
    for (int i = 0; i < 3; ++i) {
        const cv::Mat src = MatOfPlane(d.src, i);
        cv::Mat out = MatOfPlane(d.peer, i);
        cv::GaussianBlur(src, blur, cv::Size(21, 21), sigma, sigma, cv::BORDER_REPLICATE);
        cv::subtract(src, blur, detail);
        mask = cv::abs(detail) > threshold;
        src.copyTo(out);
        cv::scaleAdd(detail, amount, src, detail);
        detail.copyTo(out, mask);
    }
}

// The guided filter with each plane as its own guide, from box means.
void PeerGuidedFilter(ColourFixture& d, int r, float eps) {
    const cv::Size window(2 * r + 1, 2 * r + 1);
    const auto box = [&](const cv::Mat& in, cv::Mat& out) {
        cv::boxFilter(in, out, CV_32F, window, cv::Point(-1, -1), true, cv::BORDER_REPLICATE);
    };
    cv::Mat mean, meanSq, var, a, b, meanA, meanB;
    for (int i = 0; i < 3; ++i) {
        const cv::Mat src = MatOfPlane(d.src, i);
        cv::Mat out = MatOfPlane(d.peer, i);
        box(src, mean);
        box(src.mul(src), meanSq);
        var = meanSq - mean.mul(mean);
        cv::divide(var, var + eps, a);
        b = mean - a.mul(mean);
        box(a, meanA);
        box(b, meanB);
        out = meanA.mul(src) + meanB;
    }
}

std::map<std::string, std::vector<double>> gTimesMs;

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

void Timed(benchmark::State& state, const std::string& name, const std::function<void()>& run) {
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        run();
        const double s =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.SetIterationTime(s);
        gTimesMs[name].push_back(1e3 * s);
    }
}

struct Case {
    const char* name;
    std::function<void(Fixture&)> ours;
    std::function<void(Fixture&)> peer;
};

const std::vector<Case>& Cases() {
    static const std::vector<Case> cases = {
        {"gauss_s2_k3", [](Fixture& d) { d.ours.Gauss_Blur(d.src, 2.0f, 3, true); },
         [](Fixture& d) {
             cv::Mat out = MatOf(d.peer);
             cv::GaussianBlur(MatOf(d.src), out, cv::Size(13, 13), 2.0, 2.0, cv::BORDER_REPLICATE);
         }},
        {"box_r7", [](Fixture& d) { d.ours.Box_Blur(d.src, 7); },
         [](Fixture& d) {
             cv::Mat out = MatOf(d.peer);
             cv::boxFilter(MatOf(d.src), out, CV_32F, cv::Size(15, 15), cv::Point(-1, -1), true,
                           cv::BORDER_REPLICATE);
         }},
        {"max_r5", [](Fixture& d) { d.ours.Max(d.src, 5); },
         [](Fixture& d) {
             cv::Mat out = MatOf(d.peer);
             cv::dilate(MatOf(d.src), out, cv::getStructuringElement(cv::MORPH_RECT, {11, 11}),
                        cv::Point(-1, -1), 1, cv::BORDER_REPLICATE);
         }},
        {"iir_s30", [](Fixture& d) { d.ours.Gaussian_IIR_Blur(d.src, 30.0); },
         [](Fixture& d) {
             cv::Mat out = MatOf(d.peer);
             cv::GaussianBlur(MatOf(d.src), out, cv::Size(0, 0), 30.0, 30.0, cv::BORDER_REPLICATE);
         }},
        // The compositions work on the colour image, not the single plane they are handed.
        {"usm_r2_t002",
         [](Fixture&) {
             ColourFixture& d = ColourData();
             d.ours.UsmPS(d.src, 100.0f, 2.0f, 0.02f);
         },
         [](Fixture&) { PeerUnsharpMask(ColourData(), 1.0f, 2.0f, 0.02f); }},
        {"guided_r8",
         [](Fixture&) {
             ColourFixture& d = ColourData();
             d.ours.ApplyLocalLinearFilter(d.src, 8, 0.01f);
         },
         [](Fixture&) { PeerGuidedFilter(ColourData(), 8, 0.01f); }},
    };
    return cases;
}

}  // namespace

int main(int argc, char** argv) {
    talvik::EnsurePassiveWaiting(argv);
    talvik::FitTeamToFreeCores();
    int iterations = 7;
    for (const Case& c : Cases()) {
        const std::string name = c.name;
        // The slow peer of the wide Gaussian gets fewer turns.
        const int n = name == "iir_s30" ? 3 : iterations;
        for (const char* side : {"ours", "peer"}) {
            const bool ours = std::strcmp(side, "ours") == 0;
            benchmark::RegisterBenchmark((std::string(side) + "/" + name).c_str(),
                                         [&c, ours, name, side](benchmark::State& state) {
                                             Timed(state, std::string(side) + "/" + name,
                                                   [&] { (ours ? c.ours : c.peer)(Data()); });
                                         })
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond)
                ->Iterations(ours ? iterations : n);
        }
    }
    benchmark::Initialize(&argc, argv);
    Data();
    ColourData();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (const Case& c : Cases()) {
        const std::string ours = std::string("ours/") + c.name,
                          peer = std::string("peer/") + c.name;
        if (!gTimesMs.count(ours) || !gTimesMs.count(peer))
            continue;
        const double a = Median(gTimesMs[ours]), b = Median(gTimesMs[peer]);
        std::printf("ratio %s %.1f %.1f %.3f\n", c.name, a, b, a / b);
    }
    return 0;
}
