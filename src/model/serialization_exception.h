#pragma once
// The error of a byte sequence that is not a readable object stream: it ends
// early, holds a record we do not accept, points at records it does not
// carry, or breaks the layout a record announced. Nothing half-read is ever
// handed out alongside it.
#include <stdexcept>
#include <string>

namespace knotwork {

class SerializationException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace knotwork
