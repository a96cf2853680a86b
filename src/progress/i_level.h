#pragma once
// What a level of the level chain offers the menu and the win screen: open
// it, and whether it is open (unlocked) or won (solved). The abstract bases
// are the data asset classes the level assets derive from.
#include <stdexcept>

namespace knotwork {

class ILevel {
 public:
  virtual ~ILevel() = default;
  virtual void LoadLevel() = 0;
  virtual bool IsUnlocked() = 0;
  virtual bool IsSolved() = 0;
};

class AbstractLevel : public ILevel {
 public:
  bool IsUnlocked() override = 0;
  bool IsSolved() override = 0;
  void LoadLevel() override = 0;
};

class ILevelUnlocked {
 public:
  virtual ~ILevelUnlocked() = default;
  virtual bool IsUnlocked() = 0;
};

class AbstractLevelUnlocked : public ILevelUnlocked {
 public:
  bool IsUnlocked() override = 0;
};

class ILevelLoader {
 public:
  virtual ~ILevelLoader() = default;
  virtual void LoadLevel() = 0;
};

class AbstractSceneLevelLoader : public ILevelLoader {
 public:
  void LoadLevel() override = 0;
};

// An unlock rule that opens everything.
class LevelIsUnlocked : public AbstractLevelUnlocked {
 public:
  bool IsUnlocked() override { return true; }
};

// Raised by the level helpers whose behaviour is still open: asking one is
// a mistake of the scene set-up, said loudly.
class NotImplementedException : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

// Unlocks by the previous level; not decided yet.
class LevelUnlockedPrevious : public AbstractLevelUnlocked {
 public:
  bool IsUnlocked() override { throw NotImplementedException("LevelUnlockedPrevious.IsUnlocked is not implemented"); }
};

}  // namespace knotwork
