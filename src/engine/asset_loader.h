#pragma once
// The asset loader: files of the game's assets/ folder by name (a path
// relative to it, e.g. "levels/cube_1.bytes"), loaded asynchronously. The
// bytes are read when asked, but the load completes -- its handlers run --
// in the next frame's completion phase, on the main thread, as on a real
// device where the read takes time.
//
// The assets folder is $KNOTWORK_ASSETS_DIR if set, else the one given to
// the engine (default: the assets/ folder of the source tree).
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene_loader.h"

namespace knotwork::engine {

class AssetLoad : public AsyncOperation {
 public:
  const std::string& Name() const { return name_; }
  // Empty until done, and after release.
  const std::vector<uint8_t>& Bytes() const { return bytes_; }
  std::string Text() const { return std::string(bytes_.begin(), bytes_.end()); }
  bool Released() const { return released_; }

 private:
  friend class AssetLoader;
  std::string name_;
  std::vector<uint8_t> bytes_;
  std::vector<uint8_t> staged_;
  std::string stagedError_;
  bool released_ = false;
};

class AssetLoader {
 public:
  explicit AssetLoader(std::filesystem::path folder);

  const std::filesystem::path& Folder() const { return folder_; }
  void SetFolder(std::filesystem::path folder) { folder_ = std::move(folder); }

  // Starts a load; `onDone` (optional) runs when it completes. A missing
  // file completes as failed with an error line "Asset not found: NAME".
  std::shared_ptr<AssetLoad> Load(const std::string& name, std::function<void(AssetLoad&)> onDone = {});
  // Drops the bytes of a finished load.
  void Release(AssetLoad& load);
  void Release(const std::shared_ptr<AssetLoad>& load) {
    if (load) Release(*load);
  }

  // Loads asked for and not yet completed.
  size_t Pending() const { return pending_.size(); }
  // Completes every load asked for before this frame (the engine calls it).
  void CompleteDue(int64_t frame);

 private:
  struct Request {
    std::shared_ptr<AssetLoad> load;
    int64_t frame;
  };
  std::filesystem::path folder_;
  std::vector<Request> pending_;
  int64_t currentFrame_ = 0;
  friend class Engine;
};

}  // namespace knotwork::engine
