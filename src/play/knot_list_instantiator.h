#pragma once
// Turns the puzzle's knot graph into scene objects: asks its knot list
// source for the graph on start, makes one knot object per knot and one
// connection object per edge through its factories, colours the end knots,
// applies the player's stored scale and connection width and announces the
// finished puzzle. It keeps the graph and the objects for the rest of play
// and answers the two win questions.
//
// World position of knot k: currentOffset + currentScale ⊙ list.knots[k].
#include <memory>
#include <string>
#include <vector>

#include "core/event.h"
#include "core/vector.h"
#include "engine/component.h"
#include "engine/handlers.h"
#include "model/knot_list.h"

namespace knotwork::engine {
class Text;
}

namespace knotwork {

class AbstractConnectionFactory;
class AbstractKnotFactory;
class AbstractKnotListFactory;
class ColorController;
class IKnot;
class IConnection;

class KnotListInstantiator : public engine::ComponentOf<KnotListInstantiator> {
 public:
  ColorController* cc = nullptr;
  // Show every knot and every solution step in its colour (a solution view).
  bool DrawAll = false;
  AbstractConnectionFactory* connectionFactory = nullptr;
  AbstractKnotFactory* knotFactory = nullptr;
  AbstractKnotListFactory* knotListFactory = nullptr;
  // The graph on display.
  std::shared_ptr<KnotLIst> list;
  // Knot objects by knot id.
  std::vector<engine::SceneObject*> knots;
  // lines[i][j]: the connection object of the edge from i to
  // list.connections[i][j] when i is the lower id, else null.
  std::vector<std::vector<engine::SceneObject*>> lines;
  // Every knot and connection object is created under it.
  engine::SceneObject* parent = nullptr;
  // The puzzle is being made elsewhere (off the frame) and comes through
  // ShowKnotList: start asks the source for nothing.
  bool puzzleArrivesLater = false;

  // Shown, with the reason, when the source hands over a level that cannot
  // be played (optional).
  engine::Text* problemText = nullptr;
  // Hidden then: read-outs and controls that mean nothing without a puzzle.
  std::vector<engine::SceneObject*> hideWhenRefused;
  // Why the source's level was refused (empty when it plays).
  std::vector<std::string> problems;

  // Raised after each instantiation with `parent`.
  engine::FreshOnCopy<Event<engine::SceneObject*>> KnotListInstantiated;

  void InstantiateKnotList(std::shared_ptr<KnotLIst> list, Vector3 offset, Vector3 scale);
  // What start does with its source's puzzle: places it at the player's
  // stored scale and connection width.
  void ShowKnotList(std::shared_ptr<KnotLIst> list);
  // The width of every mesh connection (coloured ones are drawn 1.15 wider).
  void UpdateConnectionSize(float size);
  // Re-places every knot and connection for a new uniform scale.
  void UpdateScale(float scale);
  // Destroys every child of `parent` now / at the end of the frame. Both
  // forget the objects and the graph, so nothing reads them once gone.
  void RemoveInstantiatedImmediate();
  void RemoveInstantiatedKnotList();

  // Every colour's start end lies on a finished line (false while there is
  // no puzzle).
  bool AllLinesConnected() const;
  // As AllLinesConnected, and every knot is coloured.
  bool IsFinished() const;

  // The knot component of knot `id` (null when out of range).
  IKnot* Knot(int id) const;
  // World position of knot `id` as placed.
  Vector3 KnotPosition(int id) const;
  Vector3 CurrentScale() const { return currentScale; }
  Vector3 CurrentOffset() const { return currentOffset; }
  Vector3 StoredScale() const { return scale; }

 protected:
  void OnStart() override;

 private:
  void Forget();
  Vector3 scale{1};
  Vector3 currentScale{1};
  Vector3 currentOffset{0};
  std::vector<IKnot*> knotComponents_;
};

// "Average distance" and the number, nothing between them.
std::string AverageDistanceLine(const KnotLIst& list);

}  // namespace knotwork
