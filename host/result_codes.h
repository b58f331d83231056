// What the result codes of a filter call mean, for messages to the user.
#pragma once

#include <string>

#include "platform/filter_api/basic_types.h"

namespace host {

// advanceState's answer for a request outside the document or its planes.
constexpr OSErr kRequestOutsideErr = -50;

// "-108 (out of memory)"
std::string DescribeResult(OSErr result);

}  // namespace host
