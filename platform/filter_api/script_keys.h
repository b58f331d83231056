// The sharpening filter's scripting keys. What each one holds, and the order the plug-in writes
// them in, is in the settings table (filter_settings.h).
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
