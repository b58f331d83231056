// The two blurs of the two-sided unsharp mask (TalvikFilter's two blurs). Internal to sharpen/.
#pragma once

#include "image/zu_image.h"
#include "sharpen/gauss_blur_decimate.h"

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

    // As Make, for a source that is needed no longer (its values are lost). When the dark blur
    // shrinks the image (a large radius on a large image) it only reads the source to shrink it,
    // and is then made in the source's own plane: a full plane less of fresh memory, which costs
    // far more to touch first than to reuse. Otherwise as Make; `src` must outlive the blurs.
    void MakeOver(ZuImage& src, float darkRadius, float lightRadius) {
        if (PlanGaussBlurDecimate(src.size, darkRadius, kKernelFactor).factor == 1) {
            Make(src, darkRadius, lightRadius);
            return;
        }
        shared_ = lightRadius == darkRadius;
        if (!shared_)
            light_.GaussBlurDecimate(src, lightRadius, kKernelFactor);
        src.GaussBlurDecimate(src, darkRadius, kKernelFactor);
        over_ = &src;
    }
    const float* Dark() const { return DarkImage().planes[0]; }
    const float* Light() const { return shared_ ? Dark() : light_.planes[0]; }
    int Step() const { return DarkImage().steps[0]; }

  private:
    const ZuImage& DarkImage() const { return over_ != nullptr ? *over_ : dark_; }

    // Declared light first, so that the dark blur is released first.
    ZuImage light_;
    ZuImage dark_;
    ZuImage* over_ = nullptr;  // the source that holds the dark blur, when MakeOver put it there
    bool shared_ = false;
};
