/*
 * Keeps a line as two parallel lists, knots and connections, growing at the back and cut from the
 * back. Knots hold shared references to their line, so each change here also updates the knots'
 * own reference, and colours are written through the knots and connections. Number 0 uncolours;
 * end knots keep their colour whenever the line lets go of them.
 */
#include "play/line_behaviour.h"

#include <algorithm>
#include <stdexcept>

#include "play/connection_behaviour.h"
#include "play/i_connection.h"
#include "play/i_knot.h"

namespace knotwork {

bool LineBehaviour::OuterKnotsAreEnds() const {
  return !knots.empty() && knots.front()->End() && knots.back()->End();
}

void LineBehaviour::AddKnot(ConnectionBehaviour* con, IKnot* knot) {
  connections.push_back(con);
  knots.push_back(knot);
  if (OuterKnotsAreEnds()) finished = true;
}

// Pops from the back until `knot` is last and stays. With knots A B C D, cutting to B releases D
// and C together with the connections C-D and B-C, and leaves A B with A-B. A knot that is not on
// the line empties the list before the throw.
void LineBehaviour::RemoveKnotsTil(IKnot* knot, int color) {
  // Releasing a knot may drop the last outside reference to this line.
  auto keep = weak_from_this().lock();
  finished = false;
  while (true) {
    if (knots.empty()) throw std::out_of_range("RemoveKnotsTil: the knot is not on the line");
    IKnot* last = knots.back();
    if (last == knot) break;
    last->SetLine(nullptr);
    if (!last->End()) last->Colorize(color);
    knots.pop_back();
    if (connections.empty()) throw std::out_of_range("RemoveKnotsTil: the line ran out of connections");
    connections.back()->Colorize(color);
    connections.pop_back();
  }
}

void LineBehaviour::RemoveKnotsTilInclusive(IKnot* knot, int color) {
  auto keep = weak_from_this().lock();
  RemoveKnotsTil(knot, color);
  IKnot* last = knots.back();
  last->SetLine(nullptr);
  // When `knot` was the first on the line no connection is left, and an end knot here accordingly
  // pops none.
  if (!last->End()) {
    last->Colorize(color);
    if (connections.empty()) throw std::out_of_range("RemoveKnotsTilInclusive: the line ran out of connections");
    connections.back()->Colorize(color);
    connections.pop_back();
  }
  knots.pop_back();
}

// Releases and uncolours everything but leaves both lists filled; the line is meant to be dropped
// afterwards, not drawn on.
void LineBehaviour::RemoveAll() {
  auto keep = weak_from_this().lock();
  for (IKnot* k : knots) {
    k->SetLine(nullptr);
    if (!k->End()) k->Colorize(0);
  }
  for (IConnection* c : connections) c->Colorize(0);
}

// Joins back to back: this line A B and another D C, reversed to C D, give A B C D. No connection
// is added for B-C, so it must already be in one of the two lists to keep connections one fewer
// than knots.
void LineBehaviour::Combine(std::shared_ptr<ILine> line) {
  line->Reverse();
  std::shared_ptr<ILine> self = weak_from_this().lock();
  if (!self) throw std::logic_error("LineBehaviour::Combine: make lines with std::make_shared, knots share them");
  // Copies: the other line's lists stay as they are, and this line may be
  // the other one.
  const std::vector<IKnot*> otherKnots = line->Knots();
  const std::vector<IConnection*> otherConnections = line->Connections();
  for (IKnot* k : otherKnots) {
    knots.push_back(k);
    k->SetLine(self);
  }
  for (IConnection* c : otherConnections) connections.push_back(c);
  if (OuterKnotsAreEnds()) finished = true;
}

void LineBehaviour::Reverse() {
  std::reverse(knots.begin(), knots.end());
  std::reverse(connections.begin(), connections.end());
}

// Computed from the knots on every call. A lone end knot does not count, although it passes
// OuterKnotsAreEnds.
bool LineBehaviour::Finished() const { return knots.size() >= 2 && knots.front()->End() && knots.back()->End(); }

}  // namespace knotwork
