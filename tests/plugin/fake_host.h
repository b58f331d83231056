// A small in-process host for driving PluginMain: handles with lock state, the basic suite and
// the two suites the plug-in acquires (either can be withheld), a scripting descriptor with
// typed keys, and a document of 1 to 4 planes whose filter rectangle is delivered interleaved
// by advanceState. One host is current at a time, as calls into a plug-in never overlap.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/filter_api/filter_api.h"

namespace fake_host {

struct DescriptorEntry {
    DescriptorKeyID key;
    DescriptorTypeID type;
    int32 integer;
    double real;
};

inline DescriptorEntry IntegerEntry(DescriptorKeyID key, int32 value) {
    return DescriptorEntry{key, kTypeInteger, value, 0.0};
}
inline DescriptorEntry FloatEntry(DescriptorKeyID key, double value) {
    return DescriptorEntry{key, kTypeFloat, 0, value};
}

struct HandleState {
    char* block;  // the master pointer: a Handle points here
    int32 size;
    bool locked;
    std::vector<DescriptorEntry> descriptor;  // when the handle is a descriptor
};

struct Document {
    int width = 0;
    int height = 0;
    int planes = 3;
    int depth = 8;
    // Interleaved samples of every plane, rows packed.
    std::vector<unsigned char> pixels;

    int SampleBytes() const { return depth / 8; }
    std::size_t Index(int x, int y, int plane) const {
        return (std::size_t(y) * width + x) * planes + plane;
    }
    double Get(int x, int y, int plane) const;
    void Set(int x, int y, int plane, double value);
};

class FakeHost {
  public:
    FakeHost();
    ~FakeHost();
    FakeHost(const FakeHost&) = delete;
    FakeHost& operator=(const FakeHost&) = delete;

    // Makes a document; the filter rectangle is the whole document.
    void SetDocument(const Document& document);
    void SetFilterRect(VRect rect);
    // Offers 32-bit coordinates through bigDocumentData.
    void UseBigDocument();

    // Calls PluginMain once with this host's record; returns the result word.
    int16 Call(int16 selector);
    // Prepare, Start, Continue until both rectangles are empty, Finish; copies the output
    // back into the document. Returns the first non-zero result, or 0.
    int16 Run();

    // Scripting: the descriptor the host hands in, and what came back at Finish.
    void SetDescriptor(const std::vector<DescriptorEntry>& entries);
    std::vector<DescriptorEntry> Descriptor() const;
    bool HasDescriptor() const { return descriptors_.descriptor != nullptr; }
    void WithdrawScripting() { record_.descriptorParameters = nullptr; }
    OSErr closeReadError = 0;  // answered by the reader's close when not 0
    int16 playInfo = 0;

    // Failures to simulate.
    bool withholdChannelPorts = false;
    bool withholdBuffer = false;
    int failNewHandleAfter = -1;  // the (n+1)th newProc call from now fails; -1 never
    int extraRowBytes = 0;        // padding after each delivered row
    OSErr advanceStateError = 0;  // answered by advanceState instead of delivering

    FilterRecord& record() { return record_; }
    std::intptr_t data = 0;
    Document document;
    int advanceStateCalls = 0;
    bool globalsLocked() const;
    int liveHandles() const { return int(handles_.size()); }
    unsigned char* ParameterBytes() const {
        return record_.parameters ? reinterpret_cast<unsigned char*>(*record_.parameters) : nullptr;
    }

    // Host side of the protocol (reached through static trampolines).
    Handle NewHandle(int32 size);
    void DisposeHandle(Handle h);
    HandleState* StateOf(Handle h) const;
    OSErr AdvanceState();
    VRect RequestedRect(bool input) const;
    void CopyOutputBack();

    std::vector<HandleState*> handles_;
    std::vector<unsigned char> inBuffer_;
    std::vector<unsigned char> outBuffer_;
    VRect deliveredRect_{0, 0, 0, 0};
    int deliveredLo_ = 0;
    int deliveredHi_ = -1;

  private:
    FilterRecord record_{};
    HandleProcs handleProcs_{};
    BasicSuite basicSuite_{};
    BigDocumentRecord bigDocument_{};
    DescriptorParameters descriptors_{};
    ReadDescriptorProcs readProcs_{};
    WriteDescriptorProcs writeProcs_{};
};

}  // namespace fake_host
