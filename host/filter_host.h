// FilterHost: drives a filter plug-in over a document the way an image editor does.
//
// One run calls Parameters (on the first run only), Prepare and Start, then Continue for as long
// as the plug-in asks for pixels, then Finish. Whenever the plug-in calls advanceState, and
// before every Continue, the host takes back the output buffer it handed out and delivers the
// requested rectangle and planes, interleaved. The input always shows the document as it was
// before the run, and is read-only during Run (a write into it faults); the output shows the
// run's result so far. The result reaches the document
// only when every call of the run answered 0, so a failed run leaves the document as it was.
//
// Like an editor, the host keeps the plug-in's data word and parameter block between runs.
//
// Calls into a plug-in must not overlap (its procedures carry no context), so one FilterHost
// drives one plug-in at a time.
#pragma once

#include <cstdint>
#include <optional>

#include "document/document.h"
#include "document/pixel_buffer.h"
#include "host/descriptor.h"
#include "host/suites.h"
#include "platform/filter_api/filter_record.h"

namespace host {

struct HostOptions {
    // Suites the basic suite hands out.
    SuiteOffer suites;
    // False: the record carries no scripting descriptor parameters.
    bool offerDescriptors = true;
    DescriptorBehaviour descriptor;
    // The host asks for the filter's dialog (playInfo).
    bool playDialog = false;
    // Rectangles in the 32-bit big-document record even when the document would fit the 16-bit
    // fields (documents that do not fit always use it).
    bool use32BitCoordinates = false;
    // When not 0, every delivery fails with this error, as when the host runs out of memory.
    OSErr deliveryError = 0;
};

struct RunOutcome {
    // 0, or the first non-zero result, which ended the run.
    OSErr result = 0;
    // The selector whose call ended the run (Finish when it succeeded).
    int16 lastSelector = filterSelectorFinish;
    // The settings the plug-in handed back at Finish (empty unless Finish succeeded).
    Descriptor written;
};

// Throws HostError unless `area` is a non-empty rectangle inside `document`.
void CheckFilterArea(const Document& document, const VRect& area);

class FilterHost {
  public:
    explicit FilterHost(PluginMainProc entry, HostOptions options = {});
    ~FilterHost();
    FilterHost(const FilterHost&) = delete;
    FilterHost& operator=(const FilterHost&) = delete;

    // One run over `area` of `document` (the whole document by default). `settings` become the
    // run's scripting descriptor; null hands over none. Throws HostError for an area outside the
    // document and std::bad_alloc when the host's own buffers cannot be had.
    RunOutcome Run(Document& document, const Descriptor* settings,
                   std::optional<VRect> area = std::nullopt);

    // The About selector; returns the plug-in's result.
    OSErr About();

    // For tests that drive selectors one by one: Attach points the record at `document` (the
    // run's state starts afresh), Call makes one call with the current record, Detach forgets
    // the document without touching it.
    void Attach(Document& document, std::optional<VRect> area = std::nullopt);
    OSErr Call(int16 selector);
    void Detach();

    FilterRecord& record() { return record_; }
    BigDocumentRecord& bigDocument() { return bigDocument_; }
    DescriptorParameters& descriptorParameters() { return descriptorParameters_; }
    std::intptr_t dataWord() const { return data_; }
    // How often the plug-in called advanceState since the last Attach (or Run).
    int advanceStateCalls() const { return advanceStateCalls_; }
    // The plug-in's parameter block, kept between runs; null until the plug-in makes one.
    Handle parameters() const { return record_.parameters; }

  private:
    struct Request {
        VRect rect{0, 0, 0, 0};
        int lo = 0;
        int hi = -1;
        bool Empty() const { return rect.bottom <= rect.top || rect.right <= rect.left; }
        bool operator==(const Request& other) const;
    };
    // Where delivered pixels live: straight in the document (or the run's result) when every
    // plane was asked for, else in a packed copy.
    struct Delivery {
        Request request;
        bool packed = false;
        PixelBuffer scratch;
    };

    // Parameters (first run only), Prepare, Start, Continue while pixels are asked for, Finish;
    // false when a call ended the run.
    bool CallSelectors(RunOutcome* outcome);
    static OSErr AdvanceStateProc();
    OSErr Advance();
    OSErr FailDelivery(OSErr error);
    Request ReadRequest(bool input) const;
    bool Valid(const Request& request) const;
    void Deliver(Delivery& delivery, const Request& request, std::uint8_t* base, void** data,
                 int32* rowBytes);
    void DeliverInput(const Request& request);
    void DeliverOutput(const Request& request);
    void CommitOutput();
    std::uint8_t* Result();
    void SetDescriptor(const Descriptor* settings);
    void DisposeDescriptor();

    PluginMainProc entry_;
    HostOptions options_;
    FilterRecord record_{};
    BigDocumentRecord bigDocument_{};
    DescriptorParameters descriptorParameters_{};
    std::intptr_t data_ = 0;
    bool parametersAsked_ = false;

    // State of the run in progress.
    Document* document_ = nullptr;
    PixelBuffer result_;
    Delivery input_;
    Delivery output_;
    OSErr deliveryError_ = 0;
    int advanceStateCalls_ = 0;
};

}  // namespace host
