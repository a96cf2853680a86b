#pragma once
// The drawn edge between two neighbouring knots.
namespace knotwork {

class IKnot;

class IConnection {
 public:
  virtual ~IConnection() = default;
  virtual IKnot* Knot1() const = 0;
  virtual IKnot* Knot2() const = 0;
  // Shows the connection in colour index `color` (0 = uncoloured).
  virtual void Colorize(int color) = 0;
};

}  // namespace knotwork
