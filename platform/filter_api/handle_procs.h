// The host's handle procedures: the only way either side makes, sizes, locks and frees a handle.
#pragma once

#include "platform/filter_api/basic_types.h"

constexpr int16 kCurrentHandleProcsVersion = 1;
constexpr int16 kCurrentHandleProcsCount = 6;

struct HandleProcs {
    int16 handleProcsVersion;
    // Number of procedures below that the host fills in.
    int16 numHandleProcs;
    // A new handle of `size` bytes, contents undefined and unlocked; null when memory is short.
    Handle (*newProc)(int32 size);
    // Frees the handle and its block; a null handle is ignored.
    void (*disposeProc)(Handle h);
    // Size of the block in bytes; 0 for a null handle.
    int32 (*getSizeProc)(Handle h);
    // Resizes an unlocked handle's block (contents kept up to the smaller size); 0 on success.
    OSErr (*setSizeProc)(Handle h, int32 newSize);
    // Marks the handle locked and returns its block; null when the handle cannot be locked.
    // `moveHigh` is a placement hint the host may ignore.
    Ptr (*lockProc)(Handle h, Boolean moveHigh);
    // Marks the handle unlocked.
    void (*unlockProc)(Handle h);
};
