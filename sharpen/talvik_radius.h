// Judging a blur radius of the two-sided unsharp mask before any image is at hand, as the filter
// will see it, so that a caller can refuse it up front.
#pragma once

enum class RadiusVerdict { Accepted, NotAboveZero, Infinite, KernelTooLarge };

// The filter takes its radius in single precision as the sigma of both blurs; it refuses a sigma
// that is not above 0 or not finite, and one whose blur kernel does not fit. The kernel is judged
// at full size, as on an image too small to be blurred shrunk, so an Accepted radius is taken on
// every image.
RadiusVerdict JudgeTalvikRadius(double radius);

// The largest radius the filter takes: a single-precision value, Accepted, whose next
// single-precision value up is refused.
double LargestTalvikRadius();
