// The small utility layer a filter plug-in uses over the host's procedures: globals kept in a
// host handle, handles, scripting descriptors and the 16/32-bit rectangles.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/filter_api/filter_record.h"

// The record and basic suite of the call in progress. The entry point sets them at the top of
// every call; GetFilterRect, SetInRect and SetOutRect read gFilterRecord.
extern FilterRecord* gFilterRecord;
extern BasicSuite* sSPBasic;

// Every globals block that AllocateGlobals manages begins with these two fields.
struct GlobalsHeader {
    int16* result;
    FilterRecord* filterRecord;
};

using GlobalsInitialiser = void (*)(Ptr globals);

// Returns the plug-in's globals block, locked, with its GlobalsHeader set to (result, record).
// When *data holds no handle yet, makes one of `size` bytes, locks it, sets the header and
// *result to 0, calls `initialise` with the block and then stores the handle in *data.
// Otherwise relocks the stored handle and rewrites the header and *result (to 0).
// Returns null when no handle can be made or locked.
Ptr AllocateGlobals(int16* result, FilterRecord* filterRecord, HandleProcs* procs, std::size_t size,
                    std::intptr_t* data, GlobalsInitialiser initialise);

// A new host handle of `size` bytes, contents undefined; null when none can be had.
Handle HostNewHandle(HandleProcs* procs, int32 size);
void HostDisposeHandle(HandleProcs* procs, Handle h);
// The size of the handle's block in bytes; -1 when the host's procedures cannot tell.
int32 HostGetHandleSize(HandleProcs* procs, Handle h);
void HostUnlockHandle(HandleProcs* procs, Handle h);

// True when the host offers scripting: parameters present, of version 0, with read and write
// tables (of any version) of at least the current lengths. When `newerVersion` is not null it is
// set to whether the parameters or tables are of a later version than this plug-in knows.
bool HostDescriptorAvailable(const DescriptorParameters* params, bool* newerVersion);

// Closes a reader: calls the host's close, disposes of the descriptor that was read, clears
// params->descriptor and *token. Returns the close's error.
OSErr HostCloseReader(DescriptorParameters* params, HandleProcs* procs, ReadDescriptorToken* token);

// Closes a writer: the new descriptor replaces (and disposes of) the old one, recordInfo
// becomes 0 and *token is cleared. Returns 0.
OSErr HostCloseWriter(DescriptorParameters* params, HandleProcs* procs,
                      WriteDescriptorToken* token);

// True when the host asks for the filter's dialog during playback.
bool HostPlayDialog(const DescriptorParameters* params);

// The filter rectangle of gFilterRecord: the 32-bit one when the host uses 32-bit coordinates,
// else the 16-bit one widened.
VRect GetFilterRect();
// Write the requested input or output rectangle into the 32-bit or the 16-bit fields by the
// same test.
void SetInRect(VRect rect);
void SetOutRect(VRect rect);
