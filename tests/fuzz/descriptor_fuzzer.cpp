// The descriptor reader on arbitrary handle contents: the host parses the raw records, and the
// plug-in reads the result as its scripting parameters over a small run, then writes its own
// descriptor, which must parse back. Nothing may crash or leak, and a refused descriptor leaves
// the document as it was.
#include <omp.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "host/descriptor.h"
#include "host/filter_host.h"
#include "host/handles.h"

extern "C" void PluginMain(int16 selector, FilterRecord* filterRecord, std::intptr_t* data,
                           int16* result);

namespace {

void Require(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "descriptor_fuzzer: %s\n", what);
        std::abort();
    }
}

host::Descriptor ParseRaw(const std::uint8_t* data, std::size_t size) {
    const Handle handle = host::NewHandle(size);
    Require(handle != nullptr, "no handle");
    if (size != 0) {
        std::memcpy(*handle, data, size);
    }
    host::Descriptor descriptor = host::ReadDescriptorHandle(handle);
    host::DisposeHandle(handle);
    return descriptor;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    omp_set_num_threads(1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const host::Descriptor settings = ParseRaw(data, size);
    host::Document document(5, 4, 3, 8);
    for (std::size_t i = 0; i < document.byteCount(); ++i) {
        document.data()[i] = std::uint8_t(i * 29 + 7);
    }
    std::vector<std::uint8_t> original(document.data(), document.data() + document.byteCount());

    host::FilterHost filterHost(PluginMain);
    host::RunOutcome outcome;
    try {
        outcome = filterHost.Run(document, &settings);
    } catch (const std::bad_alloc&) {
        outcome.result = -108;
    }
    if (outcome.result != 0) {
        Require(std::memcmp(document.data(), original.data(), original.size()) == 0,
                "a refused descriptor changed the document");
        return 0;
    }
    // What the plug-in wrote reads back the same through the handle format.
    const Handle written = host::MakeDescriptorHandle(outcome.written);
    const host::Descriptor back = host::ReadDescriptorHandle(written);
    host::DisposeHandle(written);
    Require(back.entries().size() == outcome.written.entries().size(),
            "the written descriptor does not read back");
    return 0;
}
