// Whether a talvik run on an image can have the memory it needs, judged from the image's shape
// before anything is decoded: a file of a few hundred kilobytes can claim pixels that would take
// tens of gigabytes, and a run that finds out by allocating them takes the machine with it.
#pragma once

#include <cstdint>
#include <string>

#include "document/image_shape.h"

namespace host {

// The peak memory of a whole run (the document, the filter's working planes and blurs, the
// file written), in bytes; measured, not exact.
double EstimateRunBytes(const ImageShape& shape);

// The memory the process can still have, in bytes: the smaller of the system's MemAvailable
// (from `meminfo`, the text of /proc/meminfo) and the room left under the address-space limit
// (`addressLimit`, 0 when none is set, less `addressUsed`, the process's current size). Unknown
// figures do not count; with none known the result is infinite.
double AvailableBytes(const std::string& meminfo, std::uint64_t addressLimit,
                      std::uint64_t addressUsed);
// The same from this process's own figures.
double AvailableBytes();

// Throws FileError naming `path` when a run on `shape` needs more than `available` bytes.
void CheckRunFits(const ImageShape& shape, double available, const std::string& path);

// The check for talvik's reader: CheckRunFits with the process's available memory.
ShapeCheck RunMemoryCheck(const std::string& path);

}  // namespace host
