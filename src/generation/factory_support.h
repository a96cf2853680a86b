#pragma once
// What the generating factories share: the repeat-until-the-checks-pass loop
// with its bound, the uniqueness check and the log lines they all write.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "model/knot_list.h"

namespace knotwork::detail {

// One attempt either returns its puzzle or names the designer-set field
// whose check it failed.
struct Attempt {
  std::optional<KnotLIst> list;
  std::string failedField;
  static Attempt Fail(std::string field) { return Attempt{std::nullopt, std::move(field)}; }
  static Attempt Done(KnotLIst l) { return Attempt{std::move(l), {}}; }
};

// Runs attempts until one passes. The generators repeat a failed attempt
// from scratch; unbounded, impossible settings would hang the frame, so
// after `maximumAttempts` an error line names the shape and the fields that
// could not be met, and std::runtime_error carries the same text.
std::shared_ptr<KnotLIst> RunAttempts(const std::string& shape, int maximumAttempts,
                                      const std::function<Attempt()>& attempt);

// The number of attempts the last RunAttempts on this thread made (the
// returned one included); for benchmarks and tools.
int LastAttemptCount();

// True when the solver, restricted to lines that never touch themselves,
// finds a second solution (Solver::FindNSolutions(2) returns two).
bool HasSecondSolution(const KnotLIst& list);

// Shortest text that reads back as the same float.
std::string FloatText(float value);

// The lines after colouring: "<MaxColor><suffix>" (omitted for an empty
// suffix), the uncoloured count, the knot count, and the error "not with full
// color" when a knot is uncoloured.
void LogColouring(const KnotLIst& list, const char* colorsSuffix);
void LogKnotCount(const KnotLIst& list);
void LogNewAmountOfColors(const KnotLIst& list);

// The merge loops: merging first until the target is reached, testing first,
// and as far as possible.
void MergeToTargetMergingFirst(KnotLIst& list, int minimumColors);
void MergeToTargetTestingFirst(KnotLIst& list, int minimumColors);
void MergeAsFarAsPossible(KnotLIst& list);

}  // namespace knotwork::detail

namespace knotwork::detail {

// The recipe the cube, cuboid and torus share once their lattice is built.
Attempt BoxAttempt(KnotLIst list, bool colorize, int timeoutNumber, int minimumLength, bool combineColors,
                   int minimumColors, int maximumColors, bool OnlyOneSolution);
// The recipe of the pyramid and the octahedron.
Attempt PyramidAttempt(KnotLIst list, bool colorize, bool combineColors, int maxColors, bool fullColors,
                       bool OnlyOneSolution);

}  // namespace knotwork::detail
