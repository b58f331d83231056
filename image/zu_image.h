// ZuImage: a planar single-precision float image, one separately allocated plane per channel.
//
// Ownership is recorded in `storage`:
//   Owned        planes and both arrays belong to the image
//   PlaneView    one plane of a parent; points into the parent's arrays, owns nothing
//   SectionView  rows/interior of a parent; owns only its plane-pointer array
//   RoiView      a rectangle of a parent; owns only its plane-pointer array
//   External     planes inside a caller's contiguous buffer; owns only its two arrays
//
// Views: a view does not own pixels. Its parent must outlive it, and writing into a view writes
// into the parent. A const view does not make the parent's pixels const. Views are handed back by
// value and moved, so each plane-pointer array has exactly one owner; an image is never copied
// member by member (assigning one image to another copies pixels).
//
// The empty-destination rule: an operation that writes into this image from a source first gives
// an empty image (no planes) the source's plane count and size and new owned planes; an image that
// has planes keeps them, so the source must have at least as many planes and be at least as large.
// Operations with a source follow it (some refuse more, as their comments say), except Transpose
// (the exchanged size), Resize (one plane of the asked size), a deferred expression (its left
// operand is the source), and the in-place forms and Pad(src, r), which never allocate.
#pragma once

#include <cstdint>
#include <type_traits>

#include "image/zu_generic_params.h"
#include "image/zu_image_requests.h"
#include "image/zu_status.h"
#include "platform/ipp/ipp_types.h"

// Taps of a separable filter (filters/kernel.h).
struct Kernel;

enum ZuStorage : std::int32_t {
    Owned = 0,
    PlaneView = 1,
    SectionView = 2,
    RoiView = 3,
    External = 4,
};

// Pixels of the memory an image was cut from that lie beyond each of its edges.
struct ZuMargin {
    std::int64_t left, top, right, bottom;
};

class ZuImage {
  public:
    std::int32_t planeCount;
    float** planes;
    std::int32_t* steps;
    IppiSize size;
    // A ZuStorage value. The field stays a plain int32, as the class's fixed field layout has it;
    // only the destructor reads it, and a value outside the enum makes it release nothing.
    std::int32_t storage;
    // 0 on every side for an image that owns its planes or wraps a caller's buffer; a view keeps
    // its parent's rows and columns around it (through views of views, adoption and moves), so
    // that a border read from memory can be refused where the memory has nothing to give.
    ZuMargin margin;

    // --- construction and storage -------------------------------------------------------------
    ZuImage();
    ZuImage(int width, int height, int planeCount);
    ZuImage(IppiSize size, int planeCount);
    ZuImage(float* buffer, IppiSize size, int planeCount);
    // Reads back a text dump written by Write: an owned one-plane image. A file that cannot be
    // read or does not hold a whole, well-formed dump throws std::runtime_error naming the path.
    explicit ZuImage(const char* name);
    // Adopts other's pixels and arrays (not copies); other is left empty. See operator=(ZuImage*).
    explicit ZuImage(ZuImage* other);
    // Evaluates a deferred expression into a new owned image shaped like its left operand.
    template <typename Expr,
              typename = std::enable_if_t<std::is_same_v<std::decay_t<Expr>, ZU_Generic_Params>>>
    ZuImage(Expr p) : ZuImage(p.a->size, p.a->planeCount) {
        *this = p;
    }
    // Moves a view or image into a new object: the arrays get exactly one owner.
    ZuImage(ZuImage&& other) noexcept;
    ZuImage(const ZuImage&) = delete;
    virtual ~ZuImage();

    // Releases what the image held and gives it new owned planes of that geometry (pixels not set).
    void Init(ZuImage const& src);
    void Init(int width, int height, int planeCount);
    void Init(IppiSize size, int planeCount);
    // Grows this owned image to other's plane count with new planes of its own size. Refused
    // (IppStatus, nothing changed) when other has fewer planes, or when a view or an external
    // image would have to grow.
    void Expend(ZuImage const& other);

    // Deep copy of pixels over this image's planes and size; an empty image first takes src's
    // plane count and size (the empty-destination rule, above).
    void operator=(ZuImage const& src);
    void Copy(ZuImage const& src);
    // Adopting assignment: this image releases what it owns and becomes what other was (a view of
    // the same kind when other is a view); other is left empty, its parent untouched. With equal
    // plane counts an owned image keeps its arrays and takes other's planes into them. Adopting a
    // view of this image itself is refused (IppStatus), since releasing this image would free what
    // the view shows.
    void operator=(ZuImage* other);

