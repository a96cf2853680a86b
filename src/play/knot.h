#pragma once
// Plain records of a knot graph as objects (a knot with its connections, a
// connection between two knots, a colour). Kept for tools; play uses the
// components instead.
#include <vector>

namespace knotwork {

class KnotConnection;

class Knot {
 public:
  const std::vector<KnotConnection*>& Connections() const { return connections; }

 private:
  std::vector<KnotConnection*> connections;
};

class KnotConnection {
 private:
  Knot* knot1 = nullptr;
  Knot* knot2 = nullptr;
};

class KnotColor {
 private:
  int color = 0;
};

}  // namespace knotwork
