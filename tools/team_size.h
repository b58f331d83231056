// How many threads the talvik tool's runs use.
#pragma once

namespace talvik {

// Threads that would find no free core only wait: a run whose team is larger than the cores left
// by other work ends when its slowest thread, sharing a core, does. So the team is sized to the
// cores that are free as the run starts (at least one), counted from the scheduler's number of
// runnable tasks at that moment. A thread count the user has set (OMP_NUM_THREADS) is kept.
// The result never depends on the team size; only the time does.
void FitTeamToFreeCores();

// The free cores among `cores` when `runnable` tasks (this one included) are ready to run.
int FreeCores(int cores, int runnable);

}  // namespace talvik
