// How a TIFF save fails, in one way for every libtiff call it makes: a failed write names its
// cause, the errno of the failed call (a full disk, a file size limit), rather than libtiff's
// account of where it stopped; a value libtiff refuses names its tag.
#pragma once

#include <tiffio.h>

#include <cerrno>
#include <cstdint>
#include <string>

namespace host {

// Ends a save whose write failed: with `cause`, the errno the failure met, when there is one
// (callers clear errno before the libtiff call whose failure they report), else with `what`.
[[noreturn]] void FailTiffWrite(const std::string& path, const std::string& what,
                                int cause = errno);

// Ends a save whose directory refused a value of `tag`, naming the tag and the file the handle
// writes.
[[noreturn]] void FailTiffField(TIFF* tiff, std::uint32_t tag);

// TIFFSetField on the directory being written, checked: the values go to libtiff as its
// variadic arguments take them.
template <typename... Values>
void SetTiffField(TIFF* tiff, std::uint32_t tag, Values... values) {
    if (TIFFSetField(tiff, tag, values...) != 1) {
        FailTiffField(tiff, tag);
    }
}

}  // namespace host
