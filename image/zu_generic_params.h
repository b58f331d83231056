// ZU_Generic_Params: one deferred operation (image with scalar, or image with image) made by the
// non-assigning operators of ZuImage and evaluated when assigned to an image. It holds pointers to
// its operands, which must still exist, unchanged in geometry, when it is evaluated.
#pragma once

#include <cstdint>

#include "platform/ipp/ipp_types.h"

class ZuImage;

using ZuScalarOp = IppStatus (*)(const Ipp32f* src, int srcStep, Ipp32f value, Ipp32f* dst,
                                 int dstStep, IppiSize roi);
using ZuImageOp = IppStatus (*)(const Ipp32f* src1, int src1Step, const Ipp32f* src2, int src2Step,
                                Ipp32f* dst, int dstStep, IppiSize roi);

struct ZU_Generic_Params {
    std::int32_t hasImageOperand;  // 0: a with value; 1: a with b
    const ZuImage* a;              // left operand; shapes an empty destination
    const ZuImage* b;              // right operand; equal to a in the scalar forms
    float value;                   // scalar operand; -1 for unary minus
    ZuScalarOp scalarOp;
    ZuImageOp imageOp;
};
