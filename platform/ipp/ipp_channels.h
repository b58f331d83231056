// Interleaving and de-interleaving of channels: CnPnR splits n interleaved channels into n planes,
// PnCnR joins n planes into interleaved channels. All planes share one pitch (dstStep or
// srcStep); pitches are in bytes.
#pragma once

#include "platform/ipp/ipp_types.h"

IppStatus ippiCopy_8u_C3P3R(const Ipp8u* src, int srcStep, Ipp8u* const dst[3], int dstStep,
                            IppiSize roi);
IppStatus ippiCopy_16u_C3P3R(const Ipp16u* src, int srcStep, Ipp16u* const dst[3], int dstStep,
                             IppiSize roi);
IppStatus ippiCopy_32f_C3P3R(const Ipp32f* src, int srcStep, Ipp32f* const dst[3], int dstStep,
                             IppiSize roi);
IppStatus ippiCopy_8u_P3C3R(const Ipp8u* const src[3], int srcStep, Ipp8u* dst, int dstStep,
                            IppiSize roi);
IppStatus ippiCopy_16u_P3C3R(const Ipp16u* const src[3], int srcStep, Ipp16u* dst, int dstStep,
                             IppiSize roi);
IppStatus ippiCopy_32f_P3C3R(const Ipp32f* const src[3], int srcStep, Ipp32f* dst, int dstStep,
                             IppiSize roi);

// Two channels, for documents of two planes (for example grey with alpha).
IppStatus ippiCopy_8u_C2P2R(const Ipp8u* src, int srcStep, Ipp8u* const dst[2], int dstStep,
                            IppiSize roi);
IppStatus ippiCopy_16u_C2P2R(const Ipp16u* src, int srcStep, Ipp16u* const dst[2], int dstStep,
                             IppiSize roi);
IppStatus ippiCopy_32f_C2P2R(const Ipp32f* src, int srcStep, Ipp32f* const dst[2], int dstStep,
                             IppiSize roi);
IppStatus ippiCopy_8u_P2C2R(const Ipp8u* const src[2], int srcStep, Ipp8u* dst, int dstStep,
                            IppiSize roi);
IppStatus ippiCopy_16u_P2C2R(const Ipp16u* const src[2], int srcStep, Ipp16u* dst, int dstStep,
                             IppiSize roi);
IppStatus ippiCopy_32f_P2C2R(const Ipp32f* const src[2], int srcStep, Ipp32f* dst, int dstStep,
                             IppiSize roi);
