// Mapping between 16-bit file samples (0..65535) and the host's 16-bit range (0..32768), and how
// the filter takes float samples.
//
// Both directions round to nearest, so every host value survives a save and load unchanged, and a
// file value comes back within one step of the coarser host range.
#pragma once

#include <cstddef>
#include <cstdint>

namespace host {

constexpr std::uint16_t kHost16Max = 32768;

std::uint16_t FileToHost16(std::uint16_t fileValue);
// Values above the host's range (which no filter should write) saturate at 65535.
std::uint16_t HostToFile16(std::uint16_t hostValue);

// The host's range cannot hold every file value, so mapping back alone moves samples a filter
// never touched by one. These keep the file's own samples beside the host's: loading maps
// `samples` in place and copies what they were into `originals`; saving writes the original
// wherever the host sample is still the one it was loaded as, and maps only the others.
// `originals` null on saving maps every sample.
void FileToHost16(std::uint16_t* samples, std::uint16_t* originals, std::size_t count);
void HostToFile16(const std::uint16_t* hostSamples, const std::uint16_t* originals,
                  std::uint16_t* fileSamples, std::size_t count);

// The filter takes a float sample as the nearest value in [0, 1] (NaN as 0) and gives back that
// value where it changes nothing: the float counterpart of the coarser host range above.
float AsFiltered(float sample);
// Whether `now` is still `loaded` for the filter: the same bits, or the value it takes `loaded` as.
bool UnchangedFloat(float loaded, float now);

}  // namespace host
