#pragma once
// The scene-side puzzle objects as the play logic sees them: knots,
// connections and lines. They are compared by reference (pointer identity);
// nothing compares them by value.
//
// Lines are plain objects shared by the knots that lie on them
// (std::shared_ptr): a line lives as long as some knot refers to it through
// Line(), and whoever works on a line holds a reference for the duration.
#include <memory>
#include <vector>

namespace knotwork {

class IConnection;
class ILine;

class IKnot {
 public:
  virtual ~IKnot() = default;

  // The knot id in the graph and whether it is an end knot, as given to the
  // factory.
  virtual int Id() const = 0;
  virtual bool End() const = 0;

  // A locked knot ignores Colorize and cannot be selected or drawn onto.
  virtual bool Locked() const = 0;
  virtual void SetLocked(bool locked) = 0;

  // Shows the knot in colour index `color` (0 = uncoloured) and remembers it;
  // does nothing while locked.
  virtual void Colorize(int color) = 0;
  virtual int Color() const = 0;

  // The player line the knot belongs to, or null.
  virtual const std::shared_ptr<ILine>& Line() const = 0;
  virtual void SetLine(std::shared_ptr<ILine> line) = 0;

  // Neighbours and connections in the order AddConnection received them.
  virtual const std::vector<IKnot*>& Neighbours() const = 0;
  virtual const std::vector<IConnection*>& Connections() const = 0;
  // True when one of this knot's connections has `knot` as an end. Asked
  // about itself this is true as soon as the knot has a connection.
  virtual bool IsNeighbour(const IKnot* knot) const = 0;
  // The first connection (in Connections() order) with `knot` as an end;
  // null when none.
  virtual IConnection* GetConnectionToKnot(const IKnot* knot) const = 0;
  virtual void AddConnection(IConnection* con, IKnot* Neighbour) = 0;
};

}  // namespace knotwork
