#pragma once
// knotwork-cli's command registry. Each cli_*.cpp file adds its commands with
// KNOTWORK_CLI_COMMAND(RegisterFunction); main() builds the app from them.
// A command reports a failure by throwing: main prints one line
// "knotwork-cli: <message>" and exits with status 1.
#include <CLI/CLI.hpp>
#include <stdexcept>
#include <string>

namespace knotwork::cli {

using Registrar = void (*)(CLI::App& app);

// Returns a dummy value so registration can run from a static initialiser.
int AddCommand(Registrar registrar);

// A user-facing error: bad arguments, an unreadable file, an impossible puzzle.
struct CommandError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

}  // namespace knotwork::cli

#define KNOTWORK_CLI_COMMAND(fn) \
  static const int fn##_registered_ = ::knotwork::cli::AddCommand(fn)
