// knotwork-cli: the level designer's tools.
#include <cstdio>
#include <exception>
#include <vector>

#include "cli.h"
#include "core/log.h"

namespace knotwork::cli {
namespace {
std::vector<Registrar>& Registry() {
  static std::vector<Registrar> registry;
  return registry;
}
}  // namespace

int AddCommand(Registrar registrar) {
  Registry().push_back(registrar);
  return 0;
}

}  // namespace knotwork::cli

int main(int argc, char** argv) {
  CLI::App app{"knotwork-cli — build lattices, generate and check puzzles, read and write level files",
               "knotwork-cli"};
  app.require_subcommand(1);
  for (auto reg : knotwork::cli::Registry()) reg(app);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    if (e.get_exit_code() == 0) return app.exit(e);
    std::fprintf(stderr, "knotwork-cli: %s\n", e.what());
    return 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "knotwork-cli: %s\n", e.what());
    return 1;
  }
  return 0;
}
