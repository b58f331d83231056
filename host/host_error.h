// HostError: a failure of the host that ends the command with its message (unreadable or
// unsupported file, bad option, a filter that reported a non-zero result).
#pragma once

#include <stdexcept>

namespace host {

class HostError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

}  // namespace host
