/*
 * Searches for ways to join each colour's two end knots by a line through uncoloured neighbouring
 * knots, using depth-first backtracking without recursion. The constructor checks the board and
 * opens the first colour; after that SolveStep extends the current line, closes it and opens the
 * next colour, or undoes a step. Knot colours, free-connection counters and the move stack
 * describe one position and must change together. FindNSolutions and both Solve methods loop over
 * SolveStep, copy the list when the last colour closes, and call ResumePastSolution before
 * stepping again.
 */
#include "generation/solver.h"

#include <array>
#include <stdexcept>
#include <string>

namespace knotwork {

// --- Boards ------------------------------------------------------------------

MinimalBoard Solver::KnotListToMinimalBoard(const KnotLIst& list) {
  // One slot per colour number: a number past the knot count cannot belong
  // to a real puzzle and would size the table by itself.
  if (list.MaxColor() > static_cast<int>(list.knots.size()))
    throw std::invalid_argument("colour " + std::to_string(list.MaxColor()) + " in a puzzle of " +
                                std::to_string(list.knots.size()) + " knots");
  MinimalBoard board;
  board.points = list.knots;
  board.connections = list.connections;
  board.colorPoints.assign(list.MaxColor(), Vector2Int(0, 0));
  // A pair is only meaningful when its colour's line runs from one start end
  // to one finish end. Otherwise the missing slot would read as knot 0 and
  // the search would join the wrong knots (or none) and still report a
  // count, so such a list is refused with the colour at fault.
  std::vector<std::array<int, 2>> ends(list.MaxColor() + 1, {0, 0});
  std::vector<char> used(list.MaxColor() + 1, 0);
  for (int c : list.colors)
    if (c > 0) used[c] = 1;
  // Direction -1 marks a finish end and any other value a start end, so a proper colour reaches
  // {1, 1}. A lone knot with no outgoing step gives {0, 1} and is refused below.
  for (int e : list.GetEnds()) ++ends.at(list.colors.at(e))[list.direction.at(e) == -1 ? 1 : 0];
  for (int c = 1; c <= list.MaxColor(); ++c) {
    const auto [starts, finishes] = ends[c];
    if (!used[c]) continue;  // an unused colour number keeps (0, 0)
    if (starts != 1 || finishes != 1)
      throw std::invalid_argument("colour " + std::to_string(c) + " has " + std::to_string(starts) +
                                  " start end(s) and " + std::to_string(finishes) +
                                  " finish end(s); its line must run from one start end to one finish end");
  }
  for (const auto& pair : list.GetEndPairs())
    board.colorPoints.at(list.colors.at(pair[0]) - 1) = Vector2Int(pair[0], pair[1]);
  return board;
}

// Only end knots are coloured: entry 0 of colorPoints becomes colour 1, which leaves 0 to mean
// uncoloured.
KnotLIst Solver::BoardToList(const MinimalBoard& board) {
  KnotLIst list;
  list.knots = board.points;
  list.connections = board.connections;
  list.colors.assign(board.points.size(), 0);
  list.direction.assign(board.points.size(), -1);
  for (size_t i = 0; i < board.colorPoints.size(); ++i) {
    list.colors.at(board.colorPoints[i].x) = static_cast<int>(i) + 1;
    list.colors.at(board.colorPoints[i].y) = static_cast<int>(i) + 1;
  }
  return list;
}

// --- Construction ------------------------------------------------------------

Solver::Solver(MinimalBoard b, bool OnlyShortest) : board(std::move(b)) {
  const size_t n = board.points.size();
  // A board read from a file may be damaged: the search indexes by knot id
  // without checks, so every id is checked once here.
  if (board.connections.size() != n)
    throw std::out_of_range("Solver: the board has " + std::to_string(n) + " knots but " +
                            std::to_string(board.connections.size()) + " adjacency lists");
  for (const auto& row : board.connections)
    for (int m : row)
      if (m < 0 || static_cast<size_t>(m) >= n)
        throw std::out_of_range("Solver: neighbour " + std::to_string(m) + " is not a knot");
  // BoardToList uses checked access, so an end knot id outside the board throws here, before the
  // unchecked search can use it. CreateFreeConnections needs this list as well, to tell end knots
  // apart.
  list = BoardToList(board);
  if (board.colorPoints.empty()) throw std::out_of_range("Solver: the board has no colours");
  graph_.Build(board.connections);
  const int colours = ColorCount();
  // Colours count from 1 and color reaches ColorCount() + 1 when all are routed, so 3 colours need
  // indexes 0 to 4, which is 5 slots.
  target_.assign(colours + 2, -1);
  start_.assign(colours + 2, -1);
  for (int c = 1; c <= colours; ++c) {
    start_[c] = board.colorPoints[c - 1].x;
    target_[c] = board.colorPoints[c - 1].y;
  }
  moveStart_.assign(colours + 2, 0);
  // Every recorded step enters an uncoloured knot or a colour's target end.
  moves_.reserve(n + colours + 1);
  color = 1;
  currentknot = board.colorPoints[0].x;
  currentConnection = 0;
  if (OnlyShortest) rules.push_back(std::make_unique<OnlyStraigthLines>(&list, &board));
  CreateFreeConnections();
}

// --- Free-connection counter ------------------------------------------------

void Solver::CreateFreeConnections() {
  const int n = graph_.Size();
  freeConnections.assign(n, 0);
  // An end knot needs only one link to its line, and the extra 1 stands in for the second. With
  // degree 3, an uncoloured knot starts at 3 and an end at 4.
  for (int k = 0; k < n; ++k) freeConnections[k] = graph_.Degree(k) + (list.colors[k] != 0 ? 1 : 0);
}

// Entering an uncoloured knot of degree 4 lifts its count from 4 to 14; with all four neighbours
// entered it is still 10, well above the limit in CheckFreeConnections.
// UpdateFreeConnectionsWithRemovedMove must mirror this exactly, or the counts drift during
// backtracking.
void Solver::UpdateFreeConnectionsWithNewMove(int knot) {
  int* free = freeConnections.data();
  free[knot] += 10;
  const int* nb = graph_.neighbours.data();
  for (int e = graph_.offsets[knot], end = graph_.offsets[knot + 1]; e < end; ++e) --free[nb[e]];
}

void Solver::UpdateFreeConnectionsWithRemovedMove(int knot) {
  int* free = freeConnections.data();
  free[knot] -= 10;
  const int* nb = graph_.neighbours.data();
  for (int e = graph_.offsets[knot], end = graph_.offsets[knot + 1]; e < end; ++e) ++free[nb[e]];
}

// Asked before the line enters the knot, which will take one from each neighbour. A neighbour at 2
// drops to 1 and can still be left again after being entered from here; one at 1 would drop to 0
// and become a dead end.
bool Solver::CheckFreeConnections(int knot) const {
  const int* free = freeConnections.data();
  const int* nb = graph_.neighbours.data();
  for (int e = graph_.offsets[knot], end = graph_.offsets[knot + 1]; e < end; ++e)
    if (free[nb[e]] < 2) return false;
  return true;
}

// --- Moves -------------------------------------------------------------------

Move Solver::GetMove(int knot, int c, int connection) {
  // Building a move also updates the counters for the knot it enters, so each GetMove needs one
  // matching ReturnMove.
  UpdateFreeConnectionsWithNewMove(graph_.neighbours[graph_.offsets[knot] + connection]);
  return Move{knot, c, connection};
}

void Solver::ReturnMove(const Move& move) {
  UpdateFreeConnectionsWithRemovedMove(graph_.neighbours[graph_.offsets[move.previousKnot] + move.connection]);
}

void Solver::PushMove(int knot, int c, int connection) { moves_.push_back(GetMove(knot, c, connection)); }

Move Solver::PopMove() {
  const Move m = moves_.back();
  moves_.pop_back();
  return m;
}

// Colours past the current one may hold a moveStart_ value from an abandoned branch, so they give
// an empty result. The current colour's segment runs to the top of the stack.
std::vector<Move> Solver::MovesOf(int c) const {
  if (c < 1 || c > color || c > ColorCount()) return {};
  const size_t begin = moveStart_[c];
  const size_t end = c < color ? moveStart_[c + 1] : moves_.size();
  return {moves_.begin() + begin, moves_.begin() + end};
}

// --- Search ------------------------------------------------------------------

const KnotLIst* Solver::SolveStep() {
  const int k = currentknot;
  const int i = currentConnection;
  const int c = color;
  int* colors = list.colors.data();
  const int begin = graph_.offsets[k];
  if (i >= graph_.offsets[k + 1] - begin) {
    // Every neighbour tried: undo the last step of this colour, or reopen
    // the colour before it.
    if (MovesOfCurrent(c) > 0) {
      // This colour has not reached its target yet, so k was entered by the popped step and is not
      // an end knot; its colour can be cleared. Resuming at connection + 1 skips the entry just
      // tried.
      const Move m = PopMove();
      colors[k] = 0;
      currentknot = m.previousKnot;
      currentConnection = m.connection + 1;
      ReturnMove(m);
    } else if (c == 1) {
      return nullptr;
    } else {
      // The popped step is the one that closed the earlier colour. It entered a target end, which
      // the board itself colours, so no colour is cleared here.
      color = c - 1;
      const Move m = PopMove();
      currentknot = m.previousKnot;
      currentConnection = m.connection + 1;
      ReturnMove(m);
    }
    return &list;
  }
  const int t = graph_.neighbours[begin + i];
  if (colors[t] != 0) {
    if (c > ColorCount()) throw std::out_of_range("SolveStep: every colour is routed already");
    // The target is the only coloured knot a line may enter, and neither the counters nor the
    // rules are asked about that step.
    if (t == target_[c]) {
      PushMove(k, c, i);
      list.direction[k] = i;
      color = c + 1;
      // Set even after the last colour, because MovesOf reads it as the end of that colour's
      // segment. In that case currentknot stays on the knot before the target, which
      // ResumePastSolution depends on.
      moveStart_[color] = static_cast<int>(moves_.size());
      if (color <= ColorCount()) {
        currentknot = start_[color];
        currentConnection = 0;
      }
    } else {
      ++currentConnection;
    }
    return &list;
  }
  if (!CheckFreeConnections(t)) {
    ++currentConnection;
    return &list;
  }
  for (const auto& rule : rules) {
    if (!rule->IsOk(t, k)) {
      ++currentConnection;
      return &list;
    }
  }
  PushMove(k, c, i);
  colors[t] = c;
  list.direction[k] = i;
  currentknot = t;
  currentConnection = 0;
  return &list;
}

// Call only while IsFinished() is true. Without it the next SolveStep would meet the same target
// again and throw, as color is past the last colour.
void Solver::ResumePastSolution() {
  color = color - 1;
  currentConnection = currentConnection + 1;
  ReturnMove(PopMove());
}

std::vector<KnotLIst> Solver::FindNSolutions(int n) {
  std::vector<KnotLIst> solutions;
  while (true) {
    // The budget counts only while solutions are still wanted. With n = 2 and maxSteps = 100, a
    // second solution found on step 100 leaves gaveUp false: step 101 runs and the loop then ends.
    // stepsTaken carries over between calls.
    if (maxSteps > 0 && stepsTaken >= maxSteps && static_cast<int>(solutions.size()) < n) {
      gaveUp = true;
      break;
    }
    ++stepsTaken;
    if (SolveStep() == nullptr || static_cast<int>(solutions.size()) >= n) break;
    if (IsFinished()) {
      solutions.push_back(list);  // a deep copy: every array is copied
      ResumePastSolution();
    }
  }
  return solutions;
}

std::vector<KnotLIst> Solver::Solve() {
  std::vector<KnotLIst> solutions;
  while (SolveStep() != nullptr) {
    if (IsFinished()) {
      solutions.push_back(list);
      ResumePastSolution();
    }
  }
  return solutions;
}

std::vector<KnotLIst> Solver::Solve(const std::function<void(int, int)>& action) {
  std::vector<KnotLIst> solutions;
  if (SolveStep() == nullptr) return solutions;
  int reported = 0;
  while (true) {
    if (IsFinished()) {
      solutions.push_back(list);
      ResumePastSolution();
    }
    // Runs after ResumePastSolution, so on a solution the callback sees the reopened last colour
    // and not ColorCount() + 1.
    if (action) action(reported, color);
    ++reported;
    if (SolveStep() == nullptr) break;
  }
  return solutions;
}

// --- The rule ----------------------------------------------------------------

OnlyStraigthLines::OnlyStraigthLines(KnotLIst* l, const MinimalBoard* b)
    : list(l), board(b), graph_(b->connections) {}

// A step passes when exactly one neighbour of nextKnot, leaving out the target end, has the line's
// colour: that one is currentKnot. A second one means the line would touch itself, so the count is
// 2 and the step is refused.
bool OnlyStraigthLines::IsOk(int nextKnot, int currentKnot) {
  const int* colors = list->colors.data();
  const int c = colors[currentKnot];
  const int e = board->colorPoints.at(c - 1).y;
  if (nearEnd) {
    // SolveStep asks only about uncoloured knots and takes the step onto the target without
    // asking, so from the remembered knot this refuses every detour.
    if (currentKnot == nearEndKnot) return nextKnot == e;
    nearEnd = false;
  }
  int count = 0;
  const int* nb = graph_.neighbours.data();
  for (int i = graph_.offsets[nextKnot], end = graph_.offsets[nextKnot + 1]; i < end; ++i) {
    const int y = nb[i];
    if (y == e) {
      nearEndKnot = nextKnot;
      nearEnd = true;
    } else if (colors[y] == c) {
      ++count;
    }
  }
  return count == 1;
}

}  // namespace knotwork
