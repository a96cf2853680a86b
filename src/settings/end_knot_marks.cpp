#include "settings/end_knot_marks.h"

#include <algorithm>
#include <array>
#include <map>
#include <string>

#include "engine/camera.h"
#include "engine/scene.h"
#include "engine/scene_object.h"
#include "play/color_controller.h"
#include "play/knot_behaviour.h"
#include "play/knot_list_instantiator.h"

namespace knotwork {

namespace {

// Segments a..g of a seven-segment figure, as rectangles in a cell 0.56
// wide and 1 high centred on the origin: (x0, y0, x1, y1).
constexpr float kW = 0.56f, kT = 0.14f;
constexpr std::array<std::array<float, 4>, 7> kSegments{{
    {-kW / 2, 0.5f - kT, kW / 2, 0.5f},          // a top
    {kW / 2 - kT, 0.0f, kW / 2, 0.5f},           // b top right
    {kW / 2 - kT, -0.5f, kW / 2, 0.0f},          // c bottom right
    {-kW / 2, -0.5f, kW / 2, -0.5f + kT},        // d bottom
    {-kW / 2, -0.5f, -kW / 2 + kT, 0.0f},        // e bottom left
    {-kW / 2, 0.0f, -kW / 2 + kT, 0.5f},         // f top left
    {-kW / 2, -kT / 2, kW / 2, kT / 2},          // g middle
}};
// Which segments each figure lights, a = bit 0.
constexpr std::array<int, 10> kFigures{0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};

}  // namespace

engine::MeshRef NumberMesh(int n) {
  static std::map<int, engine::MeshRef> made;
  engine::MeshRef& mesh = made[n];
  if (mesh) return mesh;
  const std::string digits = std::to_string(n < 0 ? -n : n);
  const float gap = 0.16f;
  const float width = static_cast<float>(digits.size()) * kW + static_cast<float>(digits.size() - 1) * gap;
  std::vector<Vector3> v;
  std::vector<int> t;
  for (size_t d = 0; d < digits.size(); ++d) {
    float cx = -width / 2 + kW / 2 + static_cast<float>(d) * (kW + gap);
    // A lone 1 lights only its right side: centre that stroke instead.
    if (digits.size() == 1 && digits[d] == '1') cx -= kW / 2 - kT / 2;
    const int bits = kFigures[static_cast<size_t>(digits[d] - '0')];
    for (size_t s = 0; s < kSegments.size(); ++s) {
      if (!(bits & (1 << s))) continue;
      const auto& r = kSegments[s];
      const int base = static_cast<int>(v.size());
      v.push_back({cx + r[0], r[1], 0});
      v.push_back({cx + r[0], r[3], 0});
      v.push_back({cx + r[2], r[3], 0});
      v.push_back({cx + r[2], r[1], 0});
      // Both windings: the figure reads from either side.
      for (int i : {0, 1, 2, 0, 2, 3, 0, 2, 1, 0, 3, 2}) t.push_back(base + i);
    }
  }
  mesh = std::make_shared<MeshData>();
  mesh->SetVertices(std::move(v));
  mesh->SetTriangles(std::move(t));
  // Flat figures are drawn unlit; the normals only need to exist.
  mesh->SetNormals(std::vector<Vector3>(mesh->Vertices().size(), Vector3(0, 0, -1)));
  return mesh;
}

void EndKnotMarks::Build() {
  Clear();
  builtFor_ = instantiator ? instantiator->list.get() : nullptr;
  if (!instantiator || !instantiator->list) return;
  for (size_t id = 0; id < instantiator->knots.size(); ++id) {
    engine::SceneObject* knotObject = instantiator->knots[id];
    auto* knot = knotObject ? knotObject->GetComponent<KnotBehaviour>() : nullptr;
    if (!knot || !knot->end || knot->color <= 0) continue;
    // Under this object, not the knot: the instantiator may destroy its
    // knots at once, and the marks must not go with them unseen.
    engine::SceneObject* mark = GetScene().CreateObject("Mark " + std::to_string(knot->color), Object());
    mark->AddComponent<engine::MeshHolder>()->SetMesh(NumberMesh(knot->color));
    auto* renderer = mark->AddComponent<engine::MeshRenderer>();
    engine::Color c{0.5f, 0.5f, 0.5f, 1};
    if (knot->cc && knot->color < static_cast<int>(knot->cc->colors.size()))
      c = knot->cc->colors[static_cast<size_t>(knot->color)]->color;
    const float luminance = 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b;
    renderer->SetMaterial(luminance > 0.45f ? darkInk : lightInk);
    marks_.push_back(mark);
    knots_.push_back(static_cast<int>(id));
  }
}

void EndKnotMarks::Clear() {
  for (engine::SceneObject* m : marks_)
    if (m) engine::Destroy(m);
  marks_.clear();
  knots_.clear();
  builtFor_ = nullptr;
}

void EndKnotMarks::EachFrame() {
  const void* shown = instantiator ? instantiator->list.get() : nullptr;
  if (shown != builtFor_ || (shown && marks_.empty() && !instantiator->knots.empty())) Build();
  if (!camera) return;
  const Vector3 eye = camera->GetTransform().Position();
  for (size_t i = 0; i < marks_.size(); ++i) {
    const size_t id = static_cast<size_t>(knots_[i]);
    engine::SceneObject* knot = id < instantiator->knots.size() ? instantiator->knots[id] : nullptr;
    if (!knot) continue;
    const Vector3 centre = knot->transform.Position();
    const Vector3 s = knot->transform.LossyScale();
    const float radius = 0.5f * std::max({s.x, s.y, s.z});
    Vector3 toEye = eye - centre;
    const float d = glm::length(toEye);
    if (d < 1e-4f) continue;
    toEye /= d;
    // Just in front of the knot's surface, facing the camera, a little
    // over half the knot's height.
    engine::Transform& t = marks_[i]->transform;
    t.SetPosition(centre + toEye * (radius * 1.04f));
    t.LookAt(centre - toEye * d, camera->GetTransform().Up());
    t.SetLocalScale(Vector3(2 * radius * 0.55f));
  }
}

void EndKnotMarks::WhenDisabled() { Clear(); }

void EndKnotMarks::AfterClone(const engine::CloneMap& map) {
  map.Remap(instantiator);
  map.Remap(camera);
}

}  // namespace knotwork
