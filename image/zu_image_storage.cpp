// Construction, plane allocation, release, copying and adoption of ZuImage.
#include <utility>

#include "image/zu_image.h"
#include "platform/ipp/ipp.h"

namespace {

// Releases planes [0, count) and clears their entries, so a later release cannot free them twice.
void FreePlanes(float** planes, int count) {
    for (int i = 0; i < count; ++i) {
        ippiFree(planes[i]);
        planes[i] = nullptr;
    }
}

}  // namespace

void ImageMalloc(float** planes, int* steps, int count, IppiSize size) {
    for (int i = 0; i < count; ++i) {
        planes[i] = ippiMalloc_32f_C1(size.width, size.height, &steps[i]);
        if (planes[i] == nullptr) {
            FreePlanes(planes, i);
            throw NO_MEMORY_ERROR();
        }
    }
}

void ImageMalloc(ZuImage& image) {
    ImageMalloc(image.planes, image.steps, image.planeCount, image.size);
}

ZuImage::ZuImage() : planeCount(0), planes(nullptr), steps(nullptr), size{0, 0}, storage(Owned) {}

// Delegating first means a failing allocation still runs the destructor, which releases the
// arrays; the planes obtained before the failure are released by ImageMalloc.
ZuImage::ZuImage(int width, int height, int count) : ZuImage() {
    Init(width, height, count);
}

ZuImage::ZuImage(IppiSize imageSize, int count) : ZuImage() {
    Init(imageSize, count);
}

ZuImage::ZuImage(float* buffer, IppiSize imageSize, int count) : ZuImage() {
    planeCount = count;
    planes = new float*[count];
    steps = new std::int32_t[count];
    size = imageSize;
    storage = External;
    const std::ptrdiff_t planeFloats = std::ptrdiff_t(imageSize.width) * imageSize.height;
    for (int i = 0; i < count; ++i) {
        planes[i] = buffer + i * planeFloats;
        steps[i] = imageSize.width * 4;
    }
}

ZuImage::ZuImage(ZuImage* other) : ZuImage() {
    *this = other;
}

ZuImage::ZuImage(ZuImage&& other) noexcept
    : planeCount(std::exchange(other.planeCount, 0)),
      planes(std::exchange(other.planes, nullptr)),
      steps(std::exchange(other.steps, nullptr)),
      size(other.size),
      storage(std::exchange(other.storage, Owned)) {}

ZuImage::~ZuImage() {
    ReleaseStorage();
}

void ZuImage::ReleaseStorage() {
    switch (storage) {
        case Owned:
            if (planes != nullptr)
                FreePlanes(planes, planeCount);
            delete[] planes;
            delete[] steps;
            break;
        case SectionView:
        case RoiView:
            delete[] planes;
            break;
        case External:
            delete[] planes;
            delete[] steps;
            break;
        default:  // PlaneView and unknown kinds own nothing
            break;
    }
}

void ZuImage::Init(ZuImage const& src) {
    Init(src.size, src.planeCount);
}

void ZuImage::Init(int width, int height, int count) {
    Init(IppiSize{width, height}, count);
}

void ZuImage::Init(IppiSize imageSize, int count) {
    planeCount = count;
    planes = new float*[count]();
    steps = new std::int32_t[count]();
    size = imageSize;
    ImageMalloc(*this);
}

void ZuImage::EnsureShapedLike(ZuImage const& src) {
    if (planeCount == 0)
        Init(src);
}

void ZuImage::Expend(ZuImage const& other) {
    const int count = other.planeCount;
    float** grownPlanes = new float*[count]();
    std::int32_t* grownSteps = new std::int32_t[count]();
    for (int i = 0; i < planeCount; ++i) {
        grownPlanes[i] = planes[i];
        grownSteps[i] = steps[i];
    }
    try {
        ImageMalloc(grownPlanes + planeCount, grownSteps + planeCount, count - planeCount, size);
    } catch (...) {
        delete[] grownPlanes;
        delete[] grownSteps;
        throw;
    }
    delete[] planes;
    delete[] steps;
    planes = grownPlanes;
    steps = grownSteps;
    planeCount = count;
}

void ZuImage::operator=(ZuImage const& src) {
    Copy(src);
}

void ZuImage::Copy(ZuImage const& src) {
    EnsureShapedLike(src);
    for (int i = 0; i < planeCount; ++i) {
        ippiCopy_32f_C1R(src.planes[i], src.steps[i], planes[i], steps[i], size);
    }
}

// The pixels and the arrays this image takes get exactly one owner: other is left empty, so that
// destroying both images cannot free them twice.
void ZuImage::operator=(ZuImage* other) {
    if (other == this)
        return;
    storage = other->storage;
    size = other->size;
    if (planeCount != 0 && planeCount >= other->planeCount) {
        for (int i = 0; i < planeCount; ++i) {
            ippiFree(planes[i]);
            planes[i] = other->planes[i];
            steps[i] = other->steps[i];
        }
        delete[] other->planes;
        delete[] other->steps;
    } else {
        if (planes != nullptr)
            FreePlanes(planes, planeCount);
        delete[] planes;
        delete[] steps;
        planeCount = other->planeCount;
        planes = other->planes;
        steps = other->steps;
    }
    other->planeCount = 0;
    other->planes = nullptr;
    other->steps = nullptr;
    other->storage = Owned;
}
