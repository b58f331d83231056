#include "tools/memory_estimate.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <limits>
#include <sstream>

#include "files/io/file_error.h"

namespace host {
namespace {

// Peak resident bytes per pixel of whole runs on 12-megapixel images, by planes and depth (8, 16,
// 32 bits), rounded up. Measured with the settings that need the most: one radius blurred at
// full size while the other is decimated, so both blurs and the full-size one's buffers are held
// at once. 16-bit documents also keep the file's own samples; 8-bit ones with transparent pixels
// and float ones with transparent pixels or samples outside [0, 1] keep a copy of the file's
// samples too (its size is added to the measured figures).
constexpr double kBytesPerPixel[4][3] = {
    {15, 19, 25},  // grey
    {23, 29, 41},  // grey and alpha
    {31, 43, 61},  // RGB
    {43, 61, 97},  // RGBA
};
// The program, its libraries and its threads, whatever the image.
constexpr double kFixedBytes = 64.0 * (1 << 20);

int DepthIndex(int depth) {
    return depth <= 8 ? 0 : depth <= 16 ? 1 : 2;
}

// The value of a "Name:  123 kB" line of /proc/meminfo in bytes, or -1 when there is none.
double MeminfoBytes(const std::string& meminfo, const std::string& name) {
    std::istringstream lines(meminfo);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind(name + ":", 0) != 0) {
            continue;
        }
        std::istringstream fields(line.substr(name.size() + 1));
        double kibibytes = 0;
        if (fields >> kibibytes) {
            return kibibytes * 1024.0;
        }
    }
    return -1;
}

std::string ReadAll(const char* path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The process's current size (virtual, what the address-space limit counts), or 0.
std::uint64_t AddressSpaceInUse() {
    std::ifstream in("/proc/self/statm");
    std::uint64_t pages = 0;
    if (!(in >> pages)) {
        return 0;
    }
    return pages * std::uint64_t(sysconf(_SC_PAGESIZE));
}

std::string Figure(double bytes) {
    char text[32];
    if (bytes >= 1e9) {
        std::snprintf(text, sizeof text, "%.1f GB", bytes / 1e9);
    } else {
        std::snprintf(text, sizeof text, "%.0f MB", bytes / 1e6);
    }
    return text;
}

}  // namespace

double EstimateRunBytes(const ImageShape& shape) {
    const int planes = std::clamp(shape.planes, 1, 4);
    return double(shape.width) * double(shape.height) *
               kBytesPerPixel[planes - 1][DepthIndex(shape.depth)] +
           kFixedBytes;
}

double AvailableBytes(const std::string& meminfo, std::uint64_t addressLimit,
                      std::uint64_t addressUsed) {
    double available = std::numeric_limits<double>::infinity();
    const double system = MeminfoBytes(meminfo, "MemAvailable");
    if (system >= 0) {
        available = system;
    }
    if (addressLimit != 0) {
        const double room = addressLimit > addressUsed ? double(addressLimit - addressUsed) : 0.0;
        available = std::min(available, room);
    }
    return available;
}

double AvailableBytes() {
    struct rlimit limit {};
    std::uint64_t addressLimit = 0;
    if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
        addressLimit = std::uint64_t(limit.rlim_cur);
    }
    return AvailableBytes(ReadAll("/proc/meminfo"), addressLimit, AddressSpaceInUse());
}

void CheckRunFits(const ImageShape& shape, double available, const std::string& path) {
    const double needed = EstimateRunBytes(shape);
    if (needed <= available) {
        return;
    }
    Fail(path, "sharpening " + std::to_string(shape.width) + " x " + std::to_string(shape.height) +
                   " pixels needs about " + Figure(needed) + " of memory, " + Figure(available) +
                   " available");
}

ShapeCheck RunMemoryCheck(const std::string& path) {
    return [path](const ImageShape& shape) { CheckRunFits(shape, AvailableBytes(), path); };
}

}  // namespace host
