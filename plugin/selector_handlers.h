// The work of each selector of the filter protocol.
#pragma once

#include "plugin/globals.h"

// Makes sure the parameter block exists and records that the dialog was asked for.
void DoParameters(Globals* globals);
// Makes sure the parameter block exists.
void DoPrepare(Globals* globals);
// Filters the whole filter rectangle in one call (filter_run.cpp).
void DoStart(Globals* globals);
// Requests nothing more, so that the host ends the run.
void DoContinue();
// Writes the run's settings back to the host's scripting descriptor.
void DoFinish(Globals* globals);
