// talvik: sharpens an image file by loading the filter plug-in module and driving it as an image
// editor would.
#include <iostream>
#include <new>
#include <string>
#include <vector>

#include "host/atomic_file.h"
#include "host/filter_host.h"
#include "host/image_file.h"
#include "host/plugin_module.h"
#include "host/result_codes.h"
#include "tools/command_line.h"
#include "tools/passive_waiting.h"
#include "tools/team_size.h"

namespace {

constexpr const char* kModuleName = "talvik_plugin.so";

int Sharpen(const talvik::CommandLine& line) {
    // The output's format and folder are checked before the work starts.
    const host::FileFormat format = host::FormatFromFileName(line.output);
    host::Document document = host::ReadImageFile(line.input);
    host::CheckCanHold(format, document.depth(), line.output);
    if (line.area) {
        host::CheckFilterArea(document, *line.area);
    }
    host::AtomicFile output(line.output);

    host::PluginModule module(host::BesideExecutable(kModuleName));
    host::FilterHost filterHost(module.entry());
    const host::RunOutcome outcome = filterHost.Run(document, &line.settings, line.area);
    if (outcome.result != 0) {
        throw host::HostError("the filter ended with result " +
                              host::DescribeResult(outcome.result));
    }
    host::WriteImageFile(output.temporaryPath(), format, document);
    output.Commit();
    if (line.printSettings) {
        std::cout << talvik::FormatSettings(outcome.written);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    talvik::EnsurePassiveWaiting(argv);
    talvik::FitTeamToFreeCores();
    try {
        const talvik::CommandLine line =
            talvik::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
        if (line.help) {
            std::cout << talvik::HelpText();
            return 0;
        }
        return Sharpen(line);
    } catch (const talvik::UsageError& error) {
        std::cerr << "talvik: " << error.what() << " (see talvik --help)\n";
        return 2;
    } catch (const std::bad_alloc&) {
        std::cerr << "talvik: out of memory\n";
    } catch (const std::exception& error) {
        std::cerr << "talvik: " << error.what() << "\n";
    }
    return 1;
}