    // --- views ----------------------------------------------------------------------------------
    ZuImage Plane(int i);
    ZuImage Plane(int i) const;
    ZuImage Sub_Section(int x, int y);
    ZuImage Sub_Section(int x, int y) const;
    ZuImage Sub_Section(int r);
    ZuImage Sub_Section(int r) const;
    ZuImage ROI(int x, int y, int w, int h);
    ZuImage ROI(int x, int y, int w, int h) const;
    // Makes this (empty) image a strip view of src: block `index` of `count`, blocks starting
    // every blockSize.height - overlap rows; the last block takes every remaining row.
    void Block(ZuImage const& src, IppiSize blockSize, int index, int count, int overlap);
    // Any pixel of the memory the image was cut from, margin included; beyond it refused
    // (ippStsSizeErr).
    float At(int plane, int x, int y) const;

    // --- arithmetic
    // -------------------------------------------------------------------------------
    void operator+=(float v);
    void operator-=(float v);
    void operator*=(float v);
    void operator/=(float v);
    void operator+=(ZuImage const& y);
    void operator-=(ZuImage const& y);
    void operator*=(ZuImage const& y);
    void operator/=(ZuImage const& y);

    ZU_Generic_Params operator-() const;
    ZU_Generic_Params operator+(float v) const;
    ZU_Generic_Params operator-(float v) const;
    ZU_Generic_Params operator*(float v) const;
    ZU_Generic_Params operator/(float v) const;
    ZU_Generic_Params operator+(ZuImage const& y) const;
    ZU_Generic_Params operator-(ZuImage const& y) const;
    ZU_Generic_Params operator*(ZuImage const& y) const;
    ZU_Generic_Params operator/(ZuImage const& y) const;
    void operator=(ZU_Generic_Params const& p);

    // --- point operations and thresholds
    // ----------------------------------------------------------
    void Sqrt();
    void Sqrt(ZuImage const& src);
    void Exp();
    void Log();
    void Log(ZuImage const& src);
    void Abs();
    void Abs(ZuImage const& src);
    // The smallest and largest value of plane 0; unlike Min(src, r) and Max(src, r), which are
    // rank filters.
    float Min() const;
    float Max() const;
    void Threshold(ZuImage const& src, float ltThr, float ltVal, float gtThr, float gtVal);
    void Threshold(float ltThr, float ltVal, float gtThr, float gtVal);
    void Threshold_I(float x);
    void Threshold_GT(ZuImage const& src, float x);
    void Threshold_LT(ZuImage const& src, float x);

    // --- colour
    // ------------------------------------------------------------------------------------
    void Color_Twist(ZuImage const& src, float const (&m)[3][4]);
    void Color_Twist(float const (&m)[3][4]);
    void Convert_RGB_to_LAB(ZuImage const& src);
    void Convert_RGB_to_LAB();

    // --- borders, transposition and resampling -------------------------------------------------
    // src copied in at column r, row r; the rest of this image takes src's nearest edge pixel.
    // Allocates nothing: an empty image stays empty.
    void Pad(ZuImage const& src, int r);
    // Refills the r-wide frame around this image's interior from the interior's edge pixels.
    void Pad(int r);
    // This image = src with rows and columns exchanged; an empty image takes src's plane count and
    // the exchanged size (height x width).
    void Transpose(ZuImage const& src);
    // Plane 0 of this image = plane 0 of src, bilinearly resampled to dstSize. An empty image
    // becomes one plane of dstSize. A sample without weight takes no part (src's own size gives
    // plane 0 back bit for bit, NaN and infinities included), and finite samples give finite
    // values.
    void Resize(ZuImage const& src, IppiSize dstSize);

    // --- range stretch and look-up tables ------------------------------------------------------
    // Every plane: v becomes (v - lo) / (hi - lo). With hi equal to lo, v - lo.
    void Stretch_Range(float lo, float hi);
    // The same between the minimum and maximum of plane 0.
    void Stretch_Range();
    // Plane 0 = src's plane 0 through the cubic-interpolated table (levels increasing).
    // Unlike Apply_Lut: a curve through n (level, value) points, from another image.
    void ApplyLut(ZuImage const& src, const float* levels, const float* values, int n);
    // Plane 0: v becomes table[trunc(v * (n - 0.001))], the index held to 0..n-1 (NaN gives 0).
    // Unlike ApplyLut: n values indexed by v in [0, 1], no interpolation, in place.
    void Apply_Lut(const float* table, int n);

    // --- colour difference --------------------------------------------------------------------
    // This image = the weighted colour difference of every pixel of lab (L*, a*, b* in planes 0 to
    // 2) from the reference colour ref; w[2] weighs lightness, w[1] chroma, w[0] hue. This image
    // must be empty or one plane of lab's size; anything else is refused before it is written.
    void Delta_E(ZuImage const& lab, const float* ref, const float* w);
    // The same with this image as the Lab source; it becomes the one-plane difference.
    void Delta_E(const float* ref, const float* w);

