#include "plugin/parameter_block.h"

const FloatSetting kFloatSettings[10] = {
    {kKeyDarkAmount, &ParameterBlock::darkAmount},
    {kKeyDarkRadius, &ParameterBlock::darkRadius},
    {kKeyDarkThreshold, &ParameterBlock::darkThreshold},
    {kKeyLightAmount, &ParameterBlock::lightAmount},
    {kKeyLightRadius, &ParameterBlock::lightRadius},
    {kKeyLightThreshold, &ParameterBlock::lightThreshold},
    {kKeyShadows, &ParameterBlock::shadows},
    {kKeyMidtones, &ParameterBlock::midtones},
    {kKeyHighlights, &ParameterBlock::highlights},
    {kKeyOpacity, &ParameterBlock::opacity},
};

ParameterBlock* ParameterBlockOf(const FilterRecord* record) {
    return reinterpret_cast<ParameterBlock*>(*record->parameters);
}

void WriteParameterDefaults(ParameterBlock* block) {
    // The host keeps these bytes with the document's saved state, so none is left undefined.
    block->showDialog = 0;
    block->padding[0] = block->padding[1] = block->padding[2] = 0;
    block->channel = 1;
    block->darkAmount = 100.0;
    block->darkRadius = 5.0;
    block->darkThreshold = 0.0;
    block->lightAmount = 100.0;
    block->lightRadius = 5.0;
    block->lightThreshold = 0.0;
    block->shadows = 0.0;
    block->midtones = 0.0;
    block->highlights = 0.0;
    block->opacity = 100.0;
}
