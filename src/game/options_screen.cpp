/*
 * Builds the options sheet with its gear button, and the one-time question about play statistics.
 * AddOptionsScreen lays out the sheet switched off, then hands its sliders and toggles to an
 * Options component that ties them to the stored preferences. OptionsScreenControl sits on the
 * overlay's root, outside the sheet, so it keeps running while the sheet is hidden; it opens and
 * closes the sheet and pauses the listed components meanwhile. AddConsentPrompt is separate and
 * adds its overlay only while the question has no recorded answer. Button callbacks capture
 * pointers to scene objects, since the returned structs are local values.
 */
#include "game/options_screen.h"

#include <cstdio>
#include <functional>
#include <string>

#include "engine/engine.h"
#include "engine/input.h"
#include "engine/scene.h"
#include "engine/scene_object.h"
#include "engine/widgets.h"
#include "game/looks.h"
#include "game/widget_kit.h"
#include "services/analytics_consent.h"
#include "services/open_analytics_privacy_url.h"
#include "settings/audio_settings.h"
#include "settings/options.h"
#include "settings/preference_keys.h"

namespace knotwork::game {

using engine::Color;
using engine::RectTransform;
using engine::SceneObject;

// Opens and closes the sheet, pauses the scene's play while it is open, and
// closes it on the back key.
class OptionsScreenControl : public engine::ComponentOf<OptionsScreenControl> {
 public:
  SceneObject* sheet = nullptr;
  SceneObject* gear = nullptr;
  // Components to switch off while the sheet is open. Entries may be null.
  std::vector<engine::Component*> pauseWhileOpen;

  void Open() {
    // A second call while the sheet is open must stop here: it would empty paused_ and find
    // everything already disabled, so Close would have nothing to switch back on.
    if (!sheet || sheet->ActiveSelf()) return;
    paused_.clear();
    for (engine::Component* c : pauseWhileOpen)
      if (c && c->Enabled()) {
        // Noting just the components that were enabled means that one already off for another
        // reason is still off after the sheet closes.
        c->SetEnabled(false);
        paused_.push_back(c);
      }
    sheet->SetActive(true);
    if (gear) gear->SetActive(false);
    // Remembered for EachFrame, which ignores the Escape key during this frame.
    openedAt_ = GetEngine().Time().frameCount;
  }
  void Close() {
    // Closing a closed sheet does nothing, so the preferences are not flushed needlessly.
    if (!sheet || !sheet->ActiveSelf()) return;
    sheet->SetActive(false);
    if (gear) gear->SetActive(true);
    // Goes through paused_, not pauseWhileOpen, to restore exactly what Open switched off. A
    // component destroyed while the sheet was open is passed over.
    for (engine::Component* c : paused_)
      if (c && !c->IsDestroyed()) c->SetEnabled(true);
    paused_.clear();
    // What the sheet changed is on disk before the player plays on.
    GetEngine().Preferences().Flush();
  }
  bool IsOpen() const { return sheet && sheet->ActiveSelf(); }

 protected:
  void EachFrame() override {
    // Not in the frame that opened it: the key that opened it is not the
    // key that closes it.
    if (IsOpen() && GetEngine().Time().frameCount != openedAt_ && Input().KeyWentDown(engine::Key::Escape)) Close();
  }

 private:
  // Filled by Open and emptied by Close, so it holds something only while the sheet is open.
  std::vector<engine::Component*> paused_;
  int64_t openedAt_ = -1;
};

// The three calls pass on to the control. An OptionsScreen that was never built has no control;
// then opening and closing do nothing and IsOpen is false.
void OptionsScreen::Open() const {
  if (control) control->Open();
}
void OptionsScreen::Close() const {
  if (control) control->Close();
}
bool OptionsScreen::IsOpen() const { return control && control->IsOpen(); }

namespace {

constexpr Color kSheet{0.10f, 0.115f, 0.16f, 1};
constexpr Color kButton{0.20f, 0.23f, 0.31f, 1};
constexpr Color kAccent{0.98f, 0.76f, 0.22f, 1};
constexpr Color kTextColor{0.92f, 0.93f, 0.96f, 1};
constexpr Color kDim{0.92f, 0.93f, 0.96f, 0.6f};
constexpr Color kTrack{0.05f, 0.06f, 0.08f, 1};
// Dark text for light grounds, such as the accent-coloured button and the numbers on bright colour
// dots.
constexpr Color kInk{0.08f, 0.09f, 0.12f, 1};
// Fully transparent. An image in this colour is not seen but still gives a press or a drag
// something to land on.
constexpr Color kClear{0, 0, 0, 0};

// Shows a slider's value: the fill up to it, the handle on it and the
// value as text.
class SliderView : public engine::ComponentOf<SliderView> {
 public:
  engine::Slider* slider = nullptr;
  RectTransform* fill = nullptr;
  RectTransform* handle = nullptr;
  engine::Text* value = nullptr;
  // A plain function pointer, so it takes a function such as Times or a lambda without captures.
  std::string (*format)(float) = nullptr;

