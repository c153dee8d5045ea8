// The error raised by tag writers that are defined to raise.
#pragma once

#include <stdexcept>

namespace ruvo::tags {

class ETagError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace ruvo::tags
