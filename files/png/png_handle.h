// libpng's state for one file, read or written. libpng reports errors by longjmp to
// `error.jump`, after writing the message into `error.message`.
#pragma once

#include <png.h>

#include <csetjmp>

namespace host {

struct PngError {
    std::jmp_buf jump;
    char message[256];
};

class PngHandle {
  public:
    enum class Mode { Read, Write };
    // `info` is null when libpng could not be set up.
    explicit PngHandle(Mode mode);
    ~PngHandle();
    PngHandle(const PngHandle&) = delete;
    PngHandle& operator=(const PngHandle&) = delete;

    png_structp png = nullptr;
    png_infop info = nullptr;
    PngError error{};
    // Reading: libpng could not have memory it asked for. It bears some such failures with a
    // warning, dropping what it was reading (a chunk), so the reader checks this after success too.
    bool outOfMemory = false;

  private:
    Mode mode_;
};

}  // namespace host
