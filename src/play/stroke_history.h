#pragma once
// Undo and restart for the player's lines. Every stroke (a press on a
// coloured knot and what the drag does until release: a drawn run, lines it
// cuts through, a line taken back to the pressed knot or removed by a press
// on its end) is one step: undo puts the whole board back as it was before
// the stroke -- every line with its knots and connections in order, every
// knot's and connection's colour, and the colourings count -- as many times
// as there were strokes. Restart clears every line and is itself a step, so
// an undo right after it brings the lines back.
//
// A hint draws a line the player has paid for; taking back a stroke from
// before it would take the hint line with it, so a hint starts the history
// afresh instead (nothing before it can be undone, the hint line stays).
//
// Keys on the desktop: Ctrl+Z undoes, R restarts. Nothing is done while the
// input controller is disabled (the puzzle is solved, a break covers it).
#include <optional>
#include <unordered_map>
#include <vector>

#include "core/event.h"
#include "engine/component.h"
#include "engine/handlers.h"

namespace knotwork {

class IConnection;
class IKnot;
class InputController2;
class KnotListInstantiator;

// The board as the player sees it, by knot id and connection number.
struct BoardState {
  std::vector<int> knotColors;
  std::vector<int> connectionColors;
  // Each line once, in the order of its lowest knot id: its knots in
  // drawing order and its connections in line order.
  std::vector<std::vector<int>> lineKnots;
  std::vector<std::vector<int>> lineConnections;
  int colorings = 0;
  bool operator==(const BoardState&) const = default;
};

class StrokeHistory : public engine::ComponentOf<StrokeHistory> {
 public:
  InputController2* input = nullptr;              // designer-set
  KnotListInstantiator* instantiator = nullptr;   // designer-set

  // After every undo, restart and forgetting, and whenever a stroke may have
  // changed what CanUndo / CanRestart answer.
  engine::Handlers<> onChanged;

  // False when there is nothing to take back (or play is off).
  bool Undo();
  bool Restart();
  bool CanUndo() const;
  bool CanRestart() const;
  // Drops every step: what is on the board stays and cannot be undone.
  void Forget();
  // Strokes that undo can take back.
  int Steps() const;

  BoardState Capture() const;
  void Restore(const BoardState& state);

 protected:
  void OnStart() override;
  void EachFrame() override;
  void OnDestroy() override;
  void AfterClone(const engine::CloneMap& map) override;

 private:
  void Seal();
  bool Playing() const;
  void CollectConnections() const;
  int ConnectionNumber(IConnection* c) const;

  std::vector<BoardState> steps_;
  // The board at the start of the latest stroke; a step once the board has
  // moved on from it.
  std::optional<BoardState> pending_;
  mutable std::vector<IConnection*> connections_;
  mutable std::unordered_map<IConnection*, int> numbers_;
  mutable const void* collectedFor_ = nullptr;
  engine::FreshOnCopy<Subscription> starting_, colorized_;
};

}  // namespace knotwork