 protected:
  void OnCreation() override { Show(); }
  // The value is read every frame instead of waiting for a change event, so one set with
  // SetValueWithoutNotify shows up as well.
  void EachFrame() override { Show(); }

 private:
  void Show() {
    // Lets the view exist before its fields have been wired; until then it draws nothing.
    if (!slider) return;
    const float t = slider->NormalizedValue();
    // The fill's left edge stays at 0 and its right edge moves to t, so a slider at half way fills
    // the track from 0 to 0.5.
    if (fill) fill->anchorMax.x = t;
    // Both anchors move together, which shifts the handle along without changing its width.
    if (handle) handle->anchorMin.x = handle->anchorMax.x = t;
    if (value && format) value->text = format(slider->Value());
  }
};

using kit::Place;
using kit::Placed;
using kit::Stretch;

// The sheet's texts read from the left unless told otherwise.
engine::Text* Label(engine::Scene& s, const char* name, SceneObject* parent, const Place& p, const std::string& text,
                    float size, Color color = kTextColor,
                    engine::TextAlignment align = engine::TextAlignment::MiddleLeft) {
  return kit::Label(s, name, parent, p, text, size, color, align);
}

engine::Image* Picture(engine::Scene& s, const char* name, SceneObject* parent, const Place& p, Color color,
                       const char* sprite = "panel", bool target = false) {
  auto* image = kit::Panel(s, name, parent, p, color, sprite)->GetComponent<engine::Image>();
  // Pictures let presses through unless told otherwise, so an icon or tick lying on a row does not
  // block the control beneath it.
  image->raycastTarget = target;
  return image;
}

engine::Button* TextButton(engine::Scene& s, const char* name, SceneObject* parent, const Place& p, const char* caption,
                           Color color, Color ink) {
  return kit::TextButton(s, name, parent, p, caption, 50, color, ink);
}

// Rows of the scrolling list: full width less the margins, from the top.
class Rows {
 public:
  Rows(engine::Scene& s, SceneObject* content) : s_(s), content_(content) {}
  // Places a row at the current depth and moves on by its height and the gap. After a heading that
  // starts at 38 and is 70 high, the next row starts at 38 + 70 + 10 = 118.
  SceneObject* Next(const char* name, float height) {
    SceneObject* o = s_.CreateObject(name, content_);
    // y_ counts downwards from the top while positions count upwards, hence the minus sign. The
    // width is reduced by the margin on both sides.
    Placed(o, {{0, 1}, {1, 1}, {0.5f, 1}, {-2 * kMargin, height}, {0, -y_}});
    y_ += height + kGap;
    return o;
  }
  void Space(float h) { y_ += h; }
  // The height of the content so far, with a margin below the last row. It is right for the whole
  // list only after the last row has been added.
  float Height() const { return y_ + kMargin; }

  static constexpr float kMargin = 48;
  static constexpr float kGap = 10;

