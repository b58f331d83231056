#include "tools/team_size.h"

#include <omp.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>

namespace talvik {

namespace {

// The running-or-ready count of /proc/loadavg ("0.50 0.40 0.30 3/250 1234": 3), or 0 when it
// cannot be read.
int RunnableTasks() {
    std::ifstream in("/proc/loadavg");
    std::string avg1, avg5, avg15, counts;
    if (!(in >> avg1 >> avg5 >> avg15 >> counts)) {
        return 0;
    }
    return std::atoi(counts.c_str());
}

}  // namespace

int FreeCores(int cores, int runnable) {
    // This process is one of the runnable tasks and needs no core of its own on top.
    const int others = std::max(0, runnable - 1);
    return std::clamp(cores - others, 1, std::max(1, cores));
}

void FitTeamToFreeCores() {
    if (std::getenv("OMP_NUM_THREADS") != nullptr) {
        return;
    }
    const int runnable = RunnableTasks();
    if (runnable <= 0) {
        return;
    }
    omp_set_num_threads(FreeCores(omp_get_num_procs(), runnable));
}

}  // namespace talvik
