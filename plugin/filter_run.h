// The Start selector's work: take the settings, fetch the filter rectangle's pixels in one
// request, sharpen them and write them back.
#pragma once

#include <cstdint>

#include "plugin/globals.h"
#include "plugin/ps_database.h"

// The settings of one run, rounded from the parameter block's doubles to the nearest float.
struct TalvikParams {
    std::int32_t channel;
    float darkAmount;
    float darkRadius;
    float darkThreshold;
    float lightAmount;
    float lightRadius;
    float lightThreshold;
    float shadows;
    float midtones;
    float highlights;
    float opacity;
};

// Converts the host's input into a float image, sharpens it and writes it to the host's
// output. Throws what the image allocation, Pre, the sharpening or Post throw.
void Talvik(PS_Database& database, TalvikParams& params);
