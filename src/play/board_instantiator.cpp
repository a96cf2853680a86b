/*
 * Builds a grid board of knots and connections in the scene and answers questions about the paths
 * drawn on it. OnStart generates a solved board, reworks it, and has createObjects spawn one knot
 * per cell and one connection per neighbouring pair; with drawall set, the solution's paths are
 * coloured in as well. Knots and connections are kept in flat lists indexed through Cell, so X, Y
 * and Z must be set before any lookup. A connection object sits in a slot of both its knots, so
 * colouring it once counts at both ends.
 */
#include "play/board_instantiator.h"

#include <stdexcept>
#include <string>

#include "core/log.h"
#include "engine/rendering.h"
#include "engine/scene.h"
#include "play/color_controller.h"
#include "play/connection_behaviour.h"
#include "play/knot_behaviour.h"

namespace knotwork {

namespace {
// The colour number is the index into the controller's list, and 0 is the entry for knots and
// connections without a path.
const engine::MaterialRef& MaterialOf(const ColorController* cc, int color) {
  if (!cc) throw std::logic_error("BoardInstantiator needs a colour controller");
  return cc->colors.at(static_cast<size_t>(color));
}

void ShowMaterial(engine::SceneObject* obj, const engine::MaterialRef& m) {
  if (auto* r = obj->GetComponent<engine::MeshRenderer>()) r->SetMaterial(m);
  if (auto* lr = obj->GetComponent<engine::LineRenderer>()) lr->material = m;
}
}  // namespace

void BoardInstantiator::OnStart() {
  solutionBoard = BoardCreator::CreateBoard(x, y, z, colors);
  for (int i = 0; i < complexIterations; ++i) BoardCreator::MakeComplex(solutionBoard, minLength, minDistanceBetweenEnds);
  createObjects();
  if (drawall) ColorizeConnections();
}

// On a 3x4x5 board, cell (1, 2, 3) gives (1 * 4 + 2) * 5 + 3 = 33. The range check matters because
// (0, 0, 5) would otherwise give 5, the valid index of cell (0, 1, 0).
size_t BoardInstantiator::Cell(int px, int py, int pz) const {
  if (px < 0 || py < 0 || pz < 0 || px >= X || py >= Y || pz >= Z) throw std::out_of_range("grid cell outside the board");
  return (static_cast<size_t>(px) * static_cast<size_t>(Y) + static_cast<size_t>(py)) * static_cast<size_t>(Z) +
         static_cast<size_t>(pz);
}

engine::SceneObject* BoardInstantiator::Point(int px, int py, int pz) const { return points.at(Cell(px, py, pz)); }

// Each cell owns three consecutive entries, for its connections towards higher x, y and z: cell 33
// with axis 1 is entry 100. The result is null where the board ends in that direction.
engine::SceneObject* BoardInstantiator::Line(int px, int py, int pz, int axis) const {
  if (axis < 0 || axis > 2) throw std::out_of_range("axis");
  return lines.at(Cell(px, py, pz) * 3 + static_cast<size_t>(axis));
}

void BoardInstantiator::createObjects() {
  if (!pointPrefab || !linePrefab) throw std::logic_error("BoardInstantiator needs pointPrefab and linePrefab");
  X = solutionBoard.colors.GetLength(0);
  Y = solutionBoard.colors.GetLength(1);
  Z = solutionBoard.colors.GetLength(2);
  const size_t n = static_cast<size_t>(X) * static_cast<size_t>(Y) * static_cast<size_t>(Z);
  points.assign(n, nullptr);
  lines.assign(n * 3, nullptr);
  engine::Scene& scene = GetScene();

  // Spaces cells 10 units apart and centres the board on the origin: with X = 4 the x positions
  // are -15, -5, 5 and 15.
  auto placeOf = [&](int i, int j, int k) {
    return Vector3(static_cast<float>(10 * i - 5 * (X - 1)), static_cast<float>(10 * j - 5 * (Y - 1)),
                   static_cast<float>(10 * k - 5 * (Z - 1)));
  };

  for (int i = 0; i < X; ++i)
    for (int j = 0; j < Y; ++j)
      for (int k = 0; k < Z; ++k) {
        engine::SceneObject* p = scene.Instantiate(*pointPrefab, placeOf(i, j, k), Quaternion(1, 0, 0, 0));
        points[Cell(i, j, k)] = p;
        ShowMaterial(p, MaterialOf(colorController, 0));
        auto* kb = p->GetComponent<KnotBehaviour>();
        if (!kb) throw std::logic_error("the grid board's knot template needs a KnotBehaviour");
        kb->cc = colorController;
        const bool isEnd = BoardCreator::IsEnd(solutionBoard, i, j, k);
        // End knots show their colour from the start; inner knots do so only when the whole
        // solution is drawn.
        if (isEnd || drawall) {
          const int c = solutionBoard.colors.at(i, j, k);
          kb->Colorize(c);
          ShowMaterial(p, MaterialOf(colorController, c));
        }
        if (isEnd) p->transform.SetLocalScale(Vector3(2, 2, 2));
        kb->end = isEnd;
        kb->position = Vector3Int(i, j, k);
      }

  // Slots per axis: the cell's slot and the neighbour's (the direction codes).
  static constexpr int kSlotHere[3] = {1, 5, 4};
  static constexpr int kSlotThere[3] = {3, 6, 2};
  // Needs its own pass: a connection links to the higher neighbour's knot, which would not exist
  // yet while the knots are being made.
  for (int i = 0; i < X; ++i)
    for (int j = 0; j < Y; ++j)
      for (int k = 0; k < Z; ++k)
        for (int axis = 0; axis < 3; ++axis) {
          const Vector3Int step = axis == 0 ? Vector3Int(1, 0, 0) : axis == 1 ? Vector3Int(0, 1, 0) : Vector3Int(0, 0, 1);
          const Vector3Int nb = Vector3Int(i, j, k) + step;
          // Looking only towards higher coordinates makes each pair once; a 2x2x2 board gets 12
          // connections.
          if (nb.x >= X || nb.y >= Y || nb.z >= Z) continue;
          engine::SceneObject* l = scene.Instantiate(*linePrefab, placeOf(i, j, k), Quaternion(1, 0, 0, 0));
          lines[Cell(i, j, k) * 3 + static_cast<size_t>(axis)] = l;
          ShowMaterial(l, MaterialOf(colorController, 0));
          auto* cb = l->GetComponent<ConnectionBehaviour>();
          if (!cb) throw std::logic_error("the grid board's connection template needs a ConnectionBehaviour");
          // The length of 10 must match the cell spacing in placeOf.
          cb->InitializeConnection(Vector3(0), Vector3(step) * 10.0f);
          engine::SceneObject* here = points[Cell(i, j, k)];
          engine::SceneObject* there = points[Cell(nb.x, nb.y, nb.z)];
          auto* a = here->GetComponent<KnotBehaviour>();
          auto* b = there->GetComponent<KnotBehaviour>();
          a->ConnectionSlots()[kSlotHere[axis]] = l;
          b->ConnectionSlots()[kSlotThere[axis]] = l;
          a->connectedDots.push_back(there);
          b->connectedDots.push_back(here);
          cb->knot1 = a;
          cb->knot2 = b;
          cb->cc = colorController;
          cb->Colorize(0);
          if (axis == 0) Log::Info(std::to_string(a->ConnectionSlots().size()));
        }
}

void BoardInstantiator::ColorizeConnections() {
  for (int i = 0; i < X; ++i)
    for (int j = 0; j < Y; ++j)
      for (int k = 0; k < Z; ++k) {
        // Codes 1, 5 and 4 point to higher x, y and z, and 3, 6 and 2 to lower. A connection
        // belongs to its lower cell, so code 3 at (2, 0, 0) looks up Line(1, 0, 0, 0).
        const int code = solutionBoard.directions.at(i, j, k);
        if (code == 0) continue;
        engine::SceneObject* l = nullptr;
        switch (code) {
          case 1: l = Line(i, j, k, 0); break;
          case 3: l = Line(i - 1, j, k, 0); break;
          case 5: l = Line(i, j, k, 1); break;
          case 6: l = Line(i, j - 1, k, 1); break;
          case 4: l = Line(i, j, k, 2); break;
          case 2: l = Line(i, j, k - 1, 2); break;
          default: throw std::runtime_error("direction code outside 1 to 6");
        }
        if (!l) continue;
        const int c = solutionBoard.colors.at(i, j, k);
        auto* cb = l->GetComponent<ConnectionBehaviour>();
        cb->Colorize(MaterialOf(colorController, c));
        cb->Colorize(c);
      }
}

// Meant for after the paths are coloured, as nothing in this class switches a connection back on.
// The lists and slots keep their pointers.
void BoardInstantiator::DisableUnusedConnections() {
  for (engine::SceneObject* l : lines)
    if (l)
      if (auto* cb = l->GetComponent<ConnectionBehaviour>(); cb && cb->Color() == 0) l->SetActive(false);
}

int BoardInstantiator::CountColoredConnections(int px, int py, int pz) const {
  const auto* kb = Point(px, py, pz)->GetComponent<KnotBehaviour>();
  int count = 0;
  for (engine::SceneObject* l : kb->ConnectionSlots())
    if (l)
      if (auto* cb = l->GetComponent<ConnectionBehaviour>(); cb && cb->Color() != 0) ++count;
  return count;
}

// An end knot can start a path only while no coloured connection touches it. An inner knot must
// have exactly one, which makes it the loose end of a path.
bool BoardInstantiator::CanDrawFromThisPosition(int px, int py, int pz) const {
  const int count = CountColoredConnections(px, py, pz);
  Log::Info(std::to_string(count));
  const auto* kb = Point(px, py, pz)->GetComponent<KnotBehaviour>();
  return kb->end ? count == 0 : count == 1;
}

// Every knot must be coloured and every path closed: along a path of three knots the counts are 1,
// 2, 1. The first knot that fails ends the search.
bool BoardInstantiator::IsFinished() const {
  for (int i = 0; i < X; ++i)
    for (int j = 0; j < Y; ++j)
      for (int k = 0; k < Z; ++k) {
        const auto* kb = Point(i, j, k)->GetComponent<KnotBehaviour>();
        if (kb->color == 0) return false;
        if (CountColoredConnections(i, j, k) != (kb->end ? 1 : 2)) return false;
      }
  return true;
}

}  // namespace knotwork
