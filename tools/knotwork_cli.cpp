// knotwork-cli: the level designer's tools.
#include <cerrno>
#include <cstdio>
#include <cstring>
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

// Output cut short by a full disk or a closed pipe must not pass for a
// result: the buffered rest is flushed now, and any failure of standard
// output makes the command fail.
bool StandardOutputWritten() {
  errno = 0;
  const bool flushed = std::fflush(stdout) == 0;
  const int error = errno;
  if (flushed && !std::ferror(stdout)) return true;
  std::fprintf(stderr, "knotwork-cli: cannot write standard output: %s\n",
               error ? std::strerror(error) : "write error");
  return false;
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
    if (e.get_exit_code() == 0) {
      const int status = app.exit(e);
      return knotwork::cli::StandardOutputWritten() ? status : 1;
    }
    std::fprintf(stderr, "knotwork-cli: %s\n", e.what());
    return 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "knotwork-cli: %s\n", e.what());
    return 1;
  }
  return knotwork::cli::StandardOutputWritten() ? 0 : 1;
}
