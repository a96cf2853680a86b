#pragma once
// Building blocks of the menu screens, laid out on a canvas of 1080 x 1920
// units: rectangles by anchors, rounded panels, labels and buttons in the
// game's dark look (the play scene's own interface has the same look).
#include <string>

#include "core/vector.h"
#include "engine/color.h"
#include "engine/widgets.h"

namespace knotwork::engine {
class Scene;
class SceneObject;
}  // namespace knotwork::engine

namespace knotwork::game::kit {

inline constexpr engine::Color kCard{0.11f, 0.125f, 0.17f, 1};
inline constexpr engine::Color kButton{0.20f, 0.23f, 0.31f, 1};
inline constexpr engine::Color kButtonHigh{0.28f, 0.33f, 0.45f, 1};
inline constexpr engine::Color kAccent{0.98f, 0.76f, 0.22f, 1};
inline constexpr engine::Color kInk{0.08f, 0.09f, 0.12f, 1};  // text on the accent
inline constexpr engine::Color kText{0.92f, 0.93f, 0.96f, 1};
inline constexpr engine::Color kDim{0.92f, 0.93f, 0.96f, 0.55f};
inline constexpr engine::Color kStarOff{0.32f, 0.35f, 0.43f, 1};
inline constexpr engine::Color kSolved{0.40f, 0.85f, 0.55f, 1};

struct Place {
  Vector2 anchorMin{0.5f, 0.5f};
  Vector2 anchorMax{0.5f, 0.5f};
  Vector2 pivot{0.5f, 0.5f};
  Vector2 size{100, 100};
  Vector2 position{0, 0};
};

inline Place Stretch(float inset = 0) { return {{0, 0}, {1, 1}, {0.5f, 0.5f}, {-2 * inset, -2 * inset}, {0, 0}}; }
// A band across the parent's top: `top` units down, `height` tall, `margin`
// from both sides.
inline Place TopBand(float top, float height, float margin = 0) {
  return {{0, 1}, {1, 1}, {0.5f, 1}, {-2 * margin, height}, {0, -top}};
}
// A cell of a grid hung from the parent's top: `columns` columns sharing its
// width, rows `rowHeight` tall; `size` is added to the cell's width (a
// negative x leaves a gap) and is the height.
inline Place Cell(int column, int row, int columns, float rowHeight, Vector2 size) {
  const float x0 = static_cast<float>(column) / static_cast<float>(columns);
  const float x1 = static_cast<float>(column + 1) / static_cast<float>(columns);
  return {{x0, 1}, {x1, 1}, {0.5f, 0.5f}, {size.x, size.y}, {0, -(static_cast<float>(row) + 0.5f) * rowHeight}};
}

void Apply(engine::RectTransform* rt, const Place& p);
engine::RectTransform* Placed(engine::SceneObject* o, const Place& p);
engine::SceneObject* Panel(engine::Scene& s, const std::string& name, engine::SceneObject* parent, const Place& p,
                           engine::Color color, const char* sprite = "panel");
engine::Text* Label(engine::Scene& s, const std::string& name, engine::SceneObject* parent, const Place& p,
                    const std::string& text, float size, engine::Color color = kText,
                    engine::TextAlignment align = engine::TextAlignment::MiddleCenter);
// A rounded button; `icon` (optional) centred, or at the left of a caption.
engine::Button* TextButton(engine::Scene& s, const std::string& name, engine::SceneObject* parent, const Place& p,
                           const std::string& caption, float textSize, engine::Color color = kButton,
                           engine::Color textColor = kText, const char* icon = nullptr);
engine::Button* IconButton(engine::Scene& s, const std::string& name, engine::SceneObject* parent, const Place& p,
                           const char* icon, engine::Color color = kButton);

}  // namespace knotwork::game::kit
