/*
 * Turns a puzzle graph into scene objects and answers questions about the board afterwards. A
 * puzzle is checked, then its knots are made, then one connection object per edge, then stored
 * preferences set the thickness. The vectors knots, knotComponents_ and lines run parallel to the
 * graph's own indices, so knot ids, rows and slots can be used interchangeably between them. A
 * null list means no board: resizing does nothing and the finish tests answer false until a puzzle
 * is instantiated.
 */
#include "play/knot_list_instantiator.h"

#include <charconv>
#include <stdexcept>

#include "core/log.h"
#include "engine/engine.h"
#include "engine/rendering.h"
#include "engine/scene.h"
#include "engine/widgets.h"
#include "model/level_problems.h"
#include "generation/abstract_knot_list_factory.h"
#include "play/abstract_connection_factory.h"
#include "play/abstract_knot_factory.h"
#include "play/color_controller.h"
#include "play/i_connection.h"
#include "play/i_knot.h"
#include "play/i_line.h"
#include "play/mesh_connection.h"
#include "settings/preference_keys.h"

namespace knotwork {

std::string AverageDistanceLine(const KnotLIst& list) {
  char buffer[32];
  const auto r = std::to_chars(buffer, buffer + sizeof buffer, list.CalculateAverageDistanceBetweenEnds());
  return "Average distance" + std::string(buffer, r.ptr);
}

// With puzzleArrivesLater set nothing is built here, and the board appears once ShowKnotList is
// called.
void KnotListInstantiator::OnStart() {
  if (puzzleArrivesLater) return;
  std::shared_ptr<KnotLIst> l = knotListFactory ? knotListFactory->CreateKnotList() : nullptr;
  if (!l) {
    // A scene entered without a puzzle (a level scene opened before any
    // level, or a source with nothing) stays empty rather than failing.
    Log::Error("KnotListInstantiator: the knot list source gave no puzzle; the scene stays empty");
    return;
  }
  ShowKnotList(std::move(l));
}

void KnotListInstantiator::ShowKnotList(std::shared_ptr<KnotLIst> l) {
  if (!l) throw std::invalid_argument("ShowKnotList needs a knot list");
  // A stored level comes from outside; one check here keeps every later
  // step (the knots, the rods, the win test, the hints) from indexing a
  // graph that does not hold together.
  problems = LevelProblems(*l);
  // A refused puzzle returns before list is assigned and before anything is instantiated, so the
  // reason on screen and in the log is its only result.
  if (!problems.empty()) {
    const std::string summary = LevelProblemsSummary(problems);
    Log::Error("KnotListInstantiator: the level cannot be played: " + summary);
    if (problemText) {
      std::string reason = summary;
      // Capitalises only a plain a to z first letter, so a summary starting with a digit or a
      // capital stays as it is.
      if (!reason.empty() && reason[0] >= 'a' && reason[0] <= 'z') reason[0] = static_cast<char>(reason[0] - 'a' + 'A');
      problemText->text = "This level is damaged and cannot be played.\n\n" + reason + ".";
      problemText->Object()->SetActive(true);
    }
    for (engine::SceneObject* o : hideWhenRefused)
      if (o) o->SetActive(false);
    return;
  }
  list = l;
  Log::Info(AverageDistanceLine(*list));
  engine::PreferenceStore& prefs = GetEngine().Preferences();
  // Stored values are clamped to what the options screen offers: a zero,
  // huge or NaN scale or width would leave nothing to play.
  Vector3 s(1, 1, 1);
  if (prefs.HasKey(prefs::kScaleX))
    s = Vector3(prefs::Clamped(prefs.GetFloat(prefs::kScaleX), prefs::kScaleRange, 1.0f),
                prefs::Clamped(prefs.GetFloat(prefs::kScaleY), prefs::kScaleRange, 1.0f),
                prefs::Clamped(prefs.GetFloat(prefs::kScaleZ), prefs::kScaleRange, 1.0f));
  scale = s;
  // The connections must exist before their thickness can be set, since UpdateConnectionSize walks
  // lines.
  InstantiateKnotList(list, Vector3(0), s);
  if (prefs.HasKey(prefs::kConnectionSize)) {
    UpdateConnectionSize(prefs::Clamped(prefs.GetFloat(prefs::kConnectionSize), prefs::kConnectionSizeRange,
                                        prefs::kDefaultConnectionSize));
  } else {
    // Without a stored width the default is written back, so later reads of the preference find
    // the value in use.
    prefs.SetFloat(prefs::kConnectionSize, prefs::kDefaultConnectionSize);
    UpdateConnectionSize(prefs::kDefaultConnectionSize);
  }
}

// Builds knots first and connections second, because a connection needs the components of both its
// ends. Existing objects are not removed here; the vectors are simply reset to the new puzzle's
// size.
void KnotListInstantiator::InstantiateKnotList(std::shared_ptr<KnotLIst> l, Vector3 offset, Vector3 s) {
  if (!l) throw std::invalid_argument("InstantiateKnotList needs a knot list");
  if (!knotFactory || !connectionFactory)
    throw std::logic_error("KnotListInstantiator needs a knot factory and a connection factory");
  list = std::move(l);
  const KnotLIst& g = *list;
  currentScale = s;
  currentOffset = offset;
  Log::Info(AverageDistanceLine(g));

  const size_t n = g.knots.size();
  // Any number of colours can be shown: the table grows to the puzzle's.
  if (cc) cc->EnsureColors(g.MaxColor());
  knots.assign(n, nullptr);
  lines.assign(n, {});
  knotComponents_.assign(n, nullptr);

  for (size_t k = 0; k < n; ++k) {
    const bool e = g.IsEnd(static_cast<int>(k));
    // The scale multiplies the graph position before the offset is added: with offset 0 and scale
    // 2, a knot at (1, 0, 3) lands at (2, 0, 6).
    knots[k] = knotFactory->CreateKnot(offset + s * g.knots[k], e, parent, static_cast<int>(k));
    knotComponents_[k] = knots[k]->GetComponent<IKnot>();
    if (!knotComponents_[k]) throw std::logic_error("the knot factory made an object without an IKnot");
    // Only end knots show their colour at the start of play; DrawAll shows the stored solution on
    // the others too.
    if (e || DrawAll) {
      const int c = g.colors.at(k);
      knotComponents_[k]->Colorize(c);
      if (auto* r = knots[k]->GetComponent<engine::MeshRenderer>()) r->SetMaterial(cc->colors.at(static_cast<size_t>(c)));
    }
  }

  for (size_t i = 0; i < n; ++i) {
    const std::vector<int>& row = g.connections[i];
    lines[i].assign(row.size(), nullptr);
    for (size_t j = 0; j < row.size(); ++j) {
      const int m = row[j];
      // Each edge is listed in both knots' rows but gets one object, kept in the row of the lower
      // id. For an edge between 2 and 5, the slot in lines[2] holds it and the matching slot in
      // lines[5] stays null, so code walking lines has to expect nulls.
      if (static_cast<int>(i) >= m) continue;
      IKnot* a = knotComponents_[i];
      IKnot* b = knotComponents_.at(static_cast<size_t>(m));
      lines[i][j] = connectionFactory->CreateConnection(a, b, offset + s * g.knots[i], offset + s * g.knots[m], parent);
      IConnection* con = lines[i][j]->GetComponent<IConnection>();
      if (!con) throw std::logic_error("the connection factory made an object without an IConnection");
      // Both ends learn of the connection here, in the order edges are met, which can differ from
      // the row order. If knot 3 has the row {5, 1}, edge 1-3 is added while i is 1 and edge 3-5
      // while i is 3, so its neighbours come out as 1, 5.
      a->AddConnection(con, b);
      b->AddConnection(con, a);
    }
  }

  if (DrawAll) {
    for (size_t k = 0; k < n; ++k) {
      // The direction is a slot in the knot's own row, with -1 for a knot that has no onward step.
      const int d = g.direction[k];
      if (d == -1) continue;
      engine::SceneObject* obj = lines[k].at(static_cast<size_t>(d));
      // A null slot means the neighbour has the lower id and holds the object, so the slot is
      // looked up from its side. For knot 5 heading to knot 2, that is the slot in lines[2] that
      // leads back to 5.
      if (!obj) {
        const int m = g.connections[k].at(static_cast<size_t>(d));
        obj = lines.at(static_cast<size_t>(m)).at(
            static_cast<size_t>(g.GetSameConnectionFromOtherKnot(static_cast<int>(k), d)));
      }
      if (obj)
        if (auto* con = obj->GetComponent<IConnection>()) con->Colorize(g.colors[k]);
    }
  }

  // Raised last so that listeners find knots, connections and colours complete; the stored
  // thickness is applied by ShowKnotList only after this.
  KnotListInstantiated.Raise(parent);
}

void KnotListInstantiator::UpdateConnectionSize(float size) {
  if (!list) return;
  for (size_t i = 0; i < lines.size(); ++i)
    for (size_t j = 0; j < lines[i].size(); ++j) {
      engine::SceneObject* obj = lines[i][j];
      if (!obj) continue;
      auto* mc = obj->GetComponent<MeshConnection>();
      if (!mc) throw std::logic_error("UpdateConnectionSize needs mesh connections");
      // Thickness goes on x and z, while y keeps the length the connection already has.
      mc->scale = Vector3(size, obj->transform.LocalScale().y, size);
      mc->SetScale();
    }
}

// Moves the existing objects instead of rebuilding them, so colours and drawn lines survive. The
// scale is uniform and counts from the graph positions, not from the current ones, so repeated
// calls do not add up.
void KnotListInstantiator::UpdateScale(float u) {
  if (!list) return;
  const KnotLIst& g = *list;
  for (size_t i = 0; i < knots.size(); ++i) {
    const Vector3 p = currentOffset + u * g.knots[i];
    knots[i]->transform.SetPosition(p);
    for (size_t j = 0; j < lines[i].size(); ++j) {
      engine::SceneObject* obj = lines[i][j];
      if (!obj) continue;
      const Vector3 q = currentOffset + u * g.knots[static_cast<size_t>(g.connections[i][j])];
      // A connection sits midway between its knots and its y scale is half their distance: knots
      // at x = 2 and x = 6 put it at x = 4 with a y scale of 2. The thickness is read back from x
      // and kept.
      obj->transform.SetPosition(p + (q - p) * 0.5f);
      const float w = obj->transform.LocalScale().x;
      auto* mc = obj->GetComponent<MeshConnection>();
      if (!mc) throw std::logic_error("UpdateScale needs mesh connections");
      mc->scale = Vector3(w, Distance(p, q) * 0.5f, w);
      mc->SetScale();
    }
  }
  currentScale = Vector3(u, u, u);
}

// Drops the pointers and the puzzle together, so no later call reaches objects that are being
// destroyed.
void KnotListInstantiator::Forget() {
  knots.clear();
  lines.clear();
  knotComponents_.clear();
  list.reset();
}

void KnotListInstantiator::RemoveInstantiatedImmediate() {
  if (parent)
    for (engine::SceneObject* child : parent->Children()) GetScene().DestroyImmediate(child);
  Forget();
}

void KnotListInstantiator::RemoveInstantiatedKnotList() {
  // Children() is a snapshot, so every child is scheduled exactly once.
  if (parent)
    for (engine::SceneObject* child : parent->Children()) GetScene().Destroy(child);
  Forget();
}

// Looking at one end of each pair is enough, as the finished state belongs to the line and not to
// the knot. A puzzle without pairs counts as connected.
bool KnotListInstantiator::AllLinesConnected() const {
  if (!list) return false;
  for (const auto& pair : list->GetEndPairs()) {
    IKnot* start = knotComponents_.at(static_cast<size_t>(pair[0]));
    const std::shared_ptr<ILine>& line = start->Line();
    if (!line || !line->Finished()) return false;
  }
  return true;
}

// Finished lines alone do not win: a single knot still at colour 0 keeps the puzzle open.
bool KnotListInstantiator::IsFinished() const {
  if (!list) return false;
  for (IKnot* k : knotComponents_)
    if (k->Color() == 0) return false;
  return AllLinesConnected();
}

// An id outside the board gives null, whereas KnotPosition throws std::out_of_range for it.
IKnot* KnotListInstantiator::Knot(int id) const {
  if (id < 0 || static_cast<size_t>(id) >= knotComponents_.size()) return nullptr;
  return knotComponents_[static_cast<size_t>(id)];
}

Vector3 KnotListInstantiator::KnotPosition(int id) const {
  return knots.at(static_cast<size_t>(id))->transform.Position();
}

}  // namespace knotwork
