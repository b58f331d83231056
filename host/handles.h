// The host's handles: blocks that a plug-in keeps between calls (its globals, its parameter block)
// and that carry scripting descriptors.
//
// A handle points at a master pointer to its block; the block never moves, and locking only
// records that it is in use. The procedures take no context, so the handle table is one per
// process.
#pragma once

#include <cstddef>

#include "platform/filter_api/handle_procs.h"

namespace host {

// The table handed to plug-ins in FilterRecord::handleProcs.
HandleProcs* HostHandleProcs();

// The same operations for the host's own use.
Handle NewHandle(std::size_t size);
void DisposeHandle(Handle handle);
std::size_t HandleSize(Handle handle);
bool HandleIsLocked(Handle handle);
// False for null and for any pointer that is not a live host handle.
bool IsLiveHandle(Handle handle);

namespace testing {
// The Nth new handle from now (1 = the next) cannot be had; 0 switches this off.
void FailNewHandle(int nth);
// The Nth new handle from now and every later one cannot be had, until FailNewHandle(0).
void FailNewHandlesFrom(int nth);
// New handles asked for so far, the failed ones included.
long NewHandleCount();
// The Nth lock from now cannot be had; 0 switches this off.
void FailLock(int nth);
// How many host handles are alive, for tests that check a plug-in leaves none behind.
std::size_t LiveHandles();
}  // namespace testing

}  // namespace host
