/*
 * Gives the player undo and restart by keeping snapshots of the whole board. A snapshot is taken
 * as a stroke starts and waits in `pending_`; it joins `steps_` only once the board is found to
 * differ from it, at the next stroke, undo or restart. Snapshots hold knot ids and connection
 * numbers instead of pointers, so they outlive the line objects, and restoring one builds new
 * lines. The numbers come from a list of connections that is collected again when the puzzle
 * changes.
 */
#include "play/stroke_history.h"

#include <memory>

#include "engine/input.h"
#include "play/connection_behaviour.h"
#include "play/i_connection.h"
#include "play/i_knot.h"
#include "play/input_controller2.h"
#include "play/knot_list_instantiator.h"
#include "play/line_behaviour.h"
#include "play/mesh_connection.h"

namespace knotwork {

namespace {
int ColorOf(const IConnection* c) {
  if (const auto* m = dynamic_cast<const MeshConnection*>(c)) return m->Color;
  if (const auto* b = dynamic_cast<const ConnectionBehaviour*>(c)) return b->Color();
  return 0;
}
}  // namespace

void StrokeHistory::AfterClone(const engine::CloneMap& map) {
  map.Remap(input);
  map.Remap(instantiator);
}

void StrokeHistory::OnStart() {
  if (!input) return;
  starting_ = input->onStrokeStarting.Subscribe([this](IKnot*) {
    // Seal must come first: it compares the board with the previous stroke's snapshot, which the
    // next line replaces.
    Seal();
    pending_ = Capture();
  });
  colorized_ = input->onKnotColorized.Subscribe([this] { onChanged.Invoke(); });
}

void StrokeHistory::OnDestroy() {
  starting_.Unsubscribe();
  colorized_.Unsubscribe();
}

void StrokeHistory::EachFrame() {
  const engine::InputSnapshot& in = Input();
  const bool ctrl = in.KeyHeld(engine::Key::LeftControl) || in.KeyHeld(engine::Key::RightControl);
  if (ctrl && in.KeyWentDown(engine::Key::Z)) Undo();
  // Ctrl is excluded, so Ctrl+R does not clear the board.
  if (!ctrl && in.KeyWentDown(engine::Key::R)) Restart();
}

// Doubles as the null check for Undo and Restart, which use `input` and `instantiator` without
// testing them again.
bool StrokeHistory::Playing() const { return input && input->Enabled() && instantiator && instantiator->list; }

void StrokeHistory::CollectConnections() const {
  // The instantiator's knot list is replaced for every new puzzle.
  const void* board = instantiator ? instantiator->list.get() : nullptr;
  // An empty collection is not trusted as a result: it is gathered again on the next call, even
  // for the same puzzle.
  if (board == collectedFor_ && !connections_.empty()) return;
  collectedFor_ = board;
  connections_.clear();
  numbers_.clear();
  if (!instantiator) return;
  for (size_t id = 0; id < instantiator->knots.size(); ++id) {
    const IKnot* k = instantiator->Knot(static_cast<int>(id));
    if (!k) continue;
    // A connection met again from another knot keeps its first number, so a number is also the
    // connection's index in `connections_`.
    for (IConnection* c : k->Connections())
      if (numbers_.emplace(c, static_cast<int>(connections_.size())).second) connections_.push_back(c);
  }
}

int StrokeHistory::ConnectionNumber(IConnection* c) const {
  auto it = numbers_.find(c);
  return it == numbers_.end() ? -1 : it->second;
}

BoardState StrokeHistory::Capture() const {
  BoardState s;
  if (!instantiator) return s;
  CollectConnections();
  const int n = static_cast<int>(instantiator->knots.size());
  std::unordered_map<const ILine*, size_t> lineIndex;
  s.knotColors.assign(static_cast<size_t>(n), 0);
  for (int id = 0; id < n; ++id) {
    IKnot* k = instantiator->Knot(id);
    if (!k) continue;
    s.knotColors[static_cast<size_t>(id)] = k->Color();
    const std::shared_ptr<ILine>& line = k->Line();
    // Knots of one line share the same object, so the line is recorded at its first knot and
    // skipped at the others.
    if (!line || lineIndex.contains(line.get())) continue;
    lineIndex.emplace(line.get(), s.lineKnots.size());
    std::vector<int>& knots = s.lineKnots.emplace_back();
    for (IKnot* on : line->Knots()) knots.push_back(on ? on->Id() : -1);
    std::vector<int>& cons = s.lineConnections.emplace_back();
    for (IConnection* c : line->Connections()) cons.push_back(ConnectionNumber(c));
  }
  s.connectionColors.reserve(connections_.size());
  for (IConnection* c : connections_) s.connectionColors.push_back(ColorOf(c));
  s.colorings = input ? input->numberColorized : 0;
  return s;
}

// Releases and recolours every knot, recolours the connections, then rebuilds the lines in their
// recorded drawing order. The colouring count goes back as well, so an undone stroke no longer
// counts.
void StrokeHistory::Restore(const BoardState& s) {
  if (!instantiator) return;
  CollectConnections();
  const int n = static_cast<int>(instantiator->knots.size());
  // A snapshot whose knot or connection count differs from the board's is ignored, which also
  // keeps the indexing below in range.
  if (s.knotColors.size() != static_cast<size_t>(n) || s.connectionColors.size() != connections_.size()) return;
  for (int id = 0; id < n; ++id) {
    IKnot* k = instantiator->Knot(id);
    if (!k) continue;
    k->SetLine(nullptr);
    k->Colorize(s.knotColors[static_cast<size_t>(id)]);
  }
  for (size_t i = 0; i < connections_.size(); ++i) connections_[i]->Colorize(s.connectionColors[i]);
  for (size_t l = 0; l < s.lineKnots.size(); ++l) {
    auto line = std::make_shared<LineBehaviour>();
    for (int id : s.lineKnots[l]) {
      IKnot* k = instantiator->Knot(id);
      if (!k) continue;
      line->AddKnot(k);
      k->SetLine(line);
    }
    for (int c : s.lineConnections[l])
      if (c >= 0 && static_cast<size_t>(c) < connections_.size()) line->AddConnection(connections_[static_cast<size_t>(c)]);
    // The one-argument AddKnot does not touch the flag, so it is set here from the finished list
    // of knots.
    line->finished = line->Finished();
  }
  if (input) input->numberColorized = s.colorings;
}

// Turns the waiting snapshot into an undo step if the board has changed since. A stroke that
// changed nothing leaves no step, so an undo is not spent on it.
void StrokeHistory::Seal() {
  if (pending_ && *pending_ != Capture()) steps_.push_back(std::move(*pending_));
  pending_.reset();
}

bool StrokeHistory::CanUndo() const {
  if (!Playing()) return false;
  return !steps_.empty() || (pending_ && *pending_ != Capture());
}

bool StrokeHistory::CanRestart() const {
  if (!Playing()) return false;
  const int n = static_cast<int>(instantiator->knots.size());
  for (int id = 0; id < n; ++id)
    if (IKnot* k = instantiator->Knot(id); k && k->Line()) return true;
  return false;
}

// Counts the latest stroke too, although it is still pending: two stored steps and a changed board
// give 3.
int StrokeHistory::Steps() const {
  return static_cast<int>(steps_.size()) + (pending_ && *pending_ != Capture() ? 1 : 0);
}

bool StrokeHistory::Undo() {
  if (!Playing()) return false;
  // An undo in the middle of a stroke ends it first: the knot it was drawing
  // from may be one the undo takes away.
  if (input->Last()) input->ClearSelection();
  // Moves the latest stroke onto the stack so that it is the one undone. With S0 stored, S1
  // pending and the board changed since, S1 is pushed, popped and restored, and S0 remains for the
  // next undo.
  Seal();
  if (steps_.empty()) return false;
  const BoardState before = std::move(steps_.back());
  steps_.pop_back();
  Restore(before);
  input->DispatchKnotColorized();
  onChanged.Invoke();
  return true;
}

bool StrokeHistory::Restart() {
  if (!Playing()) return false;
  if (input->Last()) input->ClearSelection();
  Seal();
  BoardState before = Capture();
  const int n = static_cast<int>(instantiator->knots.size());
  for (int id = 0; id < n; ++id)
    if (IKnot* k = instantiator->Knot(id); k && k->Line()) {
      // Holds its own share of the line while RemoveAll releases it from the knots. Those knots
      // then report no line, so the loop clears each line once.
      const std::shared_ptr<ILine> line = k->Line();
      line->RemoveAll();
    }
  // Nothing drawn stays coloured, whatever a cut may have left behind.
  for (int id = 0; id < n; ++id)
    if (IKnot* k = instantiator->Knot(id); k && !k->End() && k->Color() != 0) k->Colorize(0);
  // `connections_` is current here because the Capture for `before` collected it.
  for (IConnection* c : connections_)
    if (ColorOf(c) != 0) c->Colorize(0);
  // The colourings drawn so far still count toward the rating: a restart
  // takes the lines away, not the work.
  BoardState cleared = Capture();
  // A board with nothing to clear adds no step. Otherwise the whole restart is one step, and a
  // single undo brings every line back.
  if (cleared == before) return false;
  steps_.push_back(std::move(before));
  input->DispatchKnotColorized();
  onChanged.Invoke();
  return true;
}

// Drops the history without touching the board. The pending snapshot goes too, or the next Seal
// could still turn it into a step.
void StrokeHistory::Forget() {
  steps_.clear();
  pending_.reset();
  onChanged.Invoke();
}

}  // namespace knotwork
