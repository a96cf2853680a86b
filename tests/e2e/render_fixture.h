/*
 * Draws frames and reads their pixels back, so a test can compare the colour at a world point with
 * the one it expects. SetUp opens the backend first, as the renderer needs its GL context, and
 * loads the font before handing it to the renderer. A test then fills a Frame, passes it to Draw,
 * finds the spot with Project and looks it up with At in the returned bytes.
 */
#pragma once
// A window (SDL's offscreen driver in tests), a renderer and the game's font,
// plus helpers to find where a world point lands on screen and what colour
// was drawn there.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/backend.h"
#include "platform/font.h"
#include "platform/image_file.h"
#include "platform/renderer.h"

namespace knotwork::platform::testing {

// A file that cannot be opened gives an empty vector and no error.
inline std::vector<uint8_t> ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline std::string ArtifactPath(const std::string& name) {
  const char* dir = std::getenv("KNOTWORK_ARTIFACTS");
  std::filesystem::path p = dir ? dir : KNOTWORK_BINARY_DIR "/e2e_artifacts";
  std::filesystem::create_directories(p);
  return (p / name).string();
}

struct Pixel {
  int r, g, b;
};

class RenderFixture : public ::testing::Test {
 protected:
  static constexpr int kWidth = 640, kHeight = 480;

  void SetUp() override {
    // The final 0 keeps a driver already set in the environment, so a run can be pointed at
    // another one.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    backend_ = CreateBackend();
    WindowOptions o;
    o.width = kWidth;
    o.height = kHeight;
    o.samples = 0;  // exact colours at the probes
    o.vsync = false;
    ASSERT_TRUE(backend_->Open(o)) << "no GL ES 3 context; is Mesa (libegl-mesa0, libgles2) installed?";
    ASSERT_TRUE(font_.Load(ReadFileBytes(KNOTWORK_SOURCE_DIR "/assets/fonts/DejaVuSans.ttf")));
    ASSERT_TRUE(renderer_.Init(&font_));
    width_ = backend_->DrawableWidth();
    height_ = backend_->DrawableHeight();
  }

  View3D LookFrom(Vector3 eye, Vector3 target = Vector3(0)) const {
    View3D v;
    v.eye = eye;
    v.view = glm::lookAt(eye, target, Vector3(0, 1, 0));
    v.projection = glm::perspective(glm::radians(45.0f), static_cast<float>(width_) / height_, 0.1f, 100.0f);
    return v;
  }

  // Pixel (column, row from the top) where a world point is drawn.
  glm::ivec2 Project(const View3D& v, Vector3 p) const {
    const glm::vec4 c = v.projection * v.view * glm::vec4(p, 1);
    const glm::vec3 ndc = glm::vec3(c) / c.w;
    // Normalised coordinates run from -1 to 1 with y up, but rows count downwards: at 640 by 480,
    // (0.5, 0.5) lands on column 480, row 120.
    return {static_cast<int>((ndc.x * 0.5f + 0.5f) * width_), static_cast<int>((0.5f - ndc.y * 0.5f) * height_)};
  }

  std::vector<uint8_t> Draw(const DrawFrame& f, const std::string& screenshot = "") {
    renderer_.Render(f);
    // Read before Present, as a swapped back buffer need not hold the frame any more.
    auto px = renderer_.ReadPixels(width_, height_);
    if (!screenshot.empty()) WritePngFile(ArtifactPath(screenshot), width_, height_, 3, px.data());
    backend_->Present();
    return px;
  }

  Pixel At(const std::vector<uint8_t>& px, glm::ivec2 p) const {
    // Three bytes per pixel, row by row: at width 640, (2, 1) starts at byte (640 + 2) * 3 = 1926.
    // The point must lie inside the image.
    const size_t i = (static_cast<size_t>(p.y) * width_ + p.x) * 3;
    return {px[i], px[i + 1], px[i + 2]};
  }

  DrawFrame Frame() const {
    DrawFrame f;
    f.width = width_;
    f.height = height_;
    return f;
  }

  // Declared before the renderer so that it is destroyed after it, while the GL context still
  // exists.
  std::unique_ptr<Backend> backend_;
  Font font_;
  Renderer renderer_;
  int width_ = 0, height_ = 0;
};

inline void ExpectNear(Pixel p, Pixel want, int tolerance, const std::string& what) {
  EXPECT_NEAR(p.r, want.r, tolerance) << what;
  EXPECT_NEAR(p.g, want.g, tolerance) << what;
  EXPECT_NEAR(p.b, want.b, tolerance) << what;
}

}  // namespace knotwork::platform::testing
