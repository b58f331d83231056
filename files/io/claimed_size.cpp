/*
 * Refuses a header whose claimed pixel bytes could not come from the file's bytes at a given
 * largest expansion.
 */
#include "files/io/claimed_size.h"

#include "files/io/file_error.h"

namespace host {

void CheckClaimedSize(const std::string& path, const char* format, std::uint64_t width,
                      std::uint64_t height, std::uint64_t imageBytes, std::uint64_t maxRatio,
                      std::uint64_t fileBytes) {
    // Dividing rather than multiplying keeps fileBytes times maxRatio from overflowing; maxRatio
    // must not be 0. With 100 bytes and ratio 1032, a claim of 103231 passes but 104232 fails.
    if (imageBytes / maxRatio > fileBytes) {
        Fail(path, std::string("the ") + format + " header claims " + std::to_string(width) +
                       " x " + std::to_string(height) + " pixels, more than the file's " +
                       std::to_string(fileBytes) + " bytes can hold");
    }
}

}  // namespace host
