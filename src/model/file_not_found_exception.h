#pragma once
#include <stdexcept>
#include <string>

namespace knotwork {

// Raised when a file that must exist does not. The message is chosen by the
// raiser; FileName() is the path that was looked for.
class FileNotFoundException : public std::runtime_error {
 public:
  FileNotFoundException(const std::string& message, std::string fileName)
      : std::runtime_error(message), fileName_(std::move(fileName)) {}
  const std::string& FileName() const { return fileName_; }

 private:
  std::string fileName_;
};

}  // namespace knotwork
