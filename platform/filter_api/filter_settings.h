// The sharpening filter's eleven settings in one table: the scripting key, the command line's
// option, help and range, the default, where the setting lives in the 88-byte parameter block and
// what kind of value it is. The plug-in's defaults, its descriptor reader and writer, and the
// command line's parser and help all loop over this table, so a setting is added or changed here
// alone.
#pragma once

#include <cstddef>

#include "platform/filter_api/script_keys.h"

enum class SettingKind {
    Channel,  // int32: 1 the luminance, any other value each colour plane
    Radius,   // double, a Gaussian sigma: the command line takes it above `low` only
    Number,   // double
};

struct FilterSetting {
    DescriptorKeyID key;
    const char* option;    // command-line name, after "--"
    const char* argument;  // the value's placeholder in the help
    const char* meaning;   // the help's description
    const char* unit;      // the help's unit; null for the channel
    double defaultValue;
    // Byte offset of the field in the parameter block. The host saves the block with the
    // document, so the layout never changes.
    std::size_t offset;
    SettingKind kind;
    // What the command line accepts: low to high, both included; a radius must be above low,
    // and its upper end is where the blur's kernel stops fitting. The plug-in takes a
    // descriptor's value as it is, since a script may rely on values outside.
    double low;
    double high;
};

// The largest blur radius the filter takes: the largest single-precision sigma whose kernel
// still fits. Stated here so that the command line needs no part of the filter to check a
// radius; the filter's own judge of a radius is tested to give this same figure.
inline constexpr double kLargestRadius = 268435440.0;

constexpr int kSettingCount = 11;

// In the scripting descriptor's written order: the channel as an integer, then the ten floats,
// which is also the order of their offsets, of the help and of --print-settings.
inline constexpr FilterSetting kFilterSettings[kSettingCount] = {
    {kKeyChannel, "channel", "N",
     "what to sharpen: 1 the luminance, 0 or 2 each colour channel on its own", nullptr, 1.0, 4,
     SettingKind::Channel, 0.0, 2.0},
    {kKeyDarkAmount, "dark-amount", "P", "strength of the dark halos", "percent", 100.0, 8,
     SettingKind::Number, 0.0, 1000.0},
    {kKeyDarkRadius, "dark-radius", "PX", "blur radius (Gaussian sigma) of the dark halos",
     "pixels", 5.0, 16, SettingKind::Radius, 0.0, kLargestRadius},
    {kKeyDarkThreshold, "dark-threshold", "L", "smallest edge contrast that gets dark halos",
     "levels", 0.0, 24, SettingKind::Number, 0.0, 255.0},
    {kKeyLightAmount, "light-amount", "P", "strength of the light halos", "percent", 100.0, 32,
     SettingKind::Number, 0.0, 1000.0},
    {kKeyLightRadius, "light-radius", "PX", "blur radius (Gaussian sigma) of the light halos",
     "pixels", 5.0, 40, SettingKind::Radius, 0.0, kLargestRadius},
    {kKeyLightThreshold, "light-threshold", "L", "smallest edge contrast that gets light halos",
     "levels", 0.0, 48, SettingKind::Number, 0.0, 255.0},
    {kKeyShadows, "shadows", "P", "how much the shadows are spared from sharpening", "percent", 0.0,
     56, SettingKind::Number, 0.0, 100.0},
    {kKeyMidtones, "midtones", "P", "how much the midtones are spared from sharpening", "percent",
     0.0, 64, SettingKind::Number, 0.0, 100.0},
    {kKeyHighlights, "highlights", "P", "how much the highlights are spared from sharpening",
     "percent", 0.0, 72, SettingKind::Number, 0.0, 100.0},
    {kKeyOpacity, "opacity", "P", "share of the sharpened result in the output", "percent", 100.0,
     80, SettingKind::Number, 0.0, 100.0},
};

// The setting of `key`; null for a key that is not the filter's.
constexpr const FilterSetting* FindSetting(DescriptorKeyID key) {
    for (const FilterSetting& setting : kFilterSettings) {
        if (setting.key == key) {
            return &setting;
        }
    }
    return nullptr;
}
