// The record a host hands to a filter plug-in on every call, the selectors of its filter
// protocol and the signature of the plug-in's entry point.
//
// Protocol: the host calls PluginMain with About (any time), then for one run Parameters (when
// the user is asked for settings), Prepare, Start, then Continue until the plug-in leaves both
// inRect and outRect empty, then Finish. Between Start and Continue the plug-in names the
// rectangle and planes it wants in inRect/outRect and the plane fields and calls advanceState;
// the host then points inData/outData at those pixels, interleaved in plane order, rows
// inRowBytes/outRowBytes bytes apart.
#pragma once

#include <cstdint>

#include "platform/filter_api/basic_types.h"
#include "platform/filter_api/descriptor_procs.h"
#include "platform/filter_api/handle_procs.h"
#include "platform/filter_api/suites.h"

enum FilterSelector : int16 {
    filterSelectorAbout = 0,
    filterSelectorParameters = 1,
    filterSelectorPrepare = 2,
    filterSelectorStart = 3,
    filterSelectorContinue = 4,
    filterSelectorFinish = 5,
};

// Asks the host to deliver the buffers named by the record's current request. The host knows
// which record is current: calls into a plug-in never overlap.
using AdvanceStateProc = OSErr (*)();

// 32-bit rectangles for documents whose coordinates do not fit 16 bits. When a host offers this
// record and sets PluginUsing32BitCoordinates, the rectangles live here instead of in the 16-bit
// fields of FilterRecord.
struct BigDocumentRecord {
    int32 PluginUsing32BitCoordinates;
    VRect filterRect32;
    VRect inRect32;
    VRect outRect32;
};

struct FilterRecord {
    // The plug-in's settings block, kept by the host between runs; null until the plug-in
    // makes one.
    Handle parameters;
    // Planes (channels) per pixel of the document.
    int16 planes;
    // The area to filter (16-bit coordinates); read it through GetFilterRect.
    Rect filterRect;
    // The area and planes of the input the plug-in asks for (set through SetInRect).
    Rect inRect;
    int16 inLoPlane;
    int16 inHiPlane;
    // The same for the output.
    Rect outRect;
    int16 outLoPlane;
    int16 outHiPlane;
    // Filled by advanceState: the requested pixels, interleaved, and their row pitch in bytes.
    void* inData;
    int32 inRowBytes;
    void* outData;
    int32 outRowBytes;
    // Bits per channel: 8 (unsigned), 16 (unsigned, 0..32768) or 32 (float).
    int32 depth;
    AdvanceStateProc advanceState;
    HandleProcs* handleProcs;
    // Null when the host offers no scripting.
    DescriptorParameters* descriptorParameters;
    // The host's description of the document; opaque to the plug-in.
    void* documentInfo;
    BasicSuite* sSPBasic;
    // Null when the host has no 32-bit coordinates to offer.
    BigDocumentRecord* bigDocumentData;
};

// Handed to PluginMain (through its FilterRecord pointer) for the About selector only.
struct AboutRecord {
    BasicSuite* sSPBasic;
};

// The plug-in's single exported entry point, with C linkage:
//   void PluginMain(int16 selector, FilterRecord* filterRecord, intptr_t* data, int16* result);
// `data` is a pointer-sized word the host keeps for the plug-in between calls (0 at first);
// `result` is 0 on entry and holds the call's ResultCode on return.
using PluginMainProc = void (*)(int16 selector, FilterRecord* filterRecord, std::intptr_t* data,
                                int16* result);
constexpr const char* kPluginMainSymbol = "PluginMain";
