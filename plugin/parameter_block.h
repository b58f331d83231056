// The filter's settings block, kept by the host in its `parameters` handle between runs.
// 88 bytes, host byte order (little-endian), doubles in IEEE 754 binary64; the layout is
// part of the host's saved state, so the offsets never change. What each field holds, its
// default and its scripting key are in the settings table (filter_settings.h).
#pragma once

#include <cstddef>

#include "platform/filter_api/filter_api.h"
#include "platform/filter_api/filter_settings.h"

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

constexpr int32 kParameterBlockSize = int32(sizeof(ParameterBlock));
static_assert(kParameterBlockSize == 88, "the host stores exactly 88 bytes");

// The table reaches fields by offset and the filter run by name: both must name the same bytes.
// (No pointer comparisons: sanitizer builds do not take them as constant.)
constexpr bool SettingAt(DescriptorKeyID key, std::size_t offset) {
    for (const FilterSetting& setting : kFilterSettings) {
        if (setting.key == key) {
            return setting.offset == offset;
        }
    }
    return false;
}
static_assert(SettingAt(kKeyChannel, offsetof(ParameterBlock, channel)), "layout");
static_assert(SettingAt(kKeyDarkAmount, offsetof(ParameterBlock, darkAmount)), "layout");
static_assert(SettingAt(kKeyDarkRadius, offsetof(ParameterBlock, darkRadius)), "layout");
static_assert(SettingAt(kKeyDarkThreshold, offsetof(ParameterBlock, darkThreshold)), "layout");
static_assert(SettingAt(kKeyLightAmount, offsetof(ParameterBlock, lightAmount)), "layout");
static_assert(SettingAt(kKeyLightRadius, offsetof(ParameterBlock, lightRadius)), "layout");
static_assert(SettingAt(kKeyLightThreshold, offsetof(ParameterBlock, lightThreshold)), "layout");
static_assert(SettingAt(kKeyShadows, offsetof(ParameterBlock, shadows)), "layout");
static_assert(SettingAt(kKeyMidtones, offsetof(ParameterBlock, midtones)), "layout");
static_assert(SettingAt(kKeyHighlights, offsetof(ParameterBlock, highlights)), "layout");
static_assert(SettingAt(kKeyOpacity, offsetof(ParameterBlock, opacity)), "layout");

// True when the record's parameters handle holds a whole block: not null and, as far as the
// host's handle procedures can tell, at least kParameterBlockSize bytes.
bool HoldsParameterBlock(const FilterRecord* record);

// The block in the record's parameters handle (which must hold one).
ParameterBlock* ParameterBlockOf(const FilterRecord* record);

// The field of a setting: the channel (SettingKind::Channel) or one of the ten doubles.
int32* ChannelField(ParameterBlock* block, const FilterSetting& setting);
double* FloatField(ParameterBlock* block, const FilterSetting& setting);

// Writes the table's defaults into a new block; showDialog and the padding become 0.
void WriteParameterDefaults(ParameterBlock* block);
