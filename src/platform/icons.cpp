#include "platform/icons.h"

#include <cmath>

namespace knotwork::platform {

namespace {

constexpr float kPi = 3.14159265f;

struct Step {
  bool cut;
  Shape shape;
};

// Every icon in a unit box, y downwards, with a little margin.
std::vector<Step> Steps(Icon icon) {
  using namespace shapes;
  std::vector<Step> s;
  auto fill = [&](Shape sh) { s.push_back({false, std::move(sh)}); };
  auto cut = [&](Shape sh) { s.push_back({true, std::move(sh)}); };
  auto poly = [](Polygon p) { Shape sh; sh.Add(std::move(p)); return sh; };
  switch (icon) {
    case Icon::Star:
      fill(poly(Star({0.5f, 0.53f}, 0.47f, 0.2f)));
      break;
    case Icon::StarOutline:
      fill(poly(Star({0.5f, 0.53f}, 0.47f, 0.2f)));
      cut(poly(Star({0.5f, 0.53f}, 0.32f, 0.125f)));
      break;
    case Icon::Lock:
      fill(Stroke(Arc({0.5f, 0.4f}, 0.2f, kPi, 2 * kPi), 0.1f).Add(
          Stroke({{0.3f, 0.4f}, {0.3f, 0.5f}}, 0.1f)).Add(Stroke({{0.7f, 0.4f}, {0.7f, 0.5f}}, 0.1f)));
      fill(poly(RoundedRect({0.18f, 0.46f}, {0.82f, 0.92f}, 0.08f)));
      cut(poly(Circle({0.5f, 0.64f}, 0.065f)).Add(Polygon{{0.47f, 0.66f}, {0.53f, 0.66f}, {0.55f, 0.8f}, {0.45f, 0.8f}}));
      break;
    case Icon::Tick:
      fill(Stroke({{0.16f, 0.52f}, {0.4f, 0.76f}, {0.84f, 0.28f}}, 0.14f));
      break;
    case Icon::Hand: {
      // A pointing hand: the index finger up, the others folded.
      Shape h;
      h.Add(RoundedRect({0.36f, 0.06f}, {0.52f, 0.62f}, 0.08f));        // index finger
      h.Add(RoundedRect({0.5f, 0.36f}, {0.65f, 0.66f}, 0.075f));        // middle
      h.Add(RoundedRect({0.63f, 0.4f}, {0.77f, 0.68f}, 0.07f));         // ring
      h.Add(RoundedRect({0.75f, 0.45f}, {0.87f, 0.7f}, 0.06f));         // little
      h.Add(RoundedRect({0.36f, 0.5f}, {0.87f, 0.95f}, 0.17f));         // palm
      h.Add(Transformed(RoundedRect({-0.08f, -0.2f}, {0.08f, 0.12f}, 0.08f), {0.27f, 0.66f}, 1.0f, 0.7f));  // thumb
      fill(h);
      break;
    }
    case Icon::Hint: {
      // A light bulb.
      Shape b;
      b.Add(Circle({0.5f, 0.38f}, 0.28f));
      b.Add(Polygon{{0.3f, 0.52f}, {0.7f, 0.52f}, {0.62f, 0.7f}, {0.38f, 0.7f}});
      fill(b);
      fill(poly(RoundedRect({0.37f, 0.74f}, {0.63f, 0.8f}, 0.03f)));
      fill(poly(RoundedRect({0.4f, 0.84f}, {0.6f, 0.9f}, 0.03f)));
      cut(Stroke(Arc({0.5f, 0.38f}, 0.17f, kPi * 1.1f, kPi * 1.45f, 8), 0.055f));
      break;
    }
    case Icon::Back:
      fill(Stroke({{0.58f, 0.2f}, {0.28f, 0.5f}, {0.58f, 0.8f}}, 0.13f).Add(Stroke({{0.3f, 0.5f}, {0.8f, 0.5f}}, 0.13f)));
      break;
    case Icon::Next:
      fill(Stroke({{0.42f, 0.2f}, {0.72f, 0.5f}, {0.42f, 0.8f}}, 0.13f).Add(Stroke({{0.2f, 0.5f}, {0.7f, 0.5f}}, 0.13f)));
      break;
    case Icon::Settings: {
      Shape g;
      g.Add(Circle({0.5f, 0.5f}, 0.3f));
      for (int i = 0; i < 8; ++i)
        g.Add(Transformed(RoundedRect({-0.075f, -0.44f}, {0.075f, 0.0f}, 0.03f), {0.5f, 0.5f}, 1.0f, i * kPi / 4));
      fill(g);
      cut(poly(Circle({0.5f, 0.5f}, 0.13f)));
      break;
    }
    case Icon::Close:
      fill(Stroke({{0.24f, 0.24f}, {0.76f, 0.76f}}, 0.13f).Add(Stroke({{0.76f, 0.24f}, {0.24f, 0.76f}}, 0.13f)));
      break;
    case Icon::Restart: {
      Shape r = Stroke(Arc({0.5f, 0.52f}, 0.28f, -kPi * 0.35f, kPi * 1.35f, 40), 0.12f);
      const Vector2 tip = Vector2(0.5f, 0.52f) + Vector2(std::cos(-kPi * 0.35f), std::sin(-kPi * 0.35f)) * 0.28f;
      r.Add(Polygon{tip + Vector2(-0.16f, -0.06f), tip + Vector2(0.1f, -0.14f), tip + Vector2(0.06f, 0.12f)});
      fill(r);
      break;
    }
    case Icon::Play:
      fill(poly(Polygon{{0.3f, 0.18f}, {0.82f, 0.5f}, {0.3f, 0.82f}}));
      break;
    case Icon::Music: {
      Shape m;
      m.Add(Transformed(Circle({0, 0}, 1), {0.3f, 0.76f}, 0.13f));
      m.Add(Transformed(Circle({0, 0}, 1), {0.72f, 0.68f}, 0.13f));
      m.Add(Polygon{{0.36f, 0.2f}, {0.43f, 0.2f}, {0.43f, 0.76f}, {0.36f, 0.76f}});
      m.Add(Polygon{{0.78f, 0.12f}, {0.85f, 0.12f}, {0.85f, 0.68f}, {0.78f, 0.68f}});
      m.Add(Polygon{{0.36f, 0.2f}, {0.85f, 0.1f}, {0.85f, 0.22f}, {0.36f, 0.32f}});
      fill(m);
      break;
    }
    case Icon::Sound: {
      fill(poly(Polygon{{0.12f, 0.38f}, {0.3f, 0.38f}, {0.52f, 0.18f}, {0.52f, 0.82f}, {0.3f, 0.62f}, {0.12f, 0.62f}}));
      fill(Stroke(Arc({0.52f, 0.5f}, 0.16f, -kPi * 0.3f, kPi * 0.3f, 10), 0.07f));
      fill(Stroke(Arc({0.52f, 0.5f}, 0.3f, -kPi * 0.3f, kPi * 0.3f, 16), 0.07f));
      break;
    }
    case Icon::Menu:
      for (float y : {0.28f, 0.5f, 0.72f}) fill(Stroke({{0.22f, y}, {0.78f, y}}, 0.11f));
      break;
    case Icon::Undo: {
      // A hook turning back on itself: over the top from the right and
      // down to an arrow head on the left.
      Shape u = Stroke(Arc({0.52f, 0.56f}, 0.26f, kPi, kPi * 2.25f, 40), 0.12f);
      u.Add(Polygon{{0.12f, 0.5f}, {0.44f, 0.5f}, {0.28f, 0.74f}});
      fill(u);
      break;
    }
    case Icon::Share: {
      // A box with an arrow leaving it upwards.
      Shape b = Stroke({{0.34f, 0.42f}, {0.2f, 0.42f}, {0.2f, 0.88f}, {0.8f, 0.88f}, {0.8f, 0.42f}, {0.66f, 0.42f}}, 0.09f);
      b.Add(Stroke({{0.5f, 0.64f}, {0.5f, 0.2f}}, 0.1f));
      b.Add(Polygon{{0.5f, 0.06f}, {0.7f, 0.28f}, {0.3f, 0.28f}});
      fill(b);
      break;
    }
    case Icon::Plane: {
      // A tilted sheet with its knot grid.
      const Vector2 a{0.3f, 0.2f}, b{0.92f, 0.2f}, c{0.7f, 0.8f}, d{0.08f, 0.8f};
      Shape g = Stroke({a, b, c, d}, 0.07f, true);
      for (float t : {1 / 3.0f, 2 / 3.0f}) {
        g.Add(Stroke({a + (b - a) * t, d + (c - d) * t}, 0.045f));
        g.Add(Stroke({a + (d - a) * t, b + (c - b) * t}, 0.045f));
      }
      fill(g);
      break;
    }
    case Icon::Cube:
    case Icon::Cuboid: {
      // A box seen from above a corner: six outer edges, three inner ones.
      const float w = icon == Icon::Cube ? 0.36f : 0.44f, h = icon == Icon::Cube ? 0.2f : 0.16f;
      const float side = icon == Icon::Cube ? 0.4f : 0.3f;
      const Vector2 top{0.5f, 0.5f - side * 0.5f - h}, mid{0.5f, 0.5f - side * 0.5f + h};
      const Vector2 l{0.5f - w, 0.5f - side * 0.5f}, r{0.5f + w, 0.5f - side * 0.5f};
      const Vector2 down{0, side};
      Shape g = Stroke({top, r, r + down, mid + down, l + down, l}, 0.07f, true);
      g.Add(Stroke({l, mid, r}, 0.07f));
      g.Add(Stroke({mid, mid + down}, 0.07f));
      fill(g);
      break;
    }
    case Icon::Prism: {
      const Vector2 t0{0.5f, 0.14f}, t1{0.86f, 0.34f}, t2{0.18f, 0.38f};
      const Vector2 down{0, 0.46f};
      Shape g = Stroke({t0, t1, t2}, 0.07f, true);
      g.Add(Stroke({t1, t1 + down, t2 + down, t2}, 0.07f));
      g.Add(Stroke({t0, t0 + Vector2(0, 0.42f)}, 0.035f));
      fill(g);
      break;
    }
    case Icon::Cylinder: {
      auto ellipse = [](Vector2 c, float rx, float ry, float a0, float a1) {
        std::vector<Vector2> pts;
        for (int i = 0; i <= 32; ++i) {
          const float a = a0 + (a1 - a0) * static_cast<float>(i) / 32;
          pts.push_back(c + Vector2(std::cos(a) * rx, std::sin(a) * ry));
        }
        return pts;
      };
      Shape g = Stroke(ellipse({0.5f, 0.24f}, 0.32f, 0.12f, 0, 2 * kPi), 0.07f, true);
      g.Add(Stroke(ellipse({0.5f, 0.76f}, 0.32f, 0.12f, 0, kPi), 0.07f));
      g.Add(Stroke({{0.18f, 0.24f}, {0.18f, 0.76f}}, 0.07f));
      g.Add(Stroke({{0.82f, 0.24f}, {0.82f, 0.76f}}, 0.07f));
      fill(g);
      break;
    }
    case Icon::Ball:
    case Icon::Torus: {
      auto ellipse = [](Vector2 c, float rx, float ry, float a0, float a1) {
        std::vector<Vector2> pts;
        for (int i = 0; i <= 40; ++i) {
          const float a = a0 + (a1 - a0) * static_cast<float>(i) / 40;
          pts.push_back(c + Vector2(std::cos(a) * rx, std::sin(a) * ry));
        }
        return pts;
      };
      if (icon == Icon::Ball) {
        Shape g = Stroke(Arc({0.5f, 0.5f}, 0.38f, 0, 2 * kPi, 48), 0.07f, true);
        g.Add(Stroke(ellipse({0.5f, 0.5f}, 0.38f, 0.13f, 0, kPi), 0.05f));
        g.Add(Stroke(ellipse({0.5f, 0.5f}, 0.14f, 0.38f, -kPi * 0.5f, kPi * 0.5f), 0.05f));
        fill(g);
      } else {
        Shape g = Stroke(ellipse({0.5f, 0.5f}, 0.42f, 0.28f, 0, 2 * kPi), 0.07f, true);
        g.Add(Stroke(ellipse({0.5f, 0.47f}, 0.18f, 0.08f, 0, 2 * kPi), 0.06f, true));
        g.Add(Stroke(ellipse({0.5f, 0.42f}, 0.24f, 0.12f, kPi * 0.1f, kPi * 0.9f), 0.05f));
        fill(g);
      }
      break;
    }
    case Icon::Pyramid: {
      const Vector2 apex{0.5f, 0.12f}, l{0.1f, 0.72f}, f{0.46f, 0.88f}, r{0.9f, 0.7f};
      Shape g = Stroke({apex, r, f, l}, 0.07f, true);
      g.Add(Stroke({apex, f}, 0.07f));
      fill(g);
      break;
    }
    case Icon::Octahedron: {
      const Vector2 top{0.5f, 0.08f}, bottom{0.5f, 0.92f}, l{0.12f, 0.5f}, r{0.88f, 0.5f}, f{0.42f, 0.6f};
      Shape g = Stroke({top, r, bottom, l}, 0.07f, true);
      g.Add(Stroke({l, f, r}, 0.06f));
      g.Add(Stroke({top, f, bottom}, 0.06f));
      fill(g);
      break;
    }
    case Icon::SwipeRight: {
      // An arrow to the right with a fingertip at its tail.
      Shape a = Stroke({{0.34f, 0.5f}, {0.7f, 0.5f}}, 0.1f);
      a.Add(Polygon{{0.96f, 0.5f}, {0.7f, 0.3f}, {0.7f, 0.7f}});
      a.Add(Circle({0.2f, 0.5f}, 0.13f));
      fill(a);
      break;
    }
    case Icon::SwipeUp: {
      // An arrow upwards with a fingertip at its foot.
      Shape a = Stroke({{0.5f, 0.3f}, {0.5f, 0.66f}}, 0.1f);
      a.Add(Polygon{{0.5f, 0.04f}, {0.3f, 0.3f}, {0.7f, 0.3f}});
      a.Add(Circle({0.5f, 0.8f}, 0.13f));
      fill(a);
      break;
    }
    case Icon::Pinch: {
      // Two fingertips drawing together along a diagonal, arrows between.
      Shape p;
      p.Add(Circle({0.16f, 0.84f}, 0.12f));
      p.Add(Circle({0.84f, 0.16f}, 0.12f));
      p.Add(Stroke({{0.26f, 0.74f}, {0.4f, 0.6f}}, 0.08f));
      p.Add(Stroke({{0.74f, 0.26f}, {0.6f, 0.4f}}, 0.08f));
      p.Add(Polygon{{0.48f, 0.52f}, {0.3f, 0.56f}, {0.44f, 0.7f}});
      p.Add(Polygon{{0.52f, 0.48f}, {0.7f, 0.44f}, {0.56f, 0.3f}});
      fill(p);
      break;
    }
    case Icon::Dot:
    case Icon::Count:
      fill(poly(Circle({0.5f, 0.5f}, 0.42f, 64)));
      break;
  }
  return s;
}

Shape Placed(const Shape& unit, float x, float y, float size) {
  Shape out;
  for (const Polygon& p : unit.polygons) out.Add(shapes::Transformed(p, {x, y}, size));
  return out;
}

constexpr std::string_view kNames[] = {"star", "star outline", "lock", "tick", "hand", "hint", "back", "settings",
                                       "close", "restart", "next", "play", "music", "sound", "menu", "dot", "undo",
                                       "share", "plane", "cube", "cuboid", "prism", "cylinder", "ball", "torus",
                                       "pyramid", "octahedron", "swipe right", "swipe up", "pinch"};
static_assert(sizeof(kNames) / sizeof(kNames[0]) == static_cast<size_t>(Icon::Count),
              "every Icon needs a name: add it to kNames in enum order");

}  // namespace

Icon IconByName(std::string_view name) {
  for (int i = 0; i < static_cast<int>(Icon::Count); ++i)
    if (kNames[i] == name) return static_cast<Icon>(i);
  return Icon::Count;
}

std::string_view IconName(Icon icon) {
  const int i = static_cast<int>(icon);
  return i >= 0 && i < static_cast<int>(Icon::Count) ? kNames[i] : std::string_view{};
}

void DrawIcon(CoverageMask& mask, Icon icon, float x, float y, float size) {
  for (const Step& step : Steps(icon)) {
    const Shape placed = Placed(step.shape, x, y, size);
    if (step.cut) mask.Subtract(placed);
    else mask.Fill(placed);
  }
}

}  // namespace knotwork::platform
