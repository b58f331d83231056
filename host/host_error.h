// HostError: a failure of the host that ends the command with its message (a plug-in that cannot
// be loaded, a filter that reported a non-zero result). Running out of memory is not one: it is
// std::bad_alloc wherever it happens.
#pragma once

#include <stdexcept>

namespace host {

class HostError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

}  // namespace host
