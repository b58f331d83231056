// Plain types shared by the host and the plug-in across the module boundary: sized integers,
// handles, rectangles and the result codes a plug-in call reports.
#pragma once

#include <cstdint>

using int16 = std::int16_t;
using uint16 = std::uint16_t;
using int32 = std::int32_t;
using uint32 = std::uint32_t;

// Result of a host or plug-in procedure: 0 is success, negative values are errors.
using OSErr = int16;
// One-byte truth value as the host's procedure tables pass it (0 false, anything else true).
using Boolean = unsigned char;
using Ptr = char*;

// A host handle points at a master pointer, which points at the block. The host never moves a
// block while its handle lives, so `*handle` stays valid whether or not the handle is locked;
// locking only records that the block is in use. Handles are made, sized, locked and released
// only through the host's HandleProcs (handle_procs.h).
using Handle = char**;

// A rectangle in the host's 16-bit document coordinates: rows top..bottom-1, columns
// left..right-1. An empty rectangle (all zero) tells the host that nothing more is wanted.
struct Rect {
    int16 top;
    int16 left;
    int16 bottom;
    int16 right;
};

// The same rectangle in 32-bit coordinates, used for documents larger than 32767 pixels.
struct VRect {
    int32 top;
    int32 left;
    int32 bottom;
    int32 right;
};

// Result codes written to the host's result word.
enum ResultCode : int16 {
    kNoErr = 0,
    // Any failure caught at the entry point (an exception during a run).
    kFilterFailedErr = -1,
    // Memory for the globals, the parameter block or an image could not be had.
    kOutOfMemoryErr = -108,
    // A scripting descriptor lacks a key the reader asked for; readers ignore it.
    kDescriptorKeyMissingErr = -1715,
    // The document's mode is one the filter does not handle (a depth other than 8, 16 or 32).
    kUnsupportedModeErr = -30101,
    // The host does not offer a suite the plug-in needs.
    kSuiteMissingErr = -30900,
};
