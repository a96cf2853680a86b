#pragma once
// What the renderer draws in one frame, as plain data: 3D views (one per
// camera) with their mesh instances, glows and lines, then the interface on
// top. The scene bridge fills it from the engine's scene; demos and tests
// fill it by hand. Building it never touches GL.
#include <cstdint>
#include <string>
#include <vector>

#include "core/vector.h"
#include "platform/font.h"
#include "platform/icons.h"

namespace knotwork::platform {

using Color = Vector4;
using Matrix4 = glm::mat4;

// Handles of meshes the renderer keeps on the GPU. The built-in ones come
// first: a sphere one unit across, a rod two units long on y and one unit
// across, and a unit cube.
using MeshId = int;
constexpr MeshId kSphereMesh = 0;
constexpr MeshId kRodMesh = 1;
constexpr MeshId kCubeMesh = 2;

struct MeshGeometry {
  std::vector<Vector3> positions;
  std::vector<Vector3> normals;  // one per position; computed when empty
  std::vector<uint32_t> indices;
};

struct MeshItem {
  MeshId mesh = kSphereMesh;
  Matrix4 model{1.0f};
  Color color{1, 1, 1, 1};
  bool lit = false;         // shaded by the view's light, else flat colour
  bool seeThrough = false;  // blended, drawn after opaque items, back to front
  float emission = 0;       // lit items: share of the colour that glows unlit
};

// A soft halo of light (a knot's light) drawn additively.
struct GlowItem {
  Vector3 position{0};
  Color color{1, 1, 1, 1};
  float radius = 1;
};

// A line renderer: a ribbon facing the camera through the points.
struct LineItem {
  std::vector<Vector3> points;
  float width = 0.1f;  // world units
  Color color{1, 1, 1, 1};
};

struct DirectionalLight {
  bool on = false;
  Vector3 direction{-0.3f, -1.0f, -0.5f};  // where the light travels
  Vector3 color{1, 1, 1};
  float intensity = 1;
};

struct View3D {
  Matrix4 view{1.0f};
  Matrix4 projection{1.0f};
  Vector3 eye{0, 0, 10};
  bool clear = true;
  Color background{0.09f, 0.1f, 0.14f, 1};
  // Part of the drawable this camera covers, as fractions (x, y, w, h) from
  // the bottom left.
  Vector4 viewport{0, 0, 1, 1};
  DirectionalLight light;
  float ambient = 0.35f;
  std::vector<MeshItem> meshes;
  std::vector<GlowItem> glows;
  std::vector<LineItem> lines;
};

// Interface drawing in drawable pixels, origin bottom left, y up (the
// engine's screen space). Commands are drawn in order.
struct UiRect {
  float x, y, w, h;
};

enum class FillMethod { None, Horizontal, Vertical, Radial };

struct UiCommand {
  enum class Kind { Rect, Text, Icon, Backdrop, PushClip, PopClip };
  Kind kind = Kind::Rect;
  UiRect rect{0, 0, 0, 0};
  Color color{1, 1, 1, 1};
  float radius = 0;      // rounded corners
  float outline = 0;     // > 0: only a border this wide
  // Fill amount for images (progress bars, star fills): 1 is whole.
  float fill = 1;
  FillMethod fillMethod = FillMethod::None;
  bool fillFromEnd = false;  // fill from the right / top / clockwise end
  Icon icon = Icon::Dot;
  std::string text;
  float fontSize = 16;
  TextAlign align = TextAlign::Left;
  bool wrap = false;
  // Text: 0 at the top of the rect, 1 centred, 2 at its bottom.
  int verticalAlign = 1;
};

struct UiList {
  std::vector<UiCommand> commands;

  void Rect(UiRect r, Color c, float radius = 0) {
    UiCommand cmd; cmd.kind = UiCommand::Kind::Rect; cmd.rect = r; cmd.color = c; cmd.radius = radius;
    commands.push_back(std::move(cmd));
  }
  void Outline(UiRect r, Color c, float width, float radius = 0) {
    UiCommand cmd; cmd.kind = UiCommand::Kind::Rect; cmd.rect = r; cmd.color = c; cmd.radius = radius;
    cmd.outline = width;
    commands.push_back(std::move(cmd));
  }
  void Text(UiRect r, std::string text, float size, Color c, TextAlign align = TextAlign::Center,
            bool wrap = false) {
    UiCommand cmd; cmd.kind = UiCommand::Kind::Text; cmd.rect = r; cmd.text = std::move(text);
    cmd.fontSize = size; cmd.color = c; cmd.align = align; cmd.wrap = wrap;
    commands.push_back(std::move(cmd));
  }
  void IconAt(UiRect r, Icon icon, Color c, float fill = 1, FillMethod method = FillMethod::None) {
    UiCommand cmd; cmd.kind = UiCommand::Kind::Icon; cmd.rect = r; cmd.icon = icon; cmd.color = c;
    cmd.fill = fill; cmd.fillMethod = method;
    commands.push_back(std::move(cmd));
  }
  // The blurred picture of the 3D views, tinted.
  void Backdrop(UiRect r, Color tint) {
    UiCommand cmd; cmd.kind = UiCommand::Kind::Backdrop; cmd.rect = r; cmd.color = tint;
    commands.push_back(std::move(cmd));
  }
  void PushClip(UiRect r) {
    UiCommand cmd; cmd.kind = UiCommand::Kind::PushClip; cmd.rect = r;
    commands.push_back(std::move(cmd));
  }
  void PopClip() {
    UiCommand cmd; cmd.kind = UiCommand::Kind::PopClip;
    commands.push_back(std::move(cmd));
  }
};

struct DrawFrame {
  int width = 1, height = 1;  // drawable pixels
  Color background{0.09f, 0.1f, 0.14f, 1};  // behind everything (no camera)
  std::vector<View3D> views;
  // Blur the 3D views (a backdrop for the win screen); 0 is sharp.
  float blur = 0;
  UiList ui;
};

}  // namespace knotwork::platform