 private:
  engine::Scene& s_;
  SceneObject* content_;
  // The free space above the first row.
  float y_ = 24;
};

SceneObject* Heading(engine::Scene& s, Rows& rows, const char* text) {
  // Extra room above a heading, on top of the usual gap, to set its group apart from the one
  // before.
  rows.Space(14);
  SceneObject* row = rows.Next(text, 70);
  Label(s, "Heading", row, Stretch(), text, 40, kAccent);
  return row;
}

engine::Slider* SliderRow(engine::Scene& s, Rows& rows, const char* caption, float min, float max, float value,
                          std::string (*format)(float)) {
  // The left 42 percent holds the caption with the value under it; the slider has the rest.
  SceneObject* row = rows.Next(caption, 150);
  Label(s, "Caption", row, {{0, 0.5f}, {0.42f, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}}, caption, 46);
  engine::Text* shown = Label(s, "Value", row, {{0, 0}, {0.42f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 0}}, "", 38, kDim);

  // The slider's own rectangle is the touch area; the track is drawn thin
  // inside it.
  SceneObject* o = s.CreateObject("Slider", row);
  // Narrowed by 40 and shifted left by 20, so the area begins at its left edge and ends 40 before
  // the right one. The handle, 35 to each side of its centre, therefore stays inside the row at
  // the largest value.
  Placed(o, {{0.45f, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {-40, 140}, {-20, 0}});
  auto* area = o->AddComponent<engine::Image>();
  area->color = kClear;
  engine::Image* track = Picture(s, "Track", o, {{0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {0, 22}, {0, 0}}, kTrack);
  // Starts with no width; SliderView stretches it across the track.
  engine::Image* fill = Picture(s, "Fill", track->Object(), {{0, 0}, {0, 1}, {0, 0.5f}, {0, 0}, {0, 0}}, kAccent);
  // A child of the slider and not of the track. The track is as wide as the slider, so the same
  // fraction puts the handle at the end of the fill.
  engine::Image* handle = Picture(s, "Handle", o, {{0, 0.5f}, {0, 0.5f}, {0.5f, 0.5f}, {70, 70}, {0, 0}}, kTextColor, "circle");
  auto* slider = o->AddComponent<engine::Slider>();
  slider->targetGraphic = handle;
  slider->fillRect = fill->GetRectTransform();
  slider->handleRect = handle->GetRectTransform();
  // The range goes in before the value, so the value is never held against a range that is not its
  // own. Setting it without notice keeps the building of the sheet from counting as a change by
  // the player.
  slider->SetMinValue(min);
  slider->SetMaxValue(max);
  slider->SetValueWithoutNotify(value);
  auto* view = o->AddComponent<SliderView>();
  view->slider = slider;
  view->fill = slider->fillRect;
  view->handle = slider->handleRect;
  view->value = shown;
  view->format = format;
  return slider;
}

// A whole row that flips on a tap, with a check box on the right.
engine::Toggle* ToggleRow(engine::Scene& s, Rows& rows, const char* caption, bool on, const char* icon = nullptr,
                          const char* detail = nullptr) {
  // The row is taller when a detail line shares it with the caption.
  SceneObject* row = rows.Next(caption, detail ? 170 : 140);
  auto* area = row->AddComponent<engine::Image>();
  area->color = kClear;
  float left = 0;
  if (icon) {
    Picture(s, "Icon", row, {{0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {80, 80}, {0, 0}}, kTextColor, icon);
    // The text begins after the 80 wide icon and a space of 30.
    left = 110;
  }
  if (detail) {
    // The text starts at left and ends 170 before the right edge, which leaves the 120 wide box
    // and 50 of space. With an icon the width is reduced by 110 + 170 = 280.
    Label(s, "Caption", row, {{0, 0.5f}, {1, 1}, {0, 0.5f}, {-left - 170, 0}, {left, 0}}, caption, 46);
    Label(s, "Detail", row, {{0, 0}, {1, 0.5f}, {0, 0.5f}, {-left - 170, 0}, {left, 0}}, detail, 34, kDim);
  } else {
    Label(s, "Caption", row, {{0, 0}, {1, 1}, {0, 0.5f}, {-left - 170, 0}, {left, 0}}, caption, 46);
  }
  engine::Image* box = Picture(s, "Box", row, {{1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {120, 120}, {0, 0}}, kButton);
  engine::Image* tick = Picture(s, "Tick", box->Object(), Stretch(18), kAccent, "tick");
  auto* toggle = row->AddComponent<engine::Toggle>();
  toggle->targetGraphic = box;
  // The tick is the part that shows whether the toggle is on; the box behind it is always there.
  toggle->graphic = tick;
  // Set without notice, so showing the starting state is not taken for a choice.
  toggle->SetIsOnWithoutNotify(on);
  return toggle;
}

// Four tiles in a row, one on at a time; `preview` draws into each tile's
// picture area.
std::vector<engine::Toggle*> TileRow(engine::Scene& s, Rows& rows, const char* name, const std::vector<const char*>& names,
                                     const std::function<void(SceneObject*, size_t)>& preview) {
  SceneObject* row = rows.Next(name, 250);
  // The group is what makes the tiles exclude one another, so every toggle below has to join it.
  auto* group = row->AddComponent<engine::ToggleGroup>();
  std::vector<engine::Toggle*> out;
  const float n = static_cast<float>(names.size());
  for (size_t i = 0; i < names.size(); ++i) {
    // The tile's left and right edge as parts of the row: with four names, tile 1 runs from 0.25
    // to 0.5. Making it 20 narrower leaves that much space between neighbours.
    const float a = static_cast<float>(i) / n, b = static_cast<float>(i + 1) / n;
    // Unlike most pictures here, the tile takes presses, since the toggle sits on it.
    engine::Image* tile = Picture(s, names[i], row, {{a, 0}, {b, 1}, {0.5f, 0.5f}, {-20, 0}, {0, 0}}, kButton, "panel", true);
    SceneObject* picture = s.CreateObject("Preview", tile->Object());
    Placed(picture, {{0, 1}, {1, 1}, {0.5f, 1}, {-28, 150}, {0, -14}});
    // Called during the loop and not kept, so the callers' lambdas may hold references. The index
    // is the position in names.
    preview(picture, i);
    Label(s, "Name", tile->Object(), {{0, 0}, {1, 0}, {0.5f, 0}, {0, 70}, {0, 10}}, names[i], 38, kTextColor,
          engine::TextAlignment::MiddleCenter);
    // The negative margin puts the ring just outside the tile's edge, where it frames the tile
    // without covering the preview.
    engine::Image* ring = Picture(s, "Chosen", tile->Object(), Stretch(-4), kAccent, "outline");
    auto* toggle = tile->Object()->AddComponent<engine::Toggle>();
    toggle->targetGraphic = tile;
    toggle->graphic = ring;
    toggle->group = group;
    // The designer's first tile is on, the others off.
    toggle->SetIsOnWithoutNotify(i == 0);
    // Kept in the order of names, so a toggle's place in the list tells which scheme or background
    // it stands for.
    out.push_back(toggle);
  }
  return out;
}

std::string Times(float v) {
  char b[16];
  // Turns 1.5 into "1.50" followed by a multiplication sign. snprintf never writes past the buffer
  // and always ends the text, so an unexpectedly large value would be cut short.
  std::snprintf(b, sizeof b, "%.2f\u00d7", static_cast<double>(v));
  return b;
}
std::string Plain(float v) {
  char b[16];
  std::snprintf(b, sizeof b, "%.2f", static_cast<double>(v));
  return b;
}
std::string Percent(float v) {
  char b[16];
  // The cast drops the fraction, so adding 0.5 first rounds to the nearest whole: 0.256 becomes
  // 26.1 and then "26%". This holds for values of zero and above.
  std::snprintf(b, sizeof b, "%d%%", static_cast<int>(v * 100 + 0.5f));
  return b;
}

}  // namespace

OptionsScreen AddOptionsScreen(engine::Scene& s, const OptionsScreenLinks& links, const OptionsScreenValues& values) {
  OptionsScreen out;
  engine::PreferenceStore& prefs = s.GetEngine().Preferences();
  out.root = s.CreateObject("Options Overlay");
  auto* canvas = out.root->AddComponent<engine::Canvas>();
  // Below the 30 used by the statistics question, so the question lies on top if both are present.
  canvas->sortOrder = 20;
  out.control = out.root->AddComponent<OptionsScreenControl>();
  out.control->pauseWhileOpen = links.pauseWhileOpen;

  out.gear = kit::IconButton(s, "Options", out.root, {{1, 1}, {1, 1}, {1, 1}, {150, 150}, {-36, -36}}, "settings");
  out.control->gear = out.gear->Object();
  if (!links.gear) out.gear->Object()->SetActive(false);
  {
    OptionsScreenControl* control = out.control;
    out.gear->onPress.Add([control] { control->Open(); });
  }

  out.sheet = s.CreateObject("Options Sheet", out.root);
  Placed(out.sheet, Stretch());
  // Switched off before its contents are added, so nothing on the sheet runs until it is first
  // opened.
  out.sheet->SetActive(false);
  out.control->sheet = out.sheet;
  // The scene above the sheet stays in view (it shows a new look at once)
  // but takes no presses while the sheet is open.
  Picture(s, "Shade", out.sheet, Stretch(), Color{0, 0, 0, 0.12f}, "", true);
  // Covers the lower 70 percent of the screen, 16 in from the sides and the bottom. It takes
  // presses itself, so a tap between the rows goes no further.
  engine::Image* card = Picture(s, "Card", out.sheet, {{0, 0}, {1, 0.7f}, {0.5f, 0}, {-32, -16}, {0, 16}}, kSheet, "panel", true);

  // The list scrolls under the card's title.
  SceneObject* viewport = s.CreateObject("List", card->Object());
  // Ends 170 below the card's top, the height of the title bar.
  Placed(viewport, {{0, 0}, {1, 1}, {0.5f, 0}, {0, -170}, {0, 0}});
  auto* viewImage = viewport->AddComponent<engine::Image>();
  // Gives the scroll view a surface, so that a drag beginning between two rows still moves the
  // list.
  viewImage->color = kClear;
  SceneObject* content = s.CreateObject("Content", viewport);
  // The height of 100 is a stand-by value until the rows have been counted.
  auto* contentRect = Placed(content, {{0, 1}, {1, 1}, {0.5f, 1}, {0, 100}, {0, 0}});
  auto* scroll = viewport->AddComponent<engine::ScrollView>();
  scroll->content = contentRect;
  scroll->horizontal = false;
  // The list stops at its ends and cannot be pulled beyond them.
  scroll->movementType = engine::ScrollMovement::Clamped;

  Rows rows(s, content);
  Heading(s, rows, "Puzzle");
  // This row and the three after it take their limits from the preference ranges and their first
  // value from the caller; the last argument chooses how the number is written.
  out.speed = SliderRow(s, rows, "Camera speed", prefs::kSpeedRange.min, prefs::kSpeedRange.max, values.speed, Times);
  out.scale = SliderRow(s, rows, "Puzzle size", prefs::kScaleRange.min, prefs::kScaleRange.max, values.scale, Times);
  out.connectionSize = SliderRow(s, rows, "Line thickness", prefs::kConnectionSizeRange.min,
                                 prefs::kConnectionSizeRange.max, values.connectionSize, Plain);
  out.transparency = SliderRow(s, rows, "Surface", prefs::kMeshTransparencyRange.min, prefs::kMeshTransparencyRange.max,
                               values.transparency, Percent);
  out.destroyLines = ToggleRow(s, rows, "Lines may be destroyed", true, nullptr, "Drawing across a line cuts it");
  Label(s, "Note", rows.Next("Note", 60), Stretch(), "Speed, size and thickness apply to the next puzzle.", 34, kDim);

  Heading(s, rows, "Colours");
  std::vector<const char*> schemeNames;
  for (const ColorSchemeInfo& c : ColorSchemes()) schemeNames.push_back(c.name);
  out.schemes = TileRow(s, rows, "Colour schemes", schemeNames, [&s](SceneObject* picture, size_t i) {
    // The tiles were named in the order of ColorSchemes, so the tile's index finds its scheme
    // again.
    const ColorSchemeInfo& info = ColorSchemes()[i];
    Picture(s, "Ground", picture, Stretch(), Backgrounds().front().color);
    // Four dots in two rows of two. The x works out as 0.28 for even k and 0.72 for odd k, with
    // the first two at the upper height. Scheme colours are counted from 1, hence k + 1.
    for (int k = 0; k < 4; ++k) {
      const float x = (static_cast<float>(k % 2) - 0.5f) * 0.44f + 0.5f, y = (k < 2 ? 0.72f : 0.28f);
      const Color c = info.colorOf(k + 1);
      // The look in small: a glow around the colour, or the sun's
      // highlight on it, or neither for the flat one.
      if (info.look == ColorSchemeInfo::Look::Glow)
        Picture(s, "Glow", picture, {{x, y}, {x, y}, {0.5f, 0.5f}, {84, 84}, {0, 0}}, Color{c.r, c.g, c.b, 0.35f},
                "circle");
      // Drawn after the glow and so over it: 58 against 84 leaves a rim of 13 visible all round.
      engine::Image* dot = Picture(s, "Colour", picture, {{x, y}, {x, y}, {0.5f, 0.5f}, {58, 58}, {0, 0}}, c, "circle");
      // A numbered scheme gets no highlight, which leaves the dot free for its digit.
      if (info.look == ColorSchemeInfo::Look::Lit && !info.numbered)
        Picture(s, "Highlight", dot->Object(), {{0.33f, 0.67f}, {0.33f, 0.67f}, {0.5f, 0.5f}, {16, 16}, {0, 0}},
                Color{1, 1, 1, 0.7f}, "circle");
      if (info.numbered) {
        // Weighs the channels by how bright they look to the eye, using the Rec. 709 weights, and
        // picks the ink that stands out. Pure yellow gives 0.93 and gets dark ink; pure blue gives
        // 0.07 and gets light text.
        const bool light = 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b > 0.45f;
        Label(s, "Number", dot->Object(), Stretch(), std::to_string(k + 1), 36, light ? kInk : kTextColor,
              engine::TextAlignment::MiddleCenter);
      }
    }
  });

  Heading(s, rows, "Background");
  std::vector<const char*> backgroundNames;
  for (const BackgroundInfo& b : Backgrounds()) backgroundNames.push_back(b.name);
  out.backgrounds = TileRow(s, rows, "Backgrounds", backgroundNames, [&s](SceneObject* picture, size_t i) {
    const BackgroundInfo& info = Backgrounds()[i];
    Picture(s, "Ground", picture, Stretch(), info.color);
    if (info.stars) {
      // Positions as parts of the preview's width and height, so the stars spread with the tile.
      const float at[][2] = {{0.18f, 0.8f}, {0.42f, 0.55f}, {0.7f, 0.85f}, {0.85f, 0.35f}, {0.3f, 0.22f}, {0.6f, 0.3f}};
      for (const auto& p : at)
        Picture(s, "Star", picture, {{p[0], p[1]}, {p[0], p[1]}, {0.5f, 0.5f}, {10, 10}, {0, 0}},
                Color{0.95f, 0.95f, 1, 1}, "circle");
    }
  });

  Heading(s, rows, "Sound");
  // On as designed; Options shows the stored choice when the sheet opens.
  out.music = ToggleRow(s, rows, "Music", true, "music");
  out.sound = ToggleRow(s, rows, "Sounds", true, "sound");

  Heading(s, rows, "Privacy");
  // This toggle is not handed to Options below. It shows the stored consent from the start and has
  // its own listener.
  out.statistics = ToggleRow(s, rows, "Play statistics", AnalyticsConsent::Given(prefs), nullptr,
                             "Anonymous, kept on this device only");
  {
    engine::Engine* engine = &s.GetEngine();
    // Switching either way records an answer, so turning it off counts as a refusal and not as an
    // open question.
    out.statistics->onValueChanged.Add([engine](bool on) { AnalyticsConsent::Answer(*engine, on); });
  }
  SceneObject* privacyRow = rows.Next("Privacy", 140);
  out.privacy = TextButton(s, "Privacy Page", privacyRow, {{0, 0}, {0.6f, 1}, {0, 0.5f}, {0, 0}, {0, 0}},
                           "Privacy page", kButton, kTextColor);
  auto* privacyPage = out.sheet->AddComponent<OpenAnalyticsPrivacyUrl>();
  out.privacy->onPress.Add([privacyPage] { privacyPage->OpenUrl(); });
  // Has to come after the last row. A row added later would lie outside the height the list can
  // scroll through.
  contentRect->sizeDelta.y = rows.Height();

  // The title bar, drawn over the list so a row scrolled under it is hidden
  // and cannot be pressed through it.
  engine::Image* header = Picture(s, "Title Bar", card->Object(), {{0, 1}, {1, 1}, {0.5f, 1}, {0, 170}, {0, 0}}, kSheet,
                                  "panel", true);
  // Starts at the rows' own margin so that the title lines up with them, and ends 192 before the
  // right edge, clear of the close button, which reaches in 164.
  Label(s, "Title", header->Object(), {{0, 0}, {1, 1}, {0, 0.5f}, {-240, 0}, {Rows::kMargin, 0}}, "Options", 64);
  out.close = kit::IconButton(s, "Close", header->Object(), {{1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {140, 140}, {-24, 0}}, "close");
  {
    OptionsScreenControl* control = out.control;
    out.close->onPress.Add([control] { control->Close(); });
  }

  // The logic, on the sheet: its creation and start run when the sheet is
  // first opened, and fill the controls from the store.
  out.options = out.sheet->AddComponent<Options>();
  Options& o = *out.options;
  // Every control is connected before the sheet can be opened, because Options looks at these
  // fields when it starts.
  o.slider = out.speed;
  o.scaleSlider = out.scale;
  o.connectionSizeSlider = out.connectionSize;
  o.transparencySlider = out.transparency;
  o.allowDestroingOFLinesToggle = out.destroyLines;
  o.maxScale = prefs::kMaxScale;
  // Both lists of toggles go in tile order, which is the order of ColorSchemes and Backgrounds.
  o.colorToggles = out.schemes;
  o.backGroundToggles = out.backgrounds;
  o.soundToggle = out.sound;
  o.musicToggle = out.music;
  o.playerPrefsMusicKey = prefs::kMusic;
  o.playerPrefsSoundKey = prefs::kSound;
  o.am = links.audio;
  o.backGroundSystem = links.backgrounds;
  o.backGroundPlayerPrefs = prefs::kBackground;
  o.css = links.colorSettings;
  {
    // The transparency slider is bound here, as a designer binds it: the
    // value is stored, and the surface on display follows at once.
    Options* options = out.options;
    // May be null where no surface is on display; the value is then stored all the same.
    MeshTransparency* surface = links.surface;
    out.transparency->onValueChanged.Add([options, surface](float v) {
      options->ChangeTransparency(v);
      if (surface) surface->UpdateTransparency(v);
    });
  }
  return out;
}

ConsentPrompt AddConsentPrompt(engine::Scene& s) {
  ConsentPrompt out;
  // Once an answer is recorded nothing is built, and the caller gets a ConsentPrompt as it is by
  // default. Until then the question is built again on each call.
  if (AnalyticsConsent::Answered(s.GetEngine().Preferences())) return out;
  out.root = s.CreateObject("Statistics Question");
  auto* canvas = out.root->AddComponent<engine::Canvas>();
  canvas->sortOrder = 30;
  // Covers the screen and takes the presses, so nothing underneath can be used before the question
  // is answered.
  Picture(s, "Shade", out.root, Stretch(), Color{0, 0, 0, 0.55f}, "", true);
  engine::Image* card = Picture(s, "Card", out.root, {{0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {-64, 960}, {0, 0}}, kSheet,
                                "panel", true);
  SceneObject* c = card->Object();
  Label(s, "Title", c, {{0, 1}, {1, 1}, {0.5f, 1}, {-96, 130}, {0, -40}}, "Play statistics", 64, kTextColor,
        engine::TextAlignment::MiddleCenter);
  Label(s, "Question", c, {{0, 1}, {1, 1}, {0.5f, 1}, {-120, 420}, {0, -180}},
        "May Knotwork keep anonymous statistics of your play on this device? They record which puzzles you start "
        "and finish and when you use a hint. Nothing is sent anywhere, and you can change your mind in the options.",
        42, kDim, engine::TextAlignment::UpperLeft);
  // The three buttons are stacked from the card's foot: privacy from 20 to 145, refusal from 155
  // to 295 and consent from 310 to 450. Changing one height means moving those above it.
  out.allow = TextButton(s, "Allow", c, {{0, 0}, {1, 0}, {0.5f, 0}, {-120, 140}, {0, 310}}, "Yes, keep them", kAccent, kInk);
  out.refuse = TextButton(s, "Refuse", c, {{0, 0}, {1, 0}, {0.5f, 0}, {-120, 140}, {0, 155}}, "No, thanks", kButton, kTextColor);
  out.privacy = TextButton(s, "Privacy Page", c, {{0, 0}, {1, 0}, {0.5f, 0}, {-120, 125}, {0, 20}}, "Privacy page",
                           kClear, kAccent);
  // Painted in the card's own colour, so it reads as a line of text and not as a third answer.
  out.privacy->Object()->GetComponent<engine::Image>()->color = kSheet;
  auto* page = out.root->AddComponent<OpenAnalyticsPrivacyUrl>();
  // Opening the privacy page records no answer and leaves the question standing.
  out.privacy->onPress.Add([page] { page->OpenUrl(); });
  engine::Engine* engine = &s.GetEngine();
  SceneObject* root = out.root;
  // Holds the engine and the root by value, since out is gone once this function returns. The
  // answer is recorded first and then the overlay is hidden, not destroyed, so the pointers in the
  // returned struct still have their objects.
  out.allow->onPress.Add([engine, root] {
    AnalyticsConsent::Answer(*engine, true);
    root->SetActive(false);
  });
  out.refuse->onPress.Add([engine, root] {
    AnalyticsConsent::Answer(*engine, false);
    root->SetActive(false);
  });
  return out;
}

}  // namespace knotwork::game
