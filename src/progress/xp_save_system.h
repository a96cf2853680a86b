#pragma once
// The experience store: one XPSystem record in a file of the persistent data
// folder (file name designer-set in `path`), reachable from every scene
// through `instance`, the most recently created one. Its object survives
// scene changes. The record is read on first use and written after every
// AddXP.
#include <memory>
#include <string>

#include "engine/component.h"
#include "progress/xp_system.h"

namespace knotwork {

class XPSaveSystem : public engine::ComponentOf<XPSaveSystem, engine::Component>, public IXPSystem {
 public:
  static XPSaveSystem* instance;

  std::string path;                      // designer-set
  std::unique_ptr<IXPSystem> xpSystem;   // the loaded record
  bool loaded = false;

  XPSaveSystem() = default;
  // A clone starts unloaded and reads the file on its first use.
  XPSaveSystem(const XPSaveSystem& other) : ComponentOf(other), path(other.path) {}

  int Level() override;
  float Progress() override;
  int NeededXPToNextLevel() override;
  int CurrentXpToNextLevel() override;
  int MaxLevels() override;
  int XpForLevel(int level) override;
  void AddXP(int xp) override;

  // Obtains the record once: the file when there is one, else a new record
  // (not written before the first AddXP).
  void GetXPData();
  bool SaveExists() const;
  // Reads the file; logs "file dont exist" when there is none. A damaged
  // file is moved aside and a new record started (progress/save_file.h).
  void LoadXpData();
  void SaveXpData();

  // The data folder's path, "/" and `path`.
  std::string FilePath() const;

 protected:
  void OnCreation() override;
  void OnDestroy() override;

 private:
  IXPSystem& Record();
};

}  // namespace knotwork
