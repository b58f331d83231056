#include "plugin/script_params.h"

#include "plugin/parameter_block.h"

const DescriptorKeyID kScriptKeys[12] = {
    kKeyChannel,     kKeyDarkAmount,  kKeyDarkRadius,     kKeyDarkThreshold,
    kKeyLightAmount, kKeyLightRadius, kKeyLightThreshold, kKeyShadows,
    kKeyMidtones,    kKeyHighlights,  kKeyOpacity,        0,
};

namespace {

double* FloatFieldOf(ParameterBlock* block, DescriptorKeyID key) {
    for (const FloatSetting& setting : kFloatSettings) {
        if (setting.key == key) {
            return &(block->*setting.field);
        }
    }
    return nullptr;
}

// Values are taken as they come: neither the reported type nor a range is checked, and a key
// that comes twice keeps its later value.
void ReadKeys(const ReadDescriptorProcs* procs, ReadDescriptorToken token, ParameterBlock* block) {
    DescriptorKeyID key = 0;
    DescriptorTypeID type = 0;
    int32 flags = 0;
    while (procs->getKeyProc(token, &key, &type, &flags)) {
        if (key == kKeyChannel) {
            procs->getIntegerProc(token, &block->channel);
        } else if (double* field = FloatFieldOf(block, key)) {
            procs->getFloatProc(token, field);
        }
    }
}

}  // namespace

int16 ReadScriptParams(Globals* globals) {
    FilterRecord* record = globals->filterRecord;
    ParameterBlock* block = ParameterBlockOf(record);
    DescriptorParameters* params = record->descriptorParameters;
    if (!HostDescriptorAvailable(params, nullptr)) {
        return kNoErr;
    }
    OSErr error = kNoErr;
    ReadDescriptorToken token =
        params->readDescriptorProcs->openReadDescriptorProc(params->descriptor, kScriptKeys);
    if (token != nullptr) {
        ReadKeys(params->readDescriptorProcs, token, block);
        error = HostCloseReader(params, record->handleProcs, &token);
        if (error != kNoErr && error != kDescriptorKeyMissingErr) {
            SetResult(globals, error);
        }
    }
    block->showDialog = HostPlayDialog(params) ? 1 : 0;
    return error;
}

int16 WriteScriptParams(Globals* globals) {
    FilterRecord* record = globals->filterRecord;
    DescriptorParameters* params = record->descriptorParameters;
    if (!HostDescriptorAvailable(params, nullptr) || record->parameters == nullptr) {
        return kNoErr;
    }
    const WriteDescriptorProcs* procs = params->writeDescriptorProcs;
    WriteDescriptorToken token = procs->openWriteDescriptorProc();
    if (token == nullptr) {
        return kNoErr;
    }
    const ParameterBlock* block = ParameterBlockOf(record);
    procs->putIntegerProc(token, kKeyChannel, block->channel);
    for (const FloatSetting& setting : kFloatSettings) {
        procs->putFloatProc(token, setting.key, &(block->*setting.field));
    }
    return HostCloseWriter(params, record->handleProcs, &token);
}
