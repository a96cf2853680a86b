// Level and save files for designers: dump, pack, info.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>

#include "cli.h"
#include "knot_list_json.h"
#include "model/file_store.h"
#include "model/knot_list_save_system.h"
#include "model/knot_list_stream.h"
#include "model/object_stream.h"

namespace knotwork::cli {
namespace {

// A missing file gets a message built around the path, while other I/O failures pass on the
// system's own text; callers see CommandError in both cases.
std::vector<uint8_t> ReadBytes(const std::string& path) {
  try {
    return file_store::ReadAll(path);
  } catch (const FileNotFoundException&) {
    throw CommandError(path + ": no such file");
  } catch (const std::system_error& e) {
    throw CommandError(e.what());
  }
}

// Adds the path to a stream that does not parse. A failed read needs nothing more here, because
// ReadBytes has already turned it into a CommandError.
ObjectGraph ReadGraph(const std::string& path) {
  try {
    return ReadObjectStream(ReadBytes(path));
  } catch (const SerializationException& e) {
    throw CommandError(path + ": " + e.what());
  }
}

void Dump(const std::string& path) {
  ObjectGraph g = ReadGraph(path);
  try {
    // The complete text is built before fputs runs, so a graph the converter refuses (a cycle, too
    // deep, too large) leaves stdout empty instead of half printed.
    std::fputs(ObjectGraphToJson(g).c_str(), stdout);
  } catch (const std::runtime_error& e) {
    throw CommandError(path + ": " + e.what());
  }
}

// Parses and encodes the whole text before touching the output path, so a JSON error leaves an
// existing level file as it was.
void Pack(const std::string& in, const std::string& out) {
  std::ifstream file(in, std::ios::binary);
  if (!file) throw CommandError(in + ": no such file");
  std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  std::vector<uint8_t> bytes;
  try {
    bytes = WriteObjectStream(KnotListGraphFromJson(text));
  } catch (const JsonError& e) {
    throw CommandError(in + ": " + e.what());
  }
  try {
    file_store::WriteAtomically(out, bytes);
  } catch (const std::system_error& e) {
    throw CommandError(e.what());
  }
}

// A record can be refused in two ways: a damaged knot list throws, while a readable record of
// another type comes back as an empty optional and gets its own message.
void Info(const std::string& path) {
  ObjectGraph g = ReadGraph(path);
  std::optional<KnotLIst> list;
  try {
    list = KnotListFromObjectGraph(g);
  } catch (const SerializationException& e) {
    throw CommandError(path + ": " + e.what());
  }
  if (!list) throw CommandError(path + ": not a level file (its record is not a knot list)");
  std::fputs(PuzzleInfoJson(*list).c_str(), stdout);
}

void Register(CLI::App& app) {
  // The option targets live in shared pointers because CLI11 fills them and runs the callbacks
  // during parsing, after this function has returned. The option holds a plain reference into the
  // string; the callback's copy of the pointer keeps that string alive.
  auto file = std::make_shared<std::string>();
  auto* dump = app.add_subcommand("dump", "Print a level or save file as JSON");
  dump->add_option("FILE", *file, "level (.bytes) or save file")->required();
  dump->callback([file] { Dump(*file); });

  auto json = std::make_shared<std::string>();
  auto out = std::make_shared<std::string>();
  auto* pack = app.add_subcommand("pack", "Write a level file from a knot list's JSON (the layout dump prints)");
  pack->add_option("FILE", *json, "knot list JSON")->required();
  pack->add_option("-o,--output", *out, "level file to write (.bytes)")->required();
  pack->callback([json, out] { Pack(*json, *out); });

  auto level = std::make_shared<std::string>();
  auto* info = app.add_subcommand("info", "Ends, pairs, uncoloured regions, distances and faults of a level, as JSON");
  info->add_option("FILE", *level, "level file (.bytes)")->required();
  info->callback([level] { Info(*level); });
}

}  // namespace

KNOTWORK_CLI_COMMAND(Register);

}  // namespace knotwork::cli
