/*
 * Assembles menu widgets as scene objects. Panel, Label and the two button builders create an
 * object under the given parent, give it a rectangle from a Place, then add the image, text or
 * button parts. Both button kinds start from a Panel, and TextButton lays its caption with Label.
 * No state is kept between calls.
 */
#include "game/widget_kit.h"

#include <algorithm>

#include "engine/scene.h"
#include "engine/scene_object.h"

namespace knotwork::game::kit {

void Apply(engine::RectTransform* rt, const Place& p) {
  rt->anchorMin = p.anchorMin;
  rt->anchorMax = p.anchorMax;
  rt->pivot = p.pivot;
  rt->sizeDelta = p.size;
  rt->SetAnchoredPosition(p.position);
}

engine::RectTransform* Placed(engine::SceneObject* o, const Place& p) {
  auto* rt = o->AddComponent<engine::RectTransform>();
  Apply(rt, p);
  return rt;
}

engine::SceneObject* Panel(engine::Scene& s, const std::string& name, engine::SceneObject* parent, const Place& p,
                           engine::Color color, const char* sprite) {
  engine::SceneObject* o = s.CreateObject(name, parent);
  Placed(o, p);
  auto* image = o->AddComponent<engine::Image>();
  image->sprite = sprite;
  image->color = color;
  return o;
}

engine::Text* Label(engine::Scene& s, const std::string& name, engine::SceneObject* parent, const Place& p,
                    const std::string& text, float size, engine::Color color, engine::TextAlignment align) {
  engine::SceneObject* o = s.CreateObject(name, parent);
  Placed(o, p);
  auto* t = o->AddComponent<engine::Text>();
  t->text = text;
  t->fontSize = size;
  t->color = color;
  t->alignment = align;
  return t;
}

engine::Button* TextButton(engine::Scene& s, const std::string& name, engine::SceneObject* parent, const Place& p,
                           const std::string& caption, float textSize, engine::Color color, engine::Color textColor,
                           const char* icon) {
  engine::SceneObject* o = Panel(s, name, parent, p, color);
  auto* button = o->AddComponent<engine::Button>();
  button->targetGraphic = o->GetComponent<engine::Image>();
  float left = 0;
  if (icon) {
    // p.size.y is taken as the button's real height, so the place must not stretch vertically. A
    // height of 120 gives an icon of 60; from 180 up the icon stays at 90.
    const float side = std::min(p.size.y * 0.5f, 90.0f);
    engine::SceneObject* glyph = s.CreateObject("Icon", o);
    Placed(glyph, {{0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {side, side}, {p.size.y * 0.3f, 0}});
    auto* image = glyph->AddComponent<engine::Image>();
    image->sprite = icon;
    image->color = textColor;
    // The glyph lies over the button, so it is kept out of hit tests and presses reach the panel's
    // image.
    image->raycastTarget = false;
    left = side + p.size.y * 0.3f;
  }
  // The caption fills the button minus the icon's strip. At a height of 120, left is 60 + 36 = 96:
  // the caption is 96 narrower and moved right by 48, so its right edge stays on the button's.
  Label(s, "Caption", o, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {-left, 0}, {left * 0.5f, 0}}, caption, textSize, textColor);
  return button;
}

engine::Button* IconButton(engine::Scene& s, const std::string& name, engine::SceneObject* parent, const Place& p,
                           const char* icon, engine::Color color) {
  engine::SceneObject* o = Panel(s, name, parent, p, color);
  auto* button = o->AddComponent<engine::Button>();
  button->targetGraphic = o->GetComponent<engine::Image>();
  // Both sizes must be real lengths, not stretch offsets: 100 x 80 gives a glyph of 48.
  const float side = std::min(p.size.x, p.size.y) * 0.6f;
  engine::SceneObject* glyph = s.CreateObject("Icon", o);
  Placed(glyph, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {side, side}, {0, 0}});
  auto* image = glyph->AddComponent<engine::Image>();
  image->sprite = icon;
  image->color = kText;
  image->raycastTarget = false;
  return button;
}

}  // namespace knotwork::game::kit
