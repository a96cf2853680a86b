/*
 * Draws the interface's icons as vector shapes into a coverage mask. Steps describes an icon as an
 * ordered list of fills and cuts in a unit box, Placed scales each shape to its spot, and DrawIcon
 * applies them one after another. A separate table links icons to their text names in both
 * directions. Nothing is cached: the shapes are built afresh on every draw.
 */
#include "platform/icons.h"

#include <cmath>

namespace knotwork::platform {

namespace {

constexpr float kPi = 3.14159265f;

// One stroke of the recipe: add the shape to the mask, or take it away when cut is set. A cut
// affects only what earlier steps filled, so holes come after the bodies they pierce.
struct Step {
  bool cut;
  Shape shape;
};

// Every icon in a unit box, y downwards, with a little margin.
std::vector<Step> Steps(Icon icon) {
  using namespace shapes;
  // fill and cut append a step; poly wraps a single polygon as the Shape they expect.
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
      // With y downwards, the angles from pi to 2 pi run over the top. The two short legs carry
      // the shackle from y = 0.4 to 0.5, past the body's top edge at 0.46, so no gap shows.
      fill(Stroke(Arc({0.5f, 0.4f}, 0.2f, kPi, 2 * kPi), 0.1f).Add(
          Stroke({{0.3f, 0.4f}, {0.3f, 0.5f}}, 0.1f)).Add(Stroke({{0.7f, 0.4f}, {0.7f, 0.5f}}, 0.1f)));
      fill(poly(RoundedRect({0.18f, 0.46f}, {0.82f, 0.92f}, 0.08f)));
      // The keyhole, a round hole with a wedge below it, has to follow the body it is cut from.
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
      // Built around the origin so that it turns about its own joint, by 0.7 radians, before
      // moving to the side of the palm.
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
      // A glint on the upper left of the glass: from 198 to 261 degrees both cosine and sine are
      // negative, which is left and up here.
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
      // Eight teeth, 45 degrees apart, reach 0.44 from the centre and so stand 0.14 out of this
      // disc. Each starts at the centre, which leaves no seam, and the hole is cut last.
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
      // The point where the arc begins, about (0.63, 0.27), from the same centre, radius and start
      // angle as the stroke above. Change them together or the arrow head comes off the ring.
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
      // A unit circle scaled to 0.13 makes each note head. Its right edge, 0.3 + 0.13 = 0.43 and
      // 0.72 + 0.13 = 0.85, is also the right edge of its stem.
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
      // Both waves share a centre on the speaker's mouth at x = 0.52 and open 54 degrees above and
      // below the horizontal.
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
      // The head's flat edge at y = 0.5 lies just above the arc's left end at (0.26, 0.56), so it
      // covers the end of the stroke.
      u.Add(Polygon{{0.12f, 0.5f}, {0.44f, 0.5f}, {0.28f, 0.74f}});
      fill(u);
      break;
    }
    case Icon::Share: {
      // A box with an arrow leaving it upwards.
      Shape b = Stroke({{0.34f, 0.42f}, {0.2f, 0.42f}, {0.2f, 0.88f}, {0.8f, 0.88f}, {0.8f, 0.42f}, {0.66f, 0.42f}}, 0.09f);
      // The box outline is open between x = 0.34 and 0.66, which lets the shaft pass through
      // without touching it.
      b.Add(Stroke({{0.5f, 0.64f}, {0.5f, 0.2f}}, 0.1f));
      b.Add(Polygon{{0.5f, 0.06f}, {0.7f, 0.28f}, {0.3f, 0.28f}});
      fill(b);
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
      // Each piece has a twin mirrored through the centre, (x, y) to (1 - x, 1 - y): the tip at
      // (0.16, 0.84) pairs with (0.84, 0.16). Move both of a pair to keep the icon balanced.
      p.Add(Circle({0.16f, 0.84f}, 0.12f));
      p.Add(Circle({0.84f, 0.16f}, 0.12f));
      p.Add(Stroke({{0.26f, 0.74f}, {0.4f, 0.6f}}, 0.08f));
      p.Add(Stroke({{0.74f, 0.26f}, {0.6f, 0.4f}}, 0.08f));
      p.Add(Polygon{{0.48f, 0.52f}, {0.3f, 0.56f}, {0.44f, 0.7f}});
      p.Add(Polygon{{0.52f, 0.48f}, {0.7f, 0.44f}, {0.56f, 0.3f}});
      fill(p);
      break;
    }
    // Count is what IconByName returns for an unknown name, so such a name draws as a dot.
    case Icon::Dot:
    case Icon::Count:
      fill(poly(Circle({0.5f, 0.5f}, 0.42f, 64)));
      break;
  }
  return s;
}

// Maps the unit box to a square with side size and its top left at (x, y): with x = 100 and size =
// 40, a unit x of 0.5 lands on 120.
Shape Placed(const Shape& unit, float x, float y, float size) {
  Shape out;
  for (const Polygon& p : unit.polygons) out.Add(shapes::Transformed(p, {x, y}, size));
  return out;
}

// Indexed by the enum's value. The assertion below checks only how many names there are, so two
// swapped entries would still compile.
constexpr std::string_view kNames[] = {"star", "star outline", "lock", "tick", "hand", "hint", "back", "settings",
                                       "close", "restart", "next", "play", "music", "sound", "menu", "dot", "undo", "share",
                                       "swipe right", "swipe up", "pinch"};
static_assert(sizeof(kNames) / sizeof(kNames[0]) == static_cast<size_t>(Icon::Count),
              "every Icon needs a name: add it to kNames in enum order");

}  // namespace

// The match is exact, including case and spaces. Count stands for "no such icon".
Icon IconByName(std::string_view name) {
  for (int i = 0; i < static_cast<int>(Icon::Count); ++i)
    if (kNames[i] == name) return static_cast<Icon>(i);
  return Icon::Count;
}

// Count and values outside the enum give an empty name instead of reading past the table.
std::string_view IconName(Icon icon) {
  const int i = static_cast<int>(icon);
  return i >= 0 && i < static_cast<int>(Icon::Count) ? kNames[i] : std::string_view{};
}

// The steps must run in list order, since a later fill would close an earlier cut.
void DrawIcon(CoverageMask& mask, Icon icon, float x, float y, float size) {
  for (const Step& step : Steps(icon)) {
    const Shape placed = Placed(step.shape, x, y, size);
    if (step.cut) mask.Subtract(placed);
    else mask.Fill(placed);
  }
}

}  // namespace knotwork::platform