    // --- test pattern, export and text dump ----------------------------------------------------
    // Zeros two diagonals t pixels wide and a centre line t - 1 wide into every plane.
    void CrossIt_I(int t);
    // Every plane into dst, plane after plane, row after row, width floats a row, no gaps.
    void CopyToMatlab(float* dst) const;
    // Plane 0 as text: height, width and "1" on three lines, then one value a line. Throws
    // std::runtime_error naming the path and the reason when the file cannot be written.
    void Write(const char* name) const;

    // --- filters (bodies live with the library that owns them) -----------------------------------
    void GaussBlurDecimate(const ZuImage& src, float sigma, int kernelFactor);

    // --- tone curves, blends, high pass and tonal mask (filters/) --------------------------------
    // A logistic curve of slope a centred on the level b, normalised and clamped into [0, 1].
    // Unlike Sigmoidal_Contrast: the caller places the curve.
    void SigmoidalCurve(ZuImage const& src, float a, float b);
    void SigmoidalCurve(float a, float b);
    // Contrast about mid grey: raised for c > 0, lowered by the inverse curve for c < 0, none
    // for |c| up to 0.5.
    // Unlike SigmoidalCurve: one strength, the curve's ends fixed at 0 and 1.
    void Sigmoidal_Contrast(ZuImage const& src, float c);
    void Sigmoidal_Contrast(float c);
    // 0.5 + (src - blur) / 2, the blur's kernel four sigmas each side. Unlike HighPassPS: half
    // strength.
    void HighPassFilter(const ZuImage& src, float sigma, bool flag);
    // (src - blur) + 0.5, the blur's kernel kernelFactor sigmas each side. Unlike HighPassFilter:
    // full strength.
    void HighPassPS(const ZuImage& src, float sigma, int kernelFactor);
    void OverlayBlend(ZuImage const& a, ZuImage const& b);
    ImageBlendParameters Blend_R(ZuImage const& other, float opacity) const;
    ImageOverlayBlendParameters OverlayBlend_R(ZuImage const& other) const;
    void operator=(ImageBlendParameters const& request);
    void operator=(ImageOverlayBlendParameters const& request);
    void ApplyTonalMask(ZuImage const& unfiltered, ZuImage const& filtered, float s, float m,
                        float h);
    void UsmPS(ZuImage const& src, float amount, float radius, float threshold);
    void LocalAutoLevels(ZuImage const& src, int r, bool highPass);
    void ApplyLocalLinearFilter(ZuImage const& src, int r, float eps);

    // Kernels, blurs, recursive Gaussian, rank and morphology (filters/). Failures throw
    // NO_MEMORY_ERROR or IppStatus; a non-empty destination that does not fit is refused first.
    enum ZuBorderType : int {
        ZuBorderConst = 1,   // vvv|abcdefgh|vvv  the caller's value
        ZuBorderInMem = 2,   // ...|abcdefgh|...  the source plane's own memory around the region
        ZuBorderRepl = 3,    // aaa|abcdefgh|hhh
        ZuBorderMirror = 4,  // dcb|abcdefgh|gfe
    };
    void Filter(ZuImage const& src, Kernel const& kernel, int pad);
    void Filter_With_Pad(ZuImage const& src, Kernel const& kernel);
    void Gauss_Blur(ZuImage const& src, float sigma, int k, bool replicate);
    // Box means: each output is the sum of its own window in double over the window's area, so
    // a NaN, infinity or huge sample reaches only the outputs whose window holds it.
    void Box_Blur(ZuImage const& src, int r);
    void ApplyBoxFilter(ZuImage const& src, int r, ZuBorderType border, float value, bool flag);
    void Gaussian_Box_Blur(ZuImage const& src, float sigma, int n);
    void GaussBlurSSE(ZuImage const& src, ZuImage& tmp, float sigma, int n);
    void Gaussian_IIR_Blur(ZuImage const& src, double sigma);
    // Square rank filters of side 2r + 1, edges replicated; unlike Min() and Max(), which give one
    // value of plane 0. A window holding a NaN gives NaN; a radius past the image acts as one
    // just covering it.
    void Min(ZuImage const& src, int r);
    void Max(ZuImage const& src, int r);
    void Dilate(ZuImage const& src, unsigned char* mask, int size, bool border);
    void Erode(ZuImage const& src, unsigned char* mask, int size, bool border);
    ImageDilateParameters Dilate_R(unsigned char* mask, int size) const;
    ImageErodeParameters Erode_R(unsigned char* mask, int size) const;
    void operator=(ImageDilateParameters const& request);
    void operator=(ImageErodeParameters const& request);

  private:
    void ReleaseStorage();
    void AllocatePlanes(int count);
    void EnsureShapedLike(ZuImage const& src);
    ZuImage MakeOffsetView(std::int32_t kind, int x, int y, IppiSize viewSize,
                           bool rowsFromPlane0) const;
};

// Allocate planes into existing arrays, entry by entry; throw NO_MEMORY_ERROR on the first failure.
void ImageMalloc(float** planes, int* steps, int count, IppiSize size);
void ImageMalloc(ZuImage& image);
