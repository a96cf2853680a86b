/*
 * Loads files in two steps: Load reads the bytes or notes an error at once but keeps the outcome
 * staged, and CompleteDue publishes it on a later frame. Callers thus see completion arrive
 * asynchronously although the reading is not.
 */
#include "engine/asset_loader.h"

#include <fstream>
#include <iterator>

#include "core/log.h"

namespace knotwork::engine {
namespace fs = std::filesystem;

AssetLoader::AssetLoader(fs::path folder) : folder_(std::move(folder)) {}

std::shared_ptr<AssetLoad> AssetLoader::Load(const std::string& name, std::function<void(AssetLoad&)> onDone) {
  auto load = std::make_shared<AssetLoad>();
  load->name_ = name;
  // Names stay inside the assets folder.
  const fs::path relative = fs::path(name).lexically_normal();
  // Normalising comes first, so "a/../b" becomes "b" and passes, while "../b" keeps its ".." and
  // is refused.
  bool inside = !name.empty() && relative.is_relative();
  for (auto& part : relative)
    if (part == "..") inside = false;
  if (inside) {
    std::ifstream in(folder_ / relative, std::ios::binary);
    if (in && fs::is_regular_file(folder_ / relative))
      load->staged_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    else
      load->stagedError_ = "Asset not found: " + name;
  } else {
    load->stagedError_ = "Asset not found: " + name;
  }
  if (onDone) load->OnCompleted([onDone = std::move(onDone)](AsyncOperation& op) { onDone(static_cast<AssetLoad&>(op)); });
  pending_.push_back({load, currentFrame_});
  return load;
}

void AssetLoader::Release(AssetLoad& load) {
  load.bytes_.clear();
  load.bytes_.shrink_to_fit();
  load.staged_.clear();
  load.released_ = true;
}

void AssetLoader::CompleteDue(int64_t frame) {
  // Due requests leave pending_ before any completes, so a callback may call Load without
  // disturbing the iteration.
  std::vector<Request> due;
  for (auto it = pending_.begin(); it != pending_.end();)
    if (it->frame < frame) {
      due.push_back(std::move(*it));
      it = pending_.erase(it);
    } else {
      ++it;
    }
  for (auto& r : due) {
    AssetLoad& load = *r.load;
    if (!load.stagedError_.empty()) {
      Log::Error(load.stagedError_);
      load.Fail(load.stagedError_);
    } else {
      // A load released while pending still completes, but with no bytes.
      if (!load.released_) load.bytes_ = std::move(load.staged_);
      load.Complete();
    }
  }
}

}  // namespace knotwork::engine
