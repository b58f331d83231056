// One overloaded name per kind of primitive, so that the strip conversions can be written once
// for every host sample type. Arguments go to the primitive unchanged; statuses are dropped.
#pragma once

#include "platform/ipp/ipp.h"

void IppiConvert(const unsigned char* src, int srcStep, float* dst, int dstStep, IppiSize size);
void IppiConvert(const unsigned short* src, int srcStep, float* dst, int dstStep, IppiSize size);
void IppiConvert(const float* src, int srcStep, float* dst, int dstStep, IppiSize size);
void IppiConvert(const float* src, int srcStep, unsigned char* dst, int dstStep, IppiSize size,
                 IppRoundMode mode);
void IppiConvert(const float* src, int srcStep, unsigned short* dst, int dstStep, IppiSize size,
                 IppRoundMode mode);
// A float copy; the rounding mode has nothing to round.
void IppiConvert(const float* src, int srcStep, float* dst, int dstStep, IppiSize size,
                 IppRoundMode mode);

void IppiCopyC3P3(unsigned char* src, int srcStep, unsigned char** dst, int dstStep, IppiSize size);
void IppiCopyC3P3(unsigned short* src, int srcStep, unsigned short** dst, int dstStep,
                  IppiSize size);
void IppiCopyC3P3(float* src, int srcStep, float** dst, int dstStep, IppiSize size);
void IppiCopyP3C3(const unsigned char* const* src, int srcStep, unsigned char* dst, int dstStep,
                  IppiSize size);
void IppiCopyP3C3(const unsigned short* const* src, int srcStep, unsigned short* dst, int dstStep,
                  IppiSize size);
void IppiCopyP3C3(const float* const* src, int srcStep, float* dst, int dstStep, IppiSize size);

// Two interleaved samples a pixel, for documents of two planes.
void IppiCopyC2P2(unsigned char* src, int srcStep, unsigned char** dst, int dstStep, IppiSize size);
void IppiCopyC2P2(unsigned short* src, int srcStep, unsigned short** dst, int dstStep,
                  IppiSize size);
void IppiCopyC2P2(float* src, int srcStep, float** dst, int dstStep, IppiSize size);
void IppiCopyP2C2(const unsigned char* const* src, int srcStep, unsigned char* dst, int dstStep,
                  IppiSize size);
void IppiCopyP2C2(const unsigned short* const* src, int srcStep, unsigned short* dst, int dstStep,
                  IppiSize size);
void IppiCopyP2C2(const float* const* src, int srcStep, float* dst, int dstStep, IppiSize size);
