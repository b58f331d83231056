// The filter's settings in the host's scripting descriptor: read into the parameter block at
// the start of every run, written back from it when the run finishes.
#pragma once

#include "plugin/globals.h"

// The keys the reader expects, in written order, ending with 0.
const DescriptorKeyID* ScriptKeys();

// Copies the descriptor's values into the parameter block (which must exist) and sets
// showDialog from the host's play-dialog request. Returns the reader's close error; an error
// other than a missing key also becomes the host's result.
int16 ReadScriptParams(Globals* globals);

// Writes the channel and the ten float settings into a new descriptor. Always returns 0.
int16 WriteScriptParams(Globals* globals);
