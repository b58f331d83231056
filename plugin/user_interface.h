// The filter has no dialog or About box; these entry points of the user interface only leave a
// message for the developer on standard error.
#pragma once

#include "plugin/globals.h"

// Writes a length-prefixed string (one length byte, then the characters) and a newline to
// standard error.
void DebugStr(const unsigned char* message);

void DoAbout(AboutRecord* about);
void ShowAbout(int16 dialogID);
// Returns false: there is no dialog to confirm.
bool DoUI(Globals* globals);
// The host-version alert; returns 0.
int16 ShowVersionAlert(int16 alertID, int16 stringID, const unsigned char* versionString1,
                       const unsigned char* versionString2);
