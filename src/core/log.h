#pragma once
// The game's log: information and error lines. Lines go to the console by
// default; a LogCapture collects them instead, so tests can read them back.
#include <string>
#include <string_view>
#include <vector>

namespace knotwork {

enum class LogLevel { Info, Error };

struct LogLine {
  LogLevel level;
  std::string text;
};

class Log {
 public:
  static void Info(std::string_view text);
  static void Error(std::string_view text);
  static void Write(LogLevel level, std::string_view text);
  // Console output can be silenced (benchmarks, the command-line tool's JSON).
  static void SetConsole(bool on);
};

// While alive, every line is recorded here (and not printed). Captures nest:
// the newest one receives the lines.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<LogLine>& Lines() const { return lines_; }
  std::vector<std::string> Texts() const;
  std::vector<std::string> Errors() const;
  bool Contains(std::string_view fragment) const;
  size_t Count(std::string_view exact) const;
  void Clear() { lines_.clear(); }

 private:
  friend class Log;
  std::vector<LogLine> lines_;
  LogCapture* previous_;
};

}  // namespace knotwork
