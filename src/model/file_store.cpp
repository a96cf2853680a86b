/*
 * Reads, replaces and deletes whole files, turning C stream and filesystem errors into exceptions.
 * Exists is the exception: it reports any error as false.
 */
#include "model/file_store.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <system_error>

#if __has_include(<unistd.h>)
#include <unistd.h>
#define KNOTWORK_HAVE_FSYNC 1
#endif

#include "model/file_not_found_exception.h"

namespace knotwork::file_store {
namespace {

[[noreturn]] void Throw(int error, const std::string& what) {
  throw std::system_error(error, std::generic_category(), what);
}

// Closes the stream when an exception leaves the scope. Code that closes it by hand must set f to
// null, or it would be closed twice.
struct File {
  std::FILE* f;
  ~File() {
    if (f) std::fclose(f);
  }
};

}  // namespace

bool Exists(const std::filesystem::path& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

std::vector<uint8_t> ReadAll(const std::filesystem::path& path) {
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) throw FileNotFoundException("File not found" + path.string(), path.string());
  File file{std::fopen(path.c_str(), "rb")};
  if (!file.f) Throw(errno, "cannot open " + path.string());
  std::vector<uint8_t> bytes;
  uint8_t buf[65536];
  for (;;) {
    const std::size_t n = std::fread(buf, 1, sizeof buf, file.f);
    bytes.insert(bytes.end(), buf, buf + n);
    // A short read means end of file or an error, and ferror below tells them apart. A file of
    // exactly 65536 bytes takes a second read that returns 0.
    if (n < sizeof buf) break;
  }
  if (std::ferror(file.f)) Throw(EIO, "cannot read " + path.string());
  return bytes;
}

void WriteAtomically(const std::filesystem::path& path, std::span<const uint8_t> bytes) {
  static std::atomic<unsigned> counter{0};
  const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
  std::filesystem::path temp = path;
  // The counter separates threads that read the same clock value. Appending to the full path keeps
  // the temporary file in the target's folder, so the rename does not cross filesystems.
  temp += ".tmp" + std::to_string(stamp) + "-" + std::to_string(counter++);

  File file{std::fopen(temp.c_str(), "wb")};
  if (!file.f) Throw(errno, "cannot write " + path.string());
  // Never returns, since Throw is noreturn. The error code is passed in by value because fclose
  // and remove may change errno.
  auto fail = [&](int error) {
    std::fclose(file.f);
    file.f = nullptr;
    std::error_code ignored;
    std::filesystem::remove(temp, ignored);
    Throw(error, "cannot write " + path.string());
  };
  if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file.f) != bytes.size()) fail(errno ? errno : EIO);
  if (std::fflush(file.f) != 0) fail(errno ? errno : EIO);
#ifdef KNOTWORK_HAVE_FSYNC
  // EINVAL is tolerated, as fsync reports it for files that do not support syncing.
  if (::fsync(::fileno(file.f)) != 0 && errno != EINVAL) fail(errno);
#endif
  const int closed = std::fclose(file.f);
  file.f = nullptr;
  if (closed != 0) {
    std::error_code ignored;
    std::filesystem::remove(temp, ignored);
    Throw(errno ? errno : EIO, "cannot write " + path.string());
  }
  std::error_code ec;
  std::filesystem::rename(temp, path, ec);
  if (ec) {
    std::error_code ignored;
    std::filesystem::remove(temp, ignored);
    throw std::system_error(ec, "cannot write " + path.string());
  }
}

bool Delete(const std::filesystem::path& path) {
  std::error_code ec;
  // A missing file is not an error: remove returns false and leaves ec clear.
  const bool removed = std::filesystem::remove(path, ec);
  if (ec) throw std::system_error(ec, "cannot delete " + path.string());
  return removed;
}

}  // namespace knotwork::file_store
