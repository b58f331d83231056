// The filter's settings block, kept by the host in its `parameters` handle between runs.
// 88 bytes, host byte order (little-endian), doubles in IEEE 754 binary64; the layout is
// part of the host's saved state, so the offsets never change.
#pragma once

#include <cstddef>

#include "platform/filter_api/filter_api.h"

struct ParameterBlock {
    // 1 when the host asked for the dialog; nothing reads it.
    unsigned char showDialog;
    unsigned char padding[3];
    int32 channel;          // 1: sharpen luminance; any other value: each colour plane
    double darkAmount;      // percent
    double darkRadius;      // pixels
    double darkThreshold;   // 8-bit levels
    double lightAmount;     // percent
    double lightRadius;     // pixels
    double lightThreshold;  // 8-bit levels
    double shadows;         // percent of protection
    double midtones;        // percent of protection
    double highlights;      // percent of protection
    double opacity;         // percent
};

static_assert(sizeof(ParameterBlock) == 88, "the host stores exactly 88 bytes");
static_assert(offsetof(ParameterBlock, channel) == 4, "layout");
static_assert(offsetof(ParameterBlock, darkAmount) == 8, "layout");
static_assert(offsetof(ParameterBlock, lightAmount) == 32, "layout");
static_assert(offsetof(ParameterBlock, shadows) == 56, "layout");
static_assert(offsetof(ParameterBlock, opacity) == 80, "layout");

constexpr int32 kParameterBlockSize = int32(sizeof(ParameterBlock));

// The scripting key of each float setting, in the order the settings are written.
struct FloatSetting {
    DescriptorKeyID key;
    double ParameterBlock::*field;
};
extern const FloatSetting kFloatSettings[10];

// The block in the record's parameters handle (which must not be null).
ParameterBlock* ParameterBlockOf(const FilterRecord* record);

// Writes the defaults into a new block: channel 1, amounts 100, radii 5, thresholds 0, tonal
// protection 0, opacity 100; showDialog and the padding become 0.
void WriteParameterDefaults(ParameterBlock* block);
