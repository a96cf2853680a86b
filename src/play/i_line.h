#pragma once
// A line drawn by the player: the knots in drawing order (the first is where
// drawing began) and the connections between them, in the order added.
#include <memory>
#include <vector>

namespace knotwork {

class IKnot;
class IConnection;

class ILine {
 public:
  virtual ~ILine() = default;
  virtual std::vector<IKnot*>& Knots() = 0;
  virtual std::vector<IConnection*>& Connections() = 0;
  // Cuts the line back from its end until `knot` is the last knot; what is
  // cut off is coloured `color` (end knots keep their colour).
  virtual void RemoveKnotsTil(IKnot* knot, int color) = 0;
  // The same, and then removes `knot` as well.
  virtual void RemoveKnotsTilInclusive(IKnot* knot, int color) = 0;
  // Releases every knot of the line and uncolours it.
  virtual void RemoveAll() = 0;
  // Appends the other line, reversed, to this one.
  virtual void Combine(std::shared_ptr<ILine> line) = 0;
  virtual void AddKnot(IKnot* knot) = 0;
  virtual void AddConnection(IConnection* connection) = 0;
  virtual void Reverse() = 0;
  // At least two knots, and the first and the last are end knots.
  virtual bool Finished() const = 0;
};

}  // namespace knotwork
