// TalvikFilter: the two-sided unsharp mask of one plane.
#pragma once

class ZuImage;

// The settings of one run, as fractions and sigmas (made by TalvikWrapper).
struct TalvikFilterParams {
    float darkAmount;      // strength of the dark pass, 1.0 is 100 %
    float darkRadius;      // Gaussian sigma of the dark pass, pixels
    float darkThreshold;   // fraction of 1; above 0 selects the thresholded unsharp mask
    float lightAmount;     // strength of the light pass
    float lightRadius;     // Gaussian sigma of the light pass, pixels
    float lightThreshold;  // fraction of 1
};

// Sharpens plane 0 of src (a one-plane image) into plane 0 of dst, which must already exist with
// src's size and pitch. A dark pass and a light pass, each a complete unsharp mask with its own
// amount, radius and threshold, are merged so that the result keeps the darkening of the first and
// the brightening of the second. Both radii are judged before anything is allocated or written: a
// radius the decimating blur refuses (0, negative, not finite, too large) is thrown as IppStatus,
// and so is a dst without a plane of src's size (ippStsSizeErr) or whose rows do not start on 16
// bytes or do not share src's pitch (ippStsStepErr); NO_MEMORY_ERROR when a temporary cannot be
// allocated. dst is written only in the last step.
void TalvikFilter(const ZuImage& src, ZuImage& dst, TalvikFilterParams& params);
