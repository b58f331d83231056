// The OpenMP runtime's wait policy of the talvik tool.
#pragma once

namespace talvik {

// Makes the runtime's idle threads sleep instead of spinning: talvik is run several files side by
// side and on machines busy with other work, where spinning threads take the cores of the threads
// that have work. The runtime reads its policy from the environment before main, so when the
// environment has none the program starts itself again with OMP_WAIT_POLICY=PASSIVE (and returns
// only if that fails). A policy the user has set is kept. Call first thing in main.
void EnsurePassiveWaiting(char** argv);

}  // namespace talvik
