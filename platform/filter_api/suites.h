// The basic suite through which a plug-in acquires the host's other suites, and the two suites
// this plug-in acquires.
#pragma once

#include "platform/filter_api/basic_types.h"

// Error of a suite procedure: 0 is success.
using SuiteErr = int32;

struct BasicSuite {
    // Looks up the suite `name` at `version` and stores its procedure table in *suite.
    // Returns 0 on success; any other value means the host does not offer that suite.
    SuiteErr (*AcquireSuite)(const char* name, int32 version, const void** suite);
};

constexpr const char* kChannelPortsSuiteName = "Photoshop ChannelPorts Suite for Plug-ins";
constexpr int32 kChannelPortsSuiteVersion = 3;
constexpr const char* kBufferSuiteName = "Photoshop Buffer Suite for Plug-ins";
constexpr int32 kBufferSuiteVersion = 2;

// The plug-in only checks that the host offers this suite; its contents are the host's own
// and are never read, so the type stays incomplete.
struct ChannelPortsSuite;

struct BufferSuite {
    // Releases a buffer the host handed out and sets *buffer to null.
    void (*Dispose)(Ptr* buffer);
};
