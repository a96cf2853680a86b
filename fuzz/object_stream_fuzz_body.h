#pragma once
// What must hold for any byte sequence given to the object stream reader;
// shared by the libFuzzer target and the unit test that replays its corpus.
// A broken promise throws std::logic_error (an uncaught exception for the
// fuzzer, a failed test for the replay).
#include <bit>
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "knot_list_json.h"
#include "model/hints_data.h"
#include "model/knot_list_stream.h"
#include "model/knots_colorized_data.h"
#include "model/level_unlocked_data.h"
#include "model/xp_system_data.h"

namespace knotwork::fuzz {

inline bool SameList(const KnotLIst& a, const KnotLIst& b) {
  if (a.colors != b.colors || a.connections != b.connections || a.direction != b.direction) return false;
  if (a.knots.size() != b.knots.size()) return false;
  for (std::size_t i = 0; i < a.knots.size(); ++i)
    for (int c = 0; c < 3; ++c)
      if (std::bit_cast<uint32_t>(a.knots[i][c]) != std::bit_cast<uint32_t>(b.knots[i][c])) return false;
  return true;
}

// The reader's only failure is SerializationException; anything else
// escaping (out_of_range, bad_alloc, a crash) is a finding.
template <typename F>
void Tolerating(F f) {
  try {
    f();
  } catch (const SerializationException&) {
  }
}

inline std::optional<KnotLIst> ListOf(const ObjectGraph& g) {
  try {
    return KnotListFromObjectGraph(g);
  } catch (const SerializationException&) {
    return std::nullopt;
  }
}

inline void CheckObjectStream(std::span<const uint8_t> bytes) {
  ObjectGraph g;
  try {
    g = ReadObjectStream(bytes);
  } catch (const SerializationException&) {
    return;
  }
  if (g.root == nullptr) throw std::logic_error("a graph without a root");

  Tolerating([&] { Deserialize<HintsData>(bytes); });
  Tolerating([&] { Deserialize<XPSystemData>(bytes); });
  Tolerating([&] { Deserialize<LevelUnlockedData>(bytes); });
  Tolerating([&] { Deserialize<KnotsColorizedData>(bytes); });
  const std::optional<KnotLIst> list = ListOf(g);
  if (list) {
    (void)list->MaxColor();
    (void)KnotListToJson(*list);
    (void)PuzzleInfoJson(*list);  // reports faults, never fails on them
  }

  // The printer may refuse a graph it cannot show (cyclic, too large) but
  // must not fail any other way.
  try {
    (void)ObjectGraphToJson(g);
  } catch (const std::runtime_error&) {
  }

  // Writing what was read gives a stream that reads back to the same graph:
  // writing that again gives the same bytes.
  std::vector<uint8_t> once;
  try {
    once = WriteObjectStream(g);
  } catch (const SerializationException&) {
    return;  // e.g. a stream whose root is a vector written in place inside itself
  }
  ObjectGraph again;
  try {
    again = ReadObjectStream(once);
  } catch (const SerializationException& e) {
    // Our writer orders records its own way; an array that claimed more
    // slots than bytes followed it may now sit nearer the end. Nothing else
    // may make our own output unreadable.
    if (std::string(e.what()).find("is larger than the rest of the stream") == std::string::npos)
      throw std::logic_error(std::string("our own stream does not read back: ") + e.what());
    return;
  }
  if (WriteObjectStream(again) != once) throw std::logic_error("writing a stream read back is not stable");
  const std::optional<KnotLIst> listAgain = ListOf(again);
  if (list && listAgain && !SameList(*list, *listAgain)) throw std::logic_error("the knot list changed on rewriting");
}

}  // namespace knotwork::fuzz
