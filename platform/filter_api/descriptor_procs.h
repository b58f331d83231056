// Scripting descriptors: the host keeps a filter's settings as a list of typed keys in a
// descriptor handle, which a plug-in reads at the start of a run and writes back at its end.
#pragma once

#include "platform/filter_api/basic_types.h"
#include "platform/filter_api/handle_procs.h"

// A four-character code held in 32 bits with the first character in the high byte, so that
// MakeKey("CHNL") == 0x43484E4C.
using DescriptorKeyID = uint32;
using DescriptorTypeID = uint32;

constexpr uint32 MakeKey(const char (&code)[5]) {
    return (uint32(static_cast<unsigned char>(code[0])) << 24) |
           (uint32(static_cast<unsigned char>(code[1])) << 16) |
           (uint32(static_cast<unsigned char>(code[2])) << 8) |
           uint32(static_cast<unsigned char>(code[3]));
}

// Value types a descriptor reports for a key.
constexpr DescriptorTypeID kTypeInteger = MakeKey("long");
constexpr DescriptorTypeID kTypeFloat = MakeKey("doub");

// Tokens of an open reader or writer; their contents are the host's.
struct ReadDescriptorState;
struct WriteDescriptorState;
using ReadDescriptorToken = ReadDescriptorState*;
using WriteDescriptorToken = WriteDescriptorState*;

// The tables carry the procedures this plug-in calls, then reserved slots that keep them at the
// full length a host offers; a host fills the reserved slots with null.
constexpr int16 kCurrentDescriptorProcsVersion = 0;
constexpr int16 kReadDescriptorProcsCount = 18;
constexpr int16 kWriteDescriptorProcsCount = 16;

struct ReadDescriptorProcs {
    int16 readDescriptorProcsVersion;
    int16 numReadDescriptorProcs;
    // Opens `descriptor` for reading. `keys` is the zero-terminated list of keys the plug-in
    // expects; a listed key that never comes makes the close answer kDescriptorKeyMissingErr.
    // Returns null when there is nothing to read.
    ReadDescriptorToken (*openReadDescriptorProc)(Handle descriptor, const DescriptorKeyID* keys);
    // Ends the reading; returns 0, kDescriptorKeyMissingErr or another host error.
    OSErr (*closeReadDescriptorProc)(ReadDescriptorToken token);
    // Moves to the next key; false when no key remains. `flags` is reserved.
    Boolean (*getKeyProc)(ReadDescriptorToken token, DescriptorKeyID* key, DescriptorTypeID* type,
                          int32* flags);
    // Read the value of the current key.
    OSErr (*getIntegerProc)(ReadDescriptorToken token, int32* value);
    OSErr (*getFloatProc)(ReadDescriptorToken token, double* value);
    void* reserved[kReadDescriptorProcsCount - 5];
};

struct WriteDescriptorProcs {
    int16 writeDescriptorProcsVersion;
    int16 numWriteDescriptorProcs;
    // Starts a new, empty descriptor; null when none can be made.
    WriteDescriptorToken (*openWriteDescriptorProc)();
    // Ends the writing and hands back the new descriptor in *descriptor; the caller owns it.
    OSErr (*closeWriteDescriptorProc)(WriteDescriptorToken token, Handle* descriptor);
    // Append one key with its value; keys keep the order in which they are put.
    OSErr (*putIntegerProc)(WriteDescriptorToken token, DescriptorKeyID key, int32 value);
    OSErr (*putFloatProc)(WriteDescriptorToken token, DescriptorKeyID key, const double* value);
    void* reserved[kWriteDescriptorProcsCount - 4];
};

constexpr int16 kCurrentDescriptorParametersVersion = 0;
// playInfo: the host asks for the filter's dialog.
constexpr int16 kPlayInfoShowDialog = 1;

struct DescriptorParameters {
    int16 descriptorParametersVersion;
    // kPlayInfoShowDialog when the user asked to see the dialog during playback.
    int16 playInfo;
    // Recording state; the plug-in resets it to 0 when it hands back a new descriptor.
    int16 recordInfo;
    // The settings of this run, or null; owned by the host.
    Handle descriptor;
    WriteDescriptorProcs* writeDescriptorProcs;
    ReadDescriptorProcs* readDescriptorProcs;
};
