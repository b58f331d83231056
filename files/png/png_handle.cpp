/*
 * Sets up libpng's read or write state for one file and frees it again. libpng's errors go into
 * the handle's PngError, and a reader's allocations go through malloc and free so that a failed
 * one is noted.
 */
#include "files/png/png_handle.h"

#include <cstdio>
#include <cstdlib>

namespace host {
namespace {

// The message is cut to fit the buffer, and the longjmp needs a setjmp on error.jump to be active
// before the libpng call that fails.
void OnError(png_structp png, png_const_charp message) {
    auto* error = static_cast<PngError*>(png_get_error_ptr(png));
    std::snprintf(error->message, sizeof error->message, "%s", message);
    std::longjmp(error->jump, 1);
}

// Warnings are about what libpng tolerated; the file is read or written all the same.
void OnWarning(png_structp, png_const_charp) {}

png_voidp Allocate(png_structp png, png_alloc_size_t size) {
    void* memory = std::malloc(size);
    if (memory == nullptr) {
        // The null is still returned, so libpng decides whether to fail or to drop what it was
        // reading.
        static_cast<PngHandle*>(png_get_mem_ptr(png))->outOfMemory = true;
    }
    return memory;
}

void Release(png_structp, png_voidp memory) {
    std::free(memory);
}

}  // namespace

// Only a reader passes this handle as libpng's memory pointer; copying is deleted, so the pointer
// Allocate uses stays this handle.
PngHandle::PngHandle(Mode mode) : mode_(mode) {
    png = mode == Mode::Read
              ? png_create_read_struct_2(PNG_LIBPNG_VER_STRING, &error, OnError, OnWarning, this,
                                         Allocate, Release)
              : png_create_write_struct(PNG_LIBPNG_VER_STRING, &error, OnError, OnWarning);
    if (png != nullptr) {
        info = png_create_info_struct(png);
    }
}

PngHandle::~PngHandle() {
    if (mode_ == Mode::Read) {
        png_destroy_read_struct(&png, &info, nullptr);
    } else {
        png_destroy_write_struct(&png, &info);
    }
}

}  // namespace host
