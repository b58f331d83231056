// The sharpening filter's eleven settings in one table: the scripting key, the command line's
// option and help, the default, where the setting lives in the 88-byte parameter block and what
// kind of value it is. The plug-in's defaults, its descriptor reader and writer, and the command
// line's parser and help all loop over this table, so a setting is added or changed here alone.
#pragma once

#include <cstddef>

#include "platform/filter_api/script_keys.h"

enum class SettingKind {
    Channel,  // int32: 1 the luminance, any other value each colour plane
    Radius,   // double, a Gaussian sigma: the command line takes it above 0 only
    Number,   // double, taken as given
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
};

constexpr int kSettingCount = 11;

// In the scripting descriptor's written order: the channel as an integer, then the ten floats,
// which is also the order of their offsets, of the help and of --print-settings.
inline constexpr FilterSetting kFilterSettings[kSettingCount] = {
    {kKeyChannel, "channel", "N",
     "what to sharpen: 1 the luminance, 0 or 2 each colour channel on its own", nullptr, 1.0, 4,
     SettingKind::Channel},
    {kKeyDarkAmount, "dark-amount", "P", "strength of the dark halos", "percent", 100.0, 8,
     SettingKind::Number},
    {kKeyDarkRadius, "dark-radius", "PX", "blur radius (Gaussian sigma) of the dark halos",
     "pixels", 5.0, 16, SettingKind::Radius},
    {kKeyDarkThreshold, "dark-threshold", "L", "smallest edge contrast that gets dark halos",
     "levels of 0-255", 0.0, 24, SettingKind::Number},
    {kKeyLightAmount, "light-amount", "P", "strength of the light halos", "percent", 100.0, 32,
     SettingKind::Number},
    {kKeyLightRadius, "light-radius", "PX", "blur radius (Gaussian sigma) of the light halos",
     "pixels", 5.0, 40, SettingKind::Radius},
    {kKeyLightThreshold, "light-threshold", "L", "smallest edge contrast that gets light halos",
     "levels of 0-255", 0.0, 48, SettingKind::Number},
    {kKeyShadows, "shadows", "P", "how much the shadows are spared from sharpening", "percent", 0.0,
     56, SettingKind::Number},
    {kKeyMidtones, "midtones", "P", "how much the midtones are spared from sharpening", "percent",
     0.0, 64, SettingKind::Number},
    {kKeyHighlights, "highlights", "P", "how much the highlights are spared from sharpening",
     "percent", 0.0, 72, SettingKind::Number},
    {kKeyOpacity, "opacity", "P", "share of the sharpened result in the output", "percent", 100.0,
     80, SettingKind::Number},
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
