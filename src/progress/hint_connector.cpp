#include "progress/hint_connector.h"

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>

#include "core/log.h"
#include "engine/scene.h"
#include "play/i_connection.h"
#include "play/i_knot.h"
#include "play/input_controller2.h"
#include "play/knot_list_instantiator.h"
#include "play/line_behaviour.h"
#include "play/stroke_history.h"

namespace knotwork {

void HintConnector::AfterClone(const engine::CloneMap& map) {
  map.Remap(instantiator);
  map.Remap(ipc);
}

namespace {

IKnot& KnotOf(const KnotListInstantiator& instantiator, int id) {
  IKnot* knot = instantiator.Knot(id);
  if (!knot) throw std::out_of_range("hint: no knot object for knot " + std::to_string(id));
  return *knot;
}

// The colours by their number of knots, most first, in the order the knot
// graph's own sort gives (ascending by count, colours of equal count in
// ascending order, then the whole list reversed) -- but counting only
// coloured knots: the graph's sort refuses a puzzle whose solution leaves
// knots uncovered, and the hint must work on those too.
std::vector<Vector2Int> ColorsByAmount(const KnotLIst& list) {
  std::vector<Vector2Int> amounts(static_cast<size_t>(std::max(0, list.MaxColor())), Vector2Int(0, 0));
  for (int c : list.colors) {
    if (c < 1) continue;
    Vector2Int& entry = amounts[static_cast<size_t>(c - 1)];
    entry.y = c;
    entry.x += 1;
  }
  std::stable_sort(amounts.begin(), amounts.end(), [](const Vector2Int& a, const Vector2Int& b) { return a.x < b.x; });
  std::reverse(amounts.begin(), amounts.end());
  return amounts;
}

// Cuts the line `knot` lies on back from it, the knot included.
void CutAt(IKnot& knot) {
  if (std::shared_ptr<ILine> line = knot.Line()) line->RemoveKnotsTilInclusive(&knot, 0);
}

}  // namespace

bool HintConnector::HasHintLeft() const {
  if (!instantiator || !instantiator->list) return false;
  return hintsUsed >= 0 && hintsUsed < instantiator->list->MaxColor();
}

void HintConnector::Hint() {
  if (!instantiator || !instantiator->list || !ipc) return;
  const KnotLIst& list = *instantiator->list;
  const std::vector<Vector2Int> colors = ColorsByAmount(list);
  if (hintsUsed < 0 || hintsUsed >= static_cast<int>(colors.size())) return;

  const int color = colors[static_cast<size_t>(hintsUsed)].y;
  Log::Info(std::to_string(color));
  std::vector<int> ends = list.GetEnds(color);
  Log::Info(std::to_string(ends.size()));
  if (ends.size() < 2) throw std::out_of_range("hint: colour " + std::to_string(color) + " has no two end knots");
  if (list.direction.at(static_cast<size_t>(ends[0])) == -1) std::swap(ends[0], ends[1]);

  // The player's own lines of this colour go first, whole. They start at one
  // of its end knots; cutting them knot by knot as the hint passes would
  // strip the colour off connections the hint has just laid whenever the
  // player had drawn the line from the other end.
  IKnot& first = KnotOf(*instantiator, ends[0]);
  IKnot& last = KnotOf(*instantiator, ends[1]);
  const std::shared_ptr<ILine> fromFirst = first.Line();
  const std::shared_ptr<ILine> fromLast = last.Line();
  if (fromFirst) fromFirst->RemoveAll();
  if (fromLast && fromLast != fromFirst) fromLast->RemoveAll();

  auto line = std::make_shared<LineBehaviour>();
  int k = ends[0];
  // A solution line visits every knot at most once; more steps than knots
  // means the stored steps run in a circle.
  for (size_t steps = 0; k != ends[1]; ++steps) {
    if (steps > list.knots.size()) throw std::out_of_range("hint: the solution of colour " + std::to_string(color) + " does not reach its end");
    IKnot& K = KnotOf(*instantiator, k);
    CutAt(K);
    const int step = list.direction.at(static_cast<size_t>(k));
    if (step < 0) throw std::out_of_range("hint: the solution of colour " + std::to_string(color) + " stops before its end");
    const int n = list.connections.at(static_cast<size_t>(k)).at(static_cast<size_t>(step));
    IKnot& N = KnotOf(*instantiator, n);
    IConnection* C = K.GetConnectionToKnot(&N);
    if (!C) throw std::out_of_range("hint: no connection object between knots " + std::to_string(k) + " and " + std::to_string(n));
    C->Colorize(color);
    ipc->numberColorized += 1;
    K.Colorize(color);
    K.SetLine(line);
    line->AddKnot(&K);
    line->AddConnection(C);
    k = n;
  }
  ipc->numberColorized -= 1;

  CutAt(last);
  line->AddKnot(&last);
  last.SetLine(line);

  hintsUsed += 1;
  // The strokes before the hint cannot be taken back without the hint line.
  if (auto* history = GetScene().FindObjectOfType<StrokeHistory>()) history->Forget();
  ipc->DispatchKnotColorized();
}

}  // namespace knotwork
