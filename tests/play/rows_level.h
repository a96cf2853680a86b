#pragma once
// A small stored level for play tests, 2 units between knots:
//
//   y = +2:   2   5   8  11    green (3)
//   y =  0:   1   4   7  10    blue  (2)
//   y = -2:   0   3   6   9    red   (1)
//            x=-3  -1  1   3
//
// Each row is one colour's solution; the knots at both ends of a row are its
// end knots.
#include <vector>

#include "model/knot_list.h"

namespace knotwork::game::testing {

inline KnotLIst Rows() {
  KnotLIst l = KnotLIst::CreatePlane(4, 3, 2);
  auto line = [&](int color, std::vector<int> ids) {
    for (size_t i = 0; i < ids.size(); ++i) {
      l.colors[ids[i]] = color;
      l.direction[ids[i]] = i + 1 < ids.size() ? l.FindConnectionTo(ids[i], ids[i + 1]) : -1;
    }
  };
  line(1, {0, 3, 6, 9});
  line(2, {1, 4, 7, 10});
  line(3, {2, 5, 8, 11});
  return l;
}

}  // namespace knotwork::game::testing
