/*
 * Runs puzzle attempts until one passes and holds the steps those attempts share. A factory passes
 * RunAttempts a callback that builds, fills, merges and checks one list and returns an Attempt,
 * either holding the list or naming the check that failed. BoxAttempt and PyramidAttempt are two
 * such bodies; both own the list they work on, so a failed one is simply dropped. The attempt
 * count is kept per thread.
 */
#include "generation/factory_support.h"

#include <charconv>
#include <stdexcept>

#include "core/log.h"
#include "generation/colorizer.h"
#include "generation/solution_counter.h"
#include "generation/solver.h"

namespace knotwork::detail {
namespace {
thread_local int lastAttempts = 0;
}

std::shared_ptr<KnotLIst> RunAttempts(const std::string& shape, int maximumAttempts,
                                      const std::function<Attempt()>& attempt) {
  std::map<std::string, int> failures;
  // Reset first, so a limit of 0 or less leaves the count at 0 and goes straight to the throw.
  lastAttempts = 0;
  for (int i = 0; i < maximumAttempts; ++i) {
    ++lastAttempts;
    Attempt a = attempt();
    if (a.list) return std::make_shared<KnotLIst>(std::move(*a.list));
    ++failures[a.failedField];
  }
  std::string why;
  for (const auto& [field, count] : failures)
    why += (why.empty() ? "" : ", ") + field + " failed " + std::to_string(count) + " times";
  const std::string message = shape + ": no puzzle after " + std::to_string(maximumAttempts) + " attempts" +
                              (why.empty() ? "" : " (" + why + ")");
  Log::Error(message);
  throw std::runtime_error(message);
}

int LastAttemptCount() { return lastAttempts; }

bool HasSecondSolution(const KnotLIst& list) {
  // Exactly what Solver::FindNSolutions(2) decides, without its hundreds of
  // millions of steps on the larger shapes. Boards the counter does not
  // cover (never a lattice of ours) go to the step-by-step search.
  const MinimalBoard board = Solver::KnotListToMinimalBoard(list);
  try {
    SolutionCounter counter(board, true, &list);
    // Two solutions already settle the question, so neither search is asked for a third.
    return counter.CountUpTo(2) > 1;
  } catch (const UnsupportedBoard&) {
    Solver solver(board, true);
    return solver.FindNSolutions(2).size() > 1;
  }
}

std::string FloatText(float value) {
  char buffer[32];
  // A float's shortest form is about 15 characters at most, so 32 hold it and the error code needs
  // no test.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

void LogColouring(const KnotLIst& list, const char* colorsSuffix) {
  const int uncoloured = list.CountColor(0);
  if (colorsSuffix && *colorsSuffix) Log::Info(std::to_string(list.MaxColor()) + colorsSuffix);
  Log::Info(std::to_string(uncoloured));
  Log::Info(std::to_string(list.knots.size()));
  if (uncoloured > 0) Log::Error("not with full color");
}

void LogKnotCount(const KnotLIst& list) { Log::Info(std::to_string(list.knots.size())); }

void LogNewAmountOfColors(const KnotLIst& list) {
  Log::Info("New amount of colors " + std::to_string(list.MaxColor()));
}

// Merges at least once even when the target is already met: 5 colours with a minimum of 5 end at
// 4, if two lines can be joined.
void MergeToTargetMergingFirst(KnotLIst& list, int minimumColors) {
  while (list.RemoveColorByCombine2())
    if (minimumColors >= list.MaxColor()) break;
}

void MergeToTargetTestingFirst(KnotLIst& list, int minimumColors) {
  while (list.MaxColor() > minimumColors)
    if (!list.RemoveColorByCombine2()) break;
}

void MergeAsFarAsPossible(KnotLIst& list) {
  while (list.RemoveColorByCombine2()) {
  }
}

// Uncoloured knots do not fail an attempt here. The colour limit is tested after merging, so a
// high first count can still pass, and before the costlier solution search.
Attempt BoxAttempt(KnotLIst list, bool colorize, int timeoutNumber, int minimumLength, bool combineColors,
                   int minimumColors, int maximumColors, bool OnlyOneSolution) {
  if (colorize) {
    Colorizer(list).Colorize(timeoutNumber, minimumLength);
    LogColouring(list, " colors");
  }
  LogKnotCount(list);
  if (combineColors) MergeToTargetTestingFirst(list, minimumColors);
  if (list.MaxColor() > maximumColors) return Attempt::Fail("maximumColors");
  if (OnlyOneSolution && HasSecondSolution(list)) return Attempt::Fail("OnlyOneSolution");
  LogNewAmountOfColors(list);
  return Attempt::Done(std::move(list));
}

// Unlike BoxAttempt it merges until no join is left, so the result can have fewer colours than
// maxColors, and it can refuse uncoloured knots.
Attempt PyramidAttempt(KnotLIst list, bool colorize, bool combineColors, int maxColors, bool fullColors,
                       bool OnlyOneSolution) {
  if (colorize) Colorizer(list).Colorize(10000, 3);
  const int uncoloured = list.CountColor(0);
  LogKnotCount(list);
  Log::Info(std::to_string(uncoloured));
  LogKnotCount(list);
  Log::Info(std::to_string(uncoloured));
  if (uncoloured > 0) Log::Error("not with full color");
  if (combineColors) MergeAsFarAsPossible(list);
  if (fullColors && list.CountColor(0) > 0) return Attempt::Fail("fullColors");
  if (list.MaxColor() > maxColors) return Attempt::Fail("maxColors");
  if (OnlyOneSolution && HasSecondSolution(list)) return Attempt::Fail("OnlyOneSolution");
  return Attempt::Done(std::move(list));
}

}  // namespace knotwork::detail
