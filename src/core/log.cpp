/*
 * Routes each log line to one of two places: the calling thread's newest capture if there is one,
 * otherwise the console, unless that is switched off. Captures form a stack through their
 * previous_ pointers, and the query methods scan the stored lines in the order they were written.
 */
#include "core/log.h"

#include <cstdio>

namespace knotwork {
namespace {
// Per thread: a worker's lines go to the worker's own capture.
thread_local LogCapture* g_capture = nullptr;
bool g_console = true;
}  // namespace

void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }
void Log::SetConsole(bool on) { g_console = on; }

void Log::Write(LogLevel level, std::string_view text) {
  if (g_capture) {
    g_capture->lines_.push_back({level, std::string(text)});
    return;
  }
  if (!g_console) return;
  std::FILE* out = level == LogLevel::Error ? stderr : stdout;
  // A string_view need not end in a null character, so the length is passed explicitly.
  std::fprintf(out, "%s%.*s\n", level == LogLevel::Error ? "error: " : "", static_cast<int>(text.size()), text.data());
  std::fflush(out);
}

// Captures must be destroyed on their own thread in reverse order of creation, as scoped locals
// are; otherwise g_capture would point at the wrong one.
LogCapture::LogCapture() : previous_(g_capture) { g_capture = this; }
LogCapture::~LogCapture() { g_capture = previous_; }

std::vector<std::string> LogCapture::Texts() const {
  std::vector<std::string> out;
  for (auto& l : lines_) out.push_back(l.text);
  return out;
}

std::vector<std::string> LogCapture::Errors() const {
  std::vector<std::string> out;
  for (auto& l : lines_)
    if (l.level == LogLevel::Error) out.push_back(l.text);
  return out;
}

bool LogCapture::Contains(std::string_view fragment) const {
  for (auto& l : lines_)
    if (l.text.find(fragment) != std::string::npos) return true;
  return false;
}

size_t LogCapture::Count(std::string_view exact) const {
  size_t n = 0;
  for (auto& l : lines_) n += l.text == exact;
  return n;
}

}  // namespace knotwork
