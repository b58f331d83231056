// The two blurs of the two-sided unsharp mask (TalvikFilter's two blurs). Internal to sharpen/.
#pragma once

#include "image/zu_image.h"

// Holds the dark-radius and the light-radius blur of a one-plane image, each made by
// GaussBlurDecimate with a kernel factor of 4. When the two radii are equal the two blurs are the
// same bits, so one is made and serves both. The blur planes are allocated by the first Make and
// reused by later ones of the same size (the per-plane path blurs three planes in turn).
class TalvikBlurs {
  public:
    static constexpr int kKernelFactor = 4;

    void Make(const ZuImage& src, float darkRadius, float lightRadius) {
        dark_.GaussBlurDecimate(src, darkRadius, kKernelFactor);
        shared_ = lightRadius == darkRadius;
        if (!shared_)
            light_.GaussBlurDecimate(src, lightRadius, kKernelFactor);
    }
    const float* Dark() const { return dark_.planes[0]; }
    const float* Light() const { return shared_ ? dark_.planes[0] : light_.planes[0]; }
    int Step() const { return dark_.steps[0]; }

  private:
    // Declared light first, so that the dark blur is released first.
    ZuImage light_;
    ZuImage dark_;
    bool shared_ = false;
};
