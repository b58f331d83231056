// What `talvik` does when it is told to stop: no temporary file stays behind.
#pragma once

namespace talvik {

// SIGINT, SIGTERM and SIGHUP remove the temporary files still pending (host::RemovePendingFiles)
// and then end the process as the signal would have, so the caller sees the usual status.
// SIGXFSZ is ignored: a write past the file size limit then fails like any other write, with a
// message and the temporary file removed.
void InstallSignalCleanup();

}  // namespace talvik
