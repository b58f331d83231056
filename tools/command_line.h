// The command line of `talvik`: what a user asks for, checked before any file is touched.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "files/image_file.h"
#include "host/descriptor.h"
#include "host/host_error.h"

namespace talvik {

// A command line that cannot be followed: an unknown option, a missing or bad value.
class UsageError : public host::HostError {
  public:
    using host::HostError::HostError;
};

struct CommandLine {
    bool help = false;
    bool version = false;
    std::string input;
    std::string output;
    // From OUTPUT's extension.
    host::FileFormat outputFormat = host::FileFormat::Tiff;
    // Only the settings given, each once (the last one given wins), in the filter's key order.
    host::Descriptor settings;
    // LEFT,TOP,RIGHT,BOTTOM of --rect; right and bottom are exclusive.
    std::optional<VRect> area;
    bool printSettings = false;
};

// `arguments` excludes the program name. Throws UsageError.
CommandLine ParseCommandLine(const std::vector<std::string>& arguments);

// The area of --rect clipped to a `width` x `height` image, as an editor clips a selection.
// Throws UsageError, naming the image's size, when no pixel of it is inside.
VRect ClipArea(const VRect& area, int width, int height);

std::string HelpText();

// "talvik VERSION"
std::string VersionText();

// One "name value" line per setting of `settings`, named as the options are.
std::string FormatSettings(const host::Descriptor& settings);

}  // namespace talvik
