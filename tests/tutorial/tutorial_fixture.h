#pragma once
// The tutorial scene in the headless harness, with the usage events it
// reports (held in the analytics queue: no consent is settled in tests), and
// a player's hand for it: strokes and taps on knots by id, swipes, a pinch.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/camera.h"
#include "engine/harness.h"
#include "engine/scene.h"
#include "engine/scene_object.h"
#include "engine/widgets.h"
#include "game/tutorial_scene.h"
#include "play/i_knot.h"
#include "play/i_line.h"
#include "play/input_controller2.h"
#include "play/knot_list_instantiator.h"
#include "services/analytics_manager.h"
#include "services/initialize_analytics.h"
#include "services/local_analytics_service.h"

#include <nlohmann/json.hpp>
#include "settings/camer_controller.h"
#include "tutorial/tutorial_manager.h"

namespace knotwork::game::testing {

class TutorialTest : public ::testing::Test {
 protected:
  TutorialTest() {
    InitializeAnalytics::analyticsConsentChecked = false;
    AnalyticsManager::Reset();
    AnalyticsService::Set(std::make_shared<LocalAnalyticsService>());
  }
  ~TutorialTest() override {
    h.reset();
    InitializeAnalytics::analyticsConsentChecked = false;
    AnalyticsManager::Reset();
    AnalyticsService::Set(nullptr);
  }

  // The tutorial scene; `rewire` runs at the end of its set-up, before any
  // hook (the place to give the manager other steps).
  void Load(engine::Harness::Pointer pointer = engine::Harness::Pointer::Touch,
            std::function<void(engine::Scene&, TutorialScene&)> rewire = {}, engine::EngineOptions options = {}) {
    options.screenSize = {1080, 1920};
    h = std::make_unique<engine::Harness>(options);
    h->pointer = pointer;
    h->RegisterScene(kTutorialSceneBuildIndex, "Tutorial", [this, rewire](engine::Scene& s) {
      SetUpTutorialScene(s, &ts);
      if (rewire) rewire(s, ts);
    });
    h->RegisterScene(kTutorialNextSceneBuildIndex, "Menu", [](engine::Scene& s) { s.CreateObject("Menu"); });
    h->LoadScene(kTutorialSceneBuildIndex);
    h->Step();
  }

  int SceneIndex() { return h->GetScene().BuildIndex(); }
  IKnot* K(int id) { return ts.instantiator->Knot(id); }
  Vector3 World(int id) { return ts.instantiator->KnotPosition(id); }
  Vector2 Screen(int id) { return engine::Harness::ToScreen(*ts.camera, World(id)); }
  Vector3 CameraAt() { return ts.camera->GetTransform().Position(); }

  void Stroke(const std::vector<int>& ids, int stepsPerSegment = 4) {
    std::vector<Vector3> points;
    for (int id : ids) points.push_back(World(id));
    h->DragWorld(*ts.camera, points, stepsPerSegment);
  }
  void TapKnot(int id) { h->Tap(Screen(id)); }

  // A one-finger swipe low on the screen, below the puzzle, in `frames`
  // equal moves.
  void Swipe(Vector2 delta, int frames = 20) {
    const Vector2 start(540 - delta.x * 0.5f, 260);
    std::vector<Vector2> points{start};
    for (int i = 1; i <= frames; ++i) points.push_back(start + delta * (float(i) / float(frames)));
    h->Drag(points);
  }

  // The knots of `id`'s line, by id (empty when it is on none).
  std::vector<int> LineOf(int id) {
    std::vector<int> ids;
    if (IKnot* k = K(id); k && k->Line())
      for (IKnot* on : k->Line()->Knots()) ids.push_back(on->Id());
    return ids;
  }

  // The events reported so far, as "name" or "name index=i": those the
  // service has recorded, then those still waiting for consent.
  static std::vector<std::string> Events() {
    std::vector<std::string> out;
    std::ifstream in(LocalAnalyticsService::EventsFile());
    for (std::string line; std::getline(in, line);) {
      const nlohmann::json j = nlohmann::json::parse(line);
      std::string e = j["name"];
      for (const auto& [key, value] : j["parameters"].items())
        if (value.is_number_integer()) e += " " + key + "=" + std::to_string(value.get<int>());
      out.push_back(e);
    }
    for (size_t i = 0; i < AnalyticsManager::names.size(); ++i) {
      std::string e = AnalyticsManager::names[i];
      for (const auto& [key, value] : AnalyticsManager::dicts[i])
        if (const int* n = std::get_if<int>(&value.Get())) e += " " + key + "=" + std::to_string(*n);
      out.push_back(e);
    }
    return out;
  }

  std::unique_ptr<engine::Harness> h;
  TutorialScene ts;
};

}  // namespace knotwork::game::testing
