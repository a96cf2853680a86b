#pragma once
// The line a player draws for one colour: knots in drawing order and the
// connections between them (one fewer than knots). A plain object shared by
// the knots on it; it shows itself only through their colours.
#include <memory>
#include <vector>

#include "play/i_line.h"

namespace knotwork {

class ConnectionBehaviour;

class LineBehaviour : public ILine, public std::enable_shared_from_this<LineBehaviour> {
 public:
  // Set by Combine and the two-argument AddKnot when both outer knots are end
  // knots, cleared by RemoveKnotsTil; Finished() does not read it.
  bool finished = false;

  std::vector<IKnot*>& Knots() override { return knots; }
  std::vector<IConnection*>& Connections() override { return connections; }
  void AddKnot(IKnot* knot) override { knots.push_back(knot); }
  void AddConnection(IConnection* connection) override { connections.push_back(connection); }
  void AddKnot(ConnectionBehaviour* con, IKnot* knot);
  void RemoveKnotsTil(IKnot* knot, int color) override;
  void RemoveKnotsTilInclusive(IKnot* knot, int color) override;
  void RemoveAll() override;
  void Combine(std::shared_ptr<ILine> line) override;
  void Reverse() override;
  bool Finished() const override;
  void RemoveLastKnot() {}

 private:
  bool OuterKnotsAreEnds() const;
  std::vector<IKnot*> knots;
  std::vector<IConnection*> connections;
};

}  // namespace knotwork
