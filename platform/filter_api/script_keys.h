// The sharpening filter's scripting keys, in the order the plug-in writes them: the channel as an
// integer, then the ten settings as floats.
#pragma once

#include "platform/filter_api/descriptor_procs.h"

constexpr DescriptorKeyID kKeyChannel = MakeKey("CHNL");
constexpr DescriptorKeyID kKeyDarkAmount = MakeKey("DRAM");
constexpr DescriptorKeyID kKeyDarkRadius = MakeKey("DRRA");
constexpr DescriptorKeyID kKeyDarkThreshold = MakeKey("DRTH");
constexpr DescriptorKeyID kKeyLightAmount = MakeKey("LIAM");
constexpr DescriptorKeyID kKeyLightRadius = MakeKey("LIRA");
constexpr DescriptorKeyID kKeyLightThreshold = MakeKey("LITH");
constexpr DescriptorKeyID kKeyShadows = MakeKey("SHAD");
constexpr DescriptorKeyID kKeyMidtones = MakeKey("MIDS");
constexpr DescriptorKeyID kKeyHighlights = MakeKey("HIGH");
constexpr DescriptorKeyID kKeyOpacity = MakeKey("OPCA");

// The keys of the ten float settings, in written order.
constexpr DescriptorKeyID kFloatSettingKeys[10] = {
    kKeyDarkAmount,     kKeyDarkRadius, kKeyDarkThreshold, kKeyLightAmount, kKeyLightRadius,
    kKeyLightThreshold, kKeyShadows,    kKeyMidtones,      kKeyHighlights,  kKeyOpacity,
};
