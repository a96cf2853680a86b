#pragma once
// Colour schemes: each scheme is a colour controller (the materials of every
// colour index), a material for the puzzle's surface and whatever else it
// switches on (a light). The scheme objects start inactive; the system
// activates the stored one on creation, before any start hook, so the
// puzzle made on start already uses its colours. Later switches recolour
// the running puzzle in place, keeping each knot's and rod's colour index.
#include <vector>

#include "engine/component.h"
#include "engine/rendering.h"

namespace knotwork {

namespace engine {
class Light;
class MeshRenderer;
}  // namespace engine

class ColorController;
class KnotBehaviourFactory;
class KnotListInstantiator;
class LineRendererConnectionFactory;
class MeshRenderConnectionFactory;

class ColorSetting : public engine::Component {
 public:
  engine::MeshRenderer* mesh = nullptr;
  engine::MaterialRef MeshMaterial;
  ColorController* colorController = nullptr;
  KnotListInstantiator* instantiator = nullptr;
  KnotBehaviourFactory* knotFactory = nullptr;
  MeshRenderConnectionFactory* connectionsFactory = nullptr;
  LineRendererConnectionFactory* lineConnectionFactory = nullptr;

  virtual void Init() = 0;
  virtual void Remove() = 0;

  // Logs "Initliazer Color Setting", gives the surface three slots of
  // MeshMaterial, points every colour user at this scheme's controller,
  // then Init().
  void Initialize();
  // Initialize(), then recolours every knot and rod of the running puzzle
  // with this scheme's materials.
  void ChangeTo();

 protected:
  void OnCreation() override { Initialize(); }
};

// Flat colours: no light needed.
class UnlitColorSetting : public engine::ComponentOf<UnlitColorSetting, ColorSetting> {
 public:
  void Init() override {}
  void Remove() override {}
};

// Shaded colours under a directional light of their own.
class EmmissionColorSetting : public engine::ComponentOf<EmmissionColorSetting, ColorSetting> {
 public:
  engine::Light* ligth = nullptr;
  float lightIntensity = 1;

  void Init() override;
  void Remove() override;

 protected:
  void AfterClone(const engine::CloneMap& map) override;
};

// A shaded scheme whose end knots also carry their colour's number (an
// object with EndKnotMarks, shown while the scheme is on): for colours
// that cannot be told apart by hue alone.
class MarkedColorSetting : public engine::ComponentOf<MarkedColorSetting, EmmissionColorSetting> {
 public:
  engine::SceneObject* marks = nullptr;

  void Init() override;
  void Remove() override;

 protected:
  void AfterClone(const engine::CloneMap& map) override;
};

class ColorSettingSystem : public engine::ComponentOf<ColorSettingSystem> {
 public:
  // Index = scheme index, as the "ColorSetting" preference stores it.
  std::vector<ColorSetting*> colorSettings;
  int currentSetting = 0;

  // Nothing at all for the scheme already shown; else the old one's
  // Remove() and the new one's ChangeTo().
  void ChangeColorSetting(int setting);

 protected:
  void OnCreation() override;
};

}  // namespace knotwork
