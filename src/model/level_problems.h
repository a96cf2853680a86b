#pragma once
// The one check a level passes between decoding and play: everything the
// game, the solver and the tools index without further checks. A level file
// comes from outside (a designer's hand edit, a damaged download), so every
// array length, neighbour id, line step, colour number and position is
// checked here once instead of at every use.
//
// LevelProblems lists what makes the level unplayable, one sentence each,
// at most kMaxLevelProblems of them plus a closing "... and N more". Empty
// means the level can be instantiated, drawn and won: arrays of one length,
// neighbours that exist and list each other back (no self-loops, no
// duplicates), finite positions, colours from 0 to the knot count, line
// steps into the knot's own neighbour list onto its own colour, and every
// colour one line between two end knots.
//
// Knots left uncoloured and unused colour numbers are allowed: a level may
// leave knots uncovered, and the game counts colours by number.
#include <cstddef>
#include <string>
#include <vector>

#include "model/knot_list.h"

namespace knotwork {

inline constexpr std::size_t kMaxLevelProblems = 50;

std::vector<std::string> LevelProblems(const KnotLIst& list);

// The graph alone, for readers that do not need the stored solution (the
// solver, which searches for one): arrays, neighbours, colours, positions
// and line steps that index the knot's own list. A level of end knots only,
// without a solution, passes.
std::vector<std::string> GraphProblems(const KnotLIst& list);

// The sentence the game logs and shows for a refused level: the first
// problem and how many there are.
std::string LevelProblemsSummary(const std::vector<std::string>& problems);

}  // namespace knotwork
