/*
 * Finds the game's folders from the environment and reads, writes and deletes whole files. Both
 * write methods of DataFolder end in WriteFileAtomically, which fills a sibling file named after
 * the process id, flushes it, renames it over the target and then flushes the directory.
 * RemoveStaleTemporaryFiles parses that same name, so the ".tmp-" suffix must stay alike in both.
 * Failed reads, writes and deletes throw, while lookups and the clean-up take error codes and
 * carry on.
 */
#include "engine/data_folder.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <system_error>

namespace knotwork::engine {
namespace fs = std::filesystem;

namespace {

// An empty variable counts as unset. The override is used as it stands, without "knotwork" added,
// and a relative XDG path is skipped. With HOME=/home/u and fallback ".config" the result is
// /home/u/.config/knotwork; without HOME it starts at the current directory.
fs::path FromEnvironment(const char* override, const char* xdg, const char* fallback) {
  if (const char* o = std::getenv(override); o && *o) return fs::path(o);
  if (const char* x = std::getenv(xdg); x && *x && fs::path(x).is_absolute()) return fs::path(x) / "knotwork";
  const char* home = std::getenv("HOME");
  return fs::path(home && *home ? home : ".") / fallback / "knotwork";
}

// errno must still hold the failing call's value here, so callers that clean up first save it and
// put it back.
[[noreturn]] void ThrowErrno(const std::string& what, const fs::path& path) {
  throw fs::filesystem_error(what, path, std::error_code(errno, std::generic_category()));
}

std::atomic<int> simulatedFailure{0};

}  // namespace

void SimulateWriteFailure(int error) { simulatedFailure = error; }

void WriteFileAtomically(const fs::path& path, const void* data, size_t size) {
  if (const int e = simulatedFailure.load()) {
    errno = e;
    ThrowErrno("cannot create temporary file", path);
  }
  if (path.has_parent_path()) fs::create_directories(path.parent_path());
  fs::path temp = path;
  // rename works only within one file system, hence a name beside the target: "level.save" in
  // process 4321 becomes "level.save.tmp-4321".
  temp += ".tmp-" + std::to_string(::getpid());
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) ThrowErrno("cannot create temporary file", temp);
  const char* p = static_cast<const char*>(data);
  size_t left = size;
  // write may take only part of the buffer, so p and left advance by what it took. Size zero skips
  // the loop and leaves an empty file.
  while (left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int err = errno;
      ::close(fd);
      ::unlink(temp.c_str());
      errno = err;
      ThrowErrno("cannot write temporary file", temp);
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  // The data must be on disk before the rename makes it the file.
  if (::fsync(fd) != 0 || ::close(fd) != 0) {
    const int err = errno;
    ::unlink(temp.c_str());
    errno = err;
    ThrowErrno("cannot flush temporary file", temp);
  }
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    const int err = errno;
    ::unlink(temp.c_str());
    errno = err;
    ThrowErrno("cannot replace file", path);
  }
  // Make the rename itself durable.
  const fs::path dir = path.has_parent_path() ? path.parent_path() : fs::path(".");
  const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // The new file is already in place, so failing to open or flush the directory is not reported.
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
}

int RemoveStaleTemporaryFiles(const fs::path& folder) {
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) return 0;
  int removed = 0;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    const size_t at = name.rfind(".tmp-");
    if (at == std::string::npos || at == 0) continue;
    const std::string digits = name.substr(at + 5);
    // Nine digits at most fit a 32-bit integer, so neither stol nor the cast can overflow.
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos || digits.size() > 9) continue;
    const pid_t pid = static_cast<pid_t>(std::stol(digits));
    // A write in progress in another running copy of the game is left alone.
    // This process's own writes are synchronous, so none is in progress
    // now: a file with its id is from an earlier process that had it.
    if (pid != ::getpid() && pid > 0 && (::kill(pid, 0) == 0 || errno == EPERM)) continue;
    std::error_code gone;
    if (fs::remove(it->path(), gone)) ++removed;
  }
  return removed;
}

fs::path DataFolder::Location() { return FromEnvironment("KNOTWORK_DATA_DIR", "XDG_DATA_HOME", ".local/share"); }

std::string DataFolder::Path() {
  const fs::path dir = Location();
  std::error_code ec;
  fs::create_directories(dir, ec);
  return dir.string();
}

bool DataFolder::Exists(const std::string& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

std::vector<uint8_t> DataFolder::Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    // The stream does not say why opening failed, so an existing regular file is reported as
    // permission denied.
    if (!Exists(path))
      throw fs::filesystem_error("File not found", path, std::make_error_code(std::errc::no_such_file_or_directory));
    throw fs::filesystem_error("cannot open file", path, std::make_error_code(std::errc::permission_denied));
  }
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw fs::filesystem_error("cannot read file", path, std::make_error_code(std::errc::io_error));
  return bytes;
}

std::string DataFolder::ReadText(const std::string& path) {
  auto bytes = Read(path);
  return std::string(bytes.begin(), bytes.end());
}

void DataFolder::Write(const std::string& path, const std::vector<uint8_t>& bytes) {
  WriteFileAtomically(path, bytes.data(), bytes.size());
}

void DataFolder::WriteText(const std::string& path, const std::string& text) {
  WriteFileAtomically(path, text.data(), text.size());
}

void DataFolder::Delete(const std::string& path) {
  std::error_code ec;
  fs::remove(path, ec);
  if (ec && ec != std::errc::no_such_file_or_directory) throw fs::filesystem_error("cannot delete file", path, ec);
}

fs::path PreferencesFolderFromEnvironment() { return FromEnvironment("KNOTWORK_CONFIG_DIR", "XDG_CONFIG_HOME", ".config"); }

}  // namespace knotwork::engine
