// talvik: sharpens an image file by loading the filter plug-in module and driving it as an image
// editor would.
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "files/image_file.h"
#include "files/io/atomic_file.h"
#include "files/io/file_error.h"
#include "files/io/notices.h"
#include "host/filter_host.h"
#include "host/plugin_module.h"
#include "host/result_codes.h"
#include "tools/command_line.h"
#include "tools/memory_estimate.h"
#include "tools/passive_waiting.h"
#include "tools/signal_cleanup.h"
#include "tools/standard_output.h"
#include "tools/team_size.h"

#if defined(__SANITIZE_ADDRESS__)
#define TALVIK_LEAK_CHECK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TALVIK_LEAK_CHECK 1
#endif
#endif
#if defined(TALVIK_LEAK_CHECK)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

constexpr const char* kModuleName = "talvik_plugin.so";

// Once the output is in place the run has succeeded, whatever the libraries' clean-up at exit
// would do (a runtime that aborts while tearing down under memory pressure would turn a saved
// result into a failure): print what was asked for and leave without running it. Only settings
// that cannot be printed make it a failure.
[[noreturn]] void ExitCommitted(const std::string& printed, const std::string& output) {
    int status = 0;
    try {
        talvik::PrintToStandardOutput(printed);
    } catch (const std::exception& error) {
        std::cerr << "talvik: " << error.what() << " ('" << output << "' was written)\n";
        status = 1;
    }
    std::fflush(nullptr);
#if defined(TALVIK_LEAK_CHECK)
    // The sanitizer's own leak check runs at exit, which is skipped: run it here.
    __lsan_do_leak_check();
#endif
    _exit(status);
}

// Run on INPUT's header, before any pixel is decoded: an OUTPUT format that cannot hold its
// samples is a mistake in the command, as an unknown extension is; then whether the run fits in
// memory.
host::ShapeCheck HeaderCheck(const talvik::CommandLine& line) {
    return [&line, memory = host::RunMemoryCheck(line.input)](const host::ImageShape& shape) {
        try {
            host::CheckCanHold(line.outputFormat, shape.depth, line.output);
        } catch (const host::FileError& error) {
            throw talvik::UsageError(error.what());
        }
        memory(shape);
    };
}

void Sharpen(const talvik::CommandLine& line) {
    // The output's folder is checked before the work starts; its temporary file is made only when
    // the result is ready to be written.
    const host::FileFormat format = line.outputFormat;
    host::AtomicFile output(line.output);
    host::Document document = host::ReadImageFile(line.input, HeaderCheck(line));
    std::optional<VRect> area;
    if (line.area) {
        area = talvik::ClipArea(*line.area, document.width(), document.height());
    }

    host::PluginModule module(host::BesideExecutable(kModuleName));
    host::FilterHost filterHost(module.entry());
    const host::RunOutcome outcome = filterHost.Run(document, &line.settings, area);
    if (outcome.result != 0) {
        throw host::HostError("the filter ended with result " +
                              host::DescribeResult(outcome.result));
    }
    // What the output leaves behind is told by the name the user gave it.
    const host::NoticeScope notices([&line](const std::string& notice) {
        std::cerr << "talvik: '" << line.output << "': " << notice << '\n';
    });
    output.Write([&](const std::string& path) { host::WriteImageFile(path, format, document); });
    // Made before the commit, after which nothing may fail.
    const std::string settings = line.printSettings ? talvik::FormatSettings(outcome.written) : "";
    output.Commit();
    ExitCommitted(settings, line.output);
}

}  // namespace

int main(int argc, char** argv) {
    talvik::EnsurePassiveWaiting(argv);
    talvik::FitTeamToFreeCores();
    talvik::InstallSignalCleanup();
    try {
        const talvik::CommandLine line =
            talvik::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
        if (line.help || line.version) {
            talvik::PrintToStandardOutput(line.help ? talvik::HelpText() : talvik::VersionText());
            return 0;
        }
        Sharpen(line);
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
