#pragma once
// The uniqueness solver: a depth-first search that routes the colours one
// after the other, one step per call, pruning steps that would wall a knot in
// and asking pluggable rules whether a step is allowed. Generators ask it for
// at most two solutions and throw a puzzle away when it finds two.
#include <functional>
#include <memory>
#include <vector>

#include "core/vector.h"
#include "generation/flat_graph.h"
#include "model/knot_list.h"

namespace knotwork {

// The puzzle as the solver sees it: positions, the two end knots of every
// colour (x = where the search starts the line, y = the end it must reach)
// and the adjacency lists.
struct MinimalBoard {
  std::vector<Vector3> points;
  std::vector<Vector2Int> colorPoints;
  std::vector<std::vector<int>> connections;
};

// One step of a line: from previousKnot along its adjacency entry `connection`.
struct Move {
  int previousKnot = 0;
  int color = 0;
  int connection = 0;
};

class IRule {
 public:
  virtual ~IRule() = default;
  // May the current colour's line step from currentKnot onto the uncoloured nextKnot?
  virtual bool IsOk(int nextKnot, int currentKnot) = 0;
};

// Lines may not touch themselves, and a line that has come next to its target
// end must step onto it. The rule remembers the knot next to the end between
// calls, so what it allows depends on the order it is asked in.
class OnlyStraigthLines final : public IRule {
 public:
  KnotLIst* list;
  const MinimalBoard* board;
  bool nearEnd = false;
  int nearEndKnot = -1;

  OnlyStraigthLines(KnotLIst* list, const MinimalBoard* board);
  bool IsOk(int nextKnot, int currentKnot) override;

 private:
  detail::FlatGraph graph_;
};

class Solver {
 public:
  std::vector<std::unique_ptr<IRule>> rules;
  MinimalBoard board;
  KnotLIst list;
  int color = 1;
  int currentknot = 0;
  int currentConnection = 0;
  // Free neighbours per knot, plus 1 for an end knot; a knot a line has
  // entered carries an extra 10, so it never blocks.
  std::vector<int> freeConnections;

  // Needs every used colour's line drawn from its start end to its finish
  // end; throws std::invalid_argument naming the colour otherwise.
  static MinimalBoard KnotListToMinimalBoard(const KnotLIst& list);
  static KnotLIst BoardToList(const MinimalBoard& board);

  // Throws std::out_of_range for a board without colours.
  Solver(MinimalBoard board, bool OnlyShortest);
  Solver(const Solver&) = delete;
  Solver& operator=(const Solver&) = delete;

  // Stops after n solutions, or after maxSteps steps when that is set: then
  // gaveUp is true and the list holds what was found so far.
  std::vector<KnotLIst> FindNSolutions(int n);
  long long maxSteps = 0;  // 0: search until exhausted
  long long stepsTaken = 0;
  bool gaveUp = false;
  std::vector<KnotLIst> Solve();
  std::vector<KnotLIst> Solve(const std::function<void(int, int)>& action);
  // The working list after one search step, or nullptr once the search is exhausted.
  const KnotLIst* SolveStep();
  bool IsFinished() const { return color >= ColorCount() + 1; }

  Move GetMove(int knot, int color, int connection);
  void ReturnMove(const Move& move);
  void CreateFreeConnections();
  void UpdateFreeConnectionsWithNewMove(int knot);
  void UpdateFreeConnectionsWithRemovedMove(int knot);
  bool CheckFreeConnections(int knot) const;

  // After a solution: reopen the last colour past its final step, so the
  // search goes on (what FindNSolutions does after recording a solution).
  void ResumePastSolution();

  int ColorCount() const { return static_cast<int>(board.colorPoints.size()); }
  // The steps made so far for colour c (1-based), oldest first.
  std::vector<Move> MovesOf(int c) const;

 private:
  // Colours are routed in order and only the newest colours are ever
  // unwound, so the per-colour move stacks are segments of one stack:
  // colour c owns moves_[moveStart_[c] ..], up to the next colour's start.
  void PushMove(int knot, int c, int connection);
  Move PopMove();
  int MovesOfCurrent(int c) const { return static_cast<int>(moves_.size()) - moveStart_[c]; }

  detail::FlatGraph graph_;
  std::vector<Move> moves_;
  std::vector<int> moveStart_;
  std::vector<int> target_;  // per colour (1-based): the end to reach
  std::vector<int> start_;   // per colour (1-based): where its line starts
};

}  // namespace knotwork
