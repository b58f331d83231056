// The image primitives layer: everything the image library calls.
#pragma once

#include "platform/ipp/ipp_arithmetic.h"
#include "platform/ipp/ipp_box.h"
#include "platform/ipp/ipp_channels.h"
#include "platform/ipp/ipp_color.h"
#include "platform/ipp/ipp_convert.h"
#include "platform/ipp/ipp_copy_border.h"
#include "platform/ipp/ipp_gaussian.h"
#include "platform/ipp/ipp_lut.h"
#include "platform/ipp/ipp_memory.h"
#include "platform/ipp/ipp_morphology.h"
#include "platform/ipp/ipp_point.h"
#include "platform/ipp/ipp_rank.h"
#include "platform/ipp/ipp_resize.h"
#include "platform/ipp/ipp_signal.h"
#include "platform/ipp/ipp_transpose.h"
#include "platform/ipp/ipp_types.h"
