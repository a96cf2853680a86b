/*
 * Puts the selectable looks into a play scene. The scheme and background tables define names,
 * colours and order, and AddLooks walks them to create one object per row, so a row's position is
 * also its index in the lists it fills. The scene parts those objects drive (camera, light,
 * surface, factories, sound sources) are read from the PlayScene while AddLooks runs, so they have
 * to be set before the call. In return the first scheme's colour table and surface material are
 * written back to the PlayScene. The lights, the scheme objects, the end knot numbers and the star
 * field are all left switched off.
 */
#include "game/looks.h"

#include <cmath>
#include <random>

#include "engine/camera.h"
#include "engine/scene.h"
#include "engine/scene_object.h"
#include "game/palette.h"
#include "game/play_scene.h"
#include "play/color_controller.h"
#include "play/knot_behaviour_factory.h"
#include "play/knot_list_instantiator.h"
#include "play/mesh_render_connection_factory.h"
#include "settings/audio_settings.h"
#include "settings/background_setting.h"
#include "settings/color_setting.h"
#include "settings/end_knot_marks.h"
#include "settings/preference_keys.h"

namespace knotwork::game {

namespace {

// Shared by the Classic and Flat rows, which differ in material kind and light but not in colours.
engine::Color Classic(int c) { return PaletteColor(c); }

// The glowing look: the palette a touch deeper, so the glow does not wash
// the colours out.
engine::Color Glow(int c) {
  // Index 0 skips the scaling and gets a fixed cool grey of its own.
  engine::Color col = PaletteColor(c);
  if (c == 0) return {0.30f, 0.32f, 0.36f, 1};
  return {col.r * 0.95f, col.g * 0.95f, col.b * 0.95f, 1};
}

// Finer than ColorSchemeInfo::Look: Classic and Clear are both Lit there, but here SunNumbered
// also brings the end knot numbers. AddLooks picks the setting component by this value.
enum class Lighting { Sun, Flat, Glow, SunNumbered };
struct SchemeData {
  ColorSchemeInfo info;
  Lighting lighting;
};

// The row order is the stored index of the player's choice, so inserting or reordering rows would
// change what an already stored index selects; append new schemes at the end.
const std::vector<SchemeData>& SchemeTable() {
  static const std::vector<SchemeData> table{
      {{"Classic", Classic, false, ColorSchemeInfo::Look::Lit}, Lighting::Sun},
      {{"Flat", Classic, false, ColorSchemeInfo::Look::Flat}, Lighting::Flat},
      {{"Glow", Glow, false, ColorSchemeInfo::Look::Glow}, Lighting::Glow},
      {{"Clear", SafePaletteColor, true, ColorSchemeInfo::Look::Lit}, Lighting::SunNumbered},
  };
  return table;
}

// Tiny octahedra scattered over a sphere around the puzzle, far beyond it:
// the camera orbits inside, so the sky turns with the view.
engine::MeshRef StarMesh(unsigned seed, int count, float radius, float size) {
  // The seed is fixed per layer, so the sky does not change from one start to the next.
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> u(-1.0f, 1.0f);
  std::vector<Vector3> v;
  std::vector<int> t;
  for (int i = 0; i < count; ++i) {
    Vector3 d;
    // Draws points in a cube and keeps those inside the unit ball, so the directions are spread
    // evenly instead of crowding towards the cube's corners. Points closer than 0.1 to the centre
    // are drawn again too, which keeps normalize away from a zero length.
    do d = Vector3(u(rng), u(rng), u(rng));
    while (glm::dot(d, d) > 1 || glm::dot(d, d) < 0.01f);
    const Vector3 c = glm::normalize(d) * radius;
    // u + 1 runs from 0 to 2, so a star is 0.6 to 1.4 times the given size: 0.54 to 1.26 for size
    // 0.9.
    const float s = size * (0.6f + 0.4f * (u(rng) + 1));
    // Taken before the six corners are added, so the local indices 0 to 5 below can be shifted to
    // this star's own corners; star 2 starts at 12.
    const int base = static_cast<int>(v.size());
    const Vector3 corners[6] = {{s, 0, 0}, {-s, 0, 0}, {0, s, 0}, {0, -s, 0}, {0, 0, s}, {0, 0, -s}};
    for (const Vector3& k : corners) v.push_back(c + k);
    // Four faces meet at the +z tip (corner 4) and four at the -z tip (corner 5). All are listed
    // anticlockwise as seen from outside, so keep that order when editing or the normals will
    // point inwards.
    const int faces[8][3] = {{0, 2, 4}, {2, 1, 4}, {1, 3, 4}, {3, 0, 4}, {2, 0, 5}, {1, 2, 5}, {3, 1, 5}, {0, 3, 5}};
    for (const auto& f : faces)
      for (int k : f) t.push_back(base + k);
  }
  auto mesh = std::make_shared<MeshData>();
  mesh->SetVertices(std::move(v));
  mesh->SetTriangles(std::move(t));
  mesh->RecalculateNormals();
  return mesh;
}

// Builds the layers under one parent, so the star background needs a single object to show or
// hide.
engine::SceneObject* AddStars(engine::Scene& scene) {
  engine::SceneObject* stars = scene.CreateObject("Stars");
  struct Layer {
    unsigned seed;
    int count;
    float size;
    float brightness;
  };
  // Many faint stars, fewer bright ones.
  for (const Layer& l : {Layer{11, 520, 0.9f, 0.45f}, Layer{23, 260, 1.2f, 0.72f}, Layer{37, 90, 1.6f, 1.0f}}) {
    engine::SceneObject* layer = scene.CreateObject("Star Layer", stars);
    layer->AddComponent<engine::MeshHolder>()->SetMesh(StarMesh(l.seed, l.count, 600.0f, l.size));
    // Grey with 5% more blue, for a slightly cold light; in the brightest layer blue reaches 1.05.
    const float b = l.brightness;
    layer->AddComponent<engine::MeshRenderer>()->SetMaterial(
        std::make_shared<engine::Material>("star", engine::Color{b, b, b * 1.05f, 1}, false, engine::MaterialKind::Unlit));
  }
  stars->SetActive(false);
  return stars;
}

}  // namespace

// Copied once from SchemeTable, so the options screen and AddLooks share the same indices.
const std::vector<ColorSchemeInfo>& ColorSchemes() {
  static const std::vector<ColorSchemeInfo> infos = [] {
    std::vector<ColorSchemeInfo> out;
    for (const SchemeData& d : SchemeTable()) out.push_back(d.info);
    return out;
  }();
  return infos;
}

// The star row's black is just part of its description: AddLooks passes no colour to a star
// background.
const std::vector<BackgroundInfo>& Backgrounds() {
  static const std::vector<BackgroundInfo> table{
      {"Night", kBackground, false},
      {"Stars", {0, 0, 0, 1}, true},
      {"Ocean", {0.02f, 0.10f, 0.14f, 1}, false},
      {"Plum", {0.12f, 0.06f, 0.14f, 1}, false},
  };
  return table;
}

// Both ps.surface and ps.light may be null; without a surface the settings get a null mesh and the
// two surface components are not created.
Looks AddLooks(engine::Scene& scene, PlayScene& ps) {
  Looks looks;
  engine::MeshRenderer* surface = ps.surface ? ps.surface->GetComponent<engine::MeshRenderer>() : nullptr;

  // The emission scheme's light comes from the front and above, softer than
  // the sun: the colours do most of the glowing themselves.
  engine::SceneObject* glowObject = scene.CreateObject("Glow Light");
  looks.glowLight = glowObject->AddComponent<engine::Light>();
  looks.glowLight->kind = engine::LightKind::Directional;
  looks.glowLight->color = engine::Color{0.85f, 0.9f, 1.0f, 1};
  glowObject->transform.SetEulerAngles(Vector3(30, 20, 0));
  // Lights are the schemes' business: each turns its own on.
  looks.glowLight->SetEnabled(false);
  if (ps.light) ps.light->SetEnabled(false);

  engine::SceneObject* marksObject = scene.CreateObject("End Knot Numbers");
  looks.marks = marksObject->AddComponent<EndKnotMarks>();
  looks.marks->instantiator = ps.instantiator;
  looks.marks->camera = ps.camera;
  looks.marks->darkInk = std::make_shared<engine::Material>("dark ink", engine::Color{0.06f, 0.06f, 0.08f, 1});
  looks.marks->lightInk = std::make_shared<engine::Material>("light ink", engine::Color{0.98f, 0.98f, 1.0f, 1});
  marksObject->SetActive(false);

  engine::SceneObject* schemesObject = scene.CreateObject("Color Settings");
  looks.colorSettings = schemesObject->AddComponent<ColorSettingSystem>();
  for (const SchemeData& d : SchemeTable()) {
    engine::SceneObject* o = scene.CreateObject(std::string("Scheme ") + d.info.name, schemesObject);
    o->SetActive(false);
    const bool flat = d.lighting == Lighting::Flat;
    const engine::MaterialKind kind = flat ? engine::MaterialKind::Unlit : engine::MaterialKind::Lit;
    const float emission = d.lighting == Lighting::Glow ? 0.55f : 0.0f;
    auto* cc = o->AddComponent<ColorController>();
    cc->colors = PaletteMaterials(kPaletteSize, false, kind, emission, d.info.colorOf);
    cc->transparentColors = PaletteMaterials(kPaletteSize, true, kind, emission, d.info.colorOf);
    // Makes a single material with the same kind, emission and colours as the two tables above.
    // The values are captured by copy because the controller keeps this function after the loop
    // turn has ended.
    cc->makeColor = [kind, emission, colorOf = d.info.colorOf](int c, bool seeThrough) {
      return PaletteMaterial(c, seeThrough, kind, emission, colorOf);
    };
    looks.controllers.push_back(cc);

    // The switch has to cover all Lighting values: one without a case would leave this null, and
    // it is dereferenced right after.
    ColorSetting* setting = nullptr;
    switch (d.lighting) {
      case Lighting::Flat: setting = o->AddComponent<UnlitColorSetting>(); break;
      case Lighting::Sun: {
        auto* s = o->AddComponent<EmmissionColorSetting>();
        s->ligth = ps.light;
        s->lightIntensity = 1.0f;
        setting = s;
        break;
      }
      // Uses the scheme's own light at 0.6, where the sun schemes use ps.light at full strength;
      // the materials' emission of 0.55 supplies the rest.
      case Lighting::Glow: {
        auto* s = o->AddComponent<EmmissionColorSetting>();
        s->ligth = looks.glowLight;
        s->lightIntensity = 0.6f;
        setting = s;
        break;
      }
      case Lighting::SunNumbered: {
        auto* s = o->AddComponent<MarkedColorSetting>();
        s->ligth = ps.light;
        s->lightIntensity = 1.0f;
        s->marks = marksObject;
        setting = s;
        break;
      }
    }
    setting->mesh = surface;
    const engine::Color tint = flat ? engine::Color{0.26f, 0.30f, 0.40f, 0.3f}
                               : d.lighting == Lighting::Glow ? engine::Color{0.20f, 0.24f, 0.36f, 0.3f}
                                                              : engine::Color{0.32f, 0.38f, 0.50f, 0.3f};
    setting->MeshMaterial = std::make_shared<engine::Material>(std::string("surface ") + d.info.name, tint, true, kind);
    setting->colorController = cc;
    setting->instantiator = ps.instantiator;
    setting->knotFactory = ps.knotFactory;
    setting->connectionsFactory = ps.connectionFactory;
    looks.schemes.push_back(setting);
  }
  // Assigned after the loop, once the list is complete and in table order.
  looks.colorSettings->colorSettings = looks.schemes;
  if (!looks.controllers.empty()) ps.colors = looks.controllers.front();
  if (!looks.schemes.empty()) ps.surfaceMaterial = looks.schemes.front()->MeshMaterial;

  // Has to come before the backgrounds, whose star setting takes this pointer.
  looks.stars = AddStars(scene);
  engine::SceneObject* backgroundsObject = scene.CreateObject("Backgrounds");
  looks.backgrounds = backgroundsObject->AddComponent<BackgroundSystem>();
  looks.backgrounds->playerPrefsKey = prefs::kBackground;
  // Both kinds of setting go into the same list in table order, which keeps the stored index
  // valid.
  for (const BackgroundInfo& b : Backgrounds()) {
    engine::SceneObject* o = scene.CreateObject(std::string("Background ") + b.name, backgroundsObject);
    if (b.stars) {
      auto* s = o->AddComponent<StarBackgroundSetting>();
      s->cam = ps.camera;
      s->stars = looks.stars;
      looks.backgrounds->settings.push_back(s);
    } else {
      auto* s = o->AddComponent<ColorBackgroundSetting>();
      s->cam = ps.camera;
      s->color = b.color;
      looks.backgrounds->settings.push_back(s);
    }
  }

  engine::SceneObject* audioObject = scene.CreateObject("Audio Manager");
  looks.audio = audioObject->AddComponent<AudioManager>();
  looks.audio->playerPrefsMusicKey = prefs::kMusic;
  looks.audio->playerPrefsSoundKey = prefs::kSound;
  looks.audio->musicAudioSource = ps.music;
  looks.audio->soundAudioSource = ps.blip;

  // Without a surface both pointers in the result stay null, so callers have to check them.
  if (ps.surface) {
    looks.surfaceScale = ps.surface->AddComponent<ScaleAdjuster>();
    looks.surfaceTransparency = ps.surface->AddComponent<MeshTransparency>();
    looks.surfaceTransparency->renderer = surface;
    looks.surfaceTransparency->defaultTransparency = kDefaultSurfaceTransparency;
  }
  return looks;
}

}  // namespace knotwork::game
