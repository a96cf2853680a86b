#pragma once
// Experience: points (XP) won by solving puzzles add up to a player level.
// Levels 0 to 10 each need 10000 XP, from level 10 on level L needs L x 1000.
// Reaching the requirement exactly does not level up yet: the bar stays full
// until more XP arrives.
#include "model/xp_system_data.h"

namespace knotwork {

class IXPSystem {
 public:
  virtual ~IXPSystem() = default;
  virtual int Level() = 0;
  // XP inside the current level over what it needs: 0 at its start, 1 full.
  virtual float Progress() = 0;
  virtual int NeededXPToNextLevel() = 0;
  virtual int CurrentXpToNextLevel() = 0;
  virtual int MaxLevels() = 0;
  virtual int XpForLevel(int level) = 0;
  virtual void AddXP(int xp) = 0;
};

// The record itself, stored in the XP file under the class name "XPSystem".
class XPSystem : public IXPSystem {
 public:
  explicit XPSystem(int maxLevel) : _maxLevels(maxLevel) {}
  explicit XPSystem(const XPSystemData& stored)
      : _level(stored._level), _currentXp(stored._currentXp), _maxLevels(stored._maxLevels) {}

  int Level() override { return _level; }
  float Progress() override;
  int NeededXPToNextLevel() override { return XpForLevel(_level); }
  int CurrentXpToNextLevel() override { return _currentXp; }
  int MaxLevels() override { return _maxLevels; }
  // The larger of level x 1000 and 10000 (at most the largest int, which no
  // real player reaches but a hand-edited file might ask for).
  int XpForLevel(int level) override;
  // Discarded once the level has reached MaxLevels; otherwise added, passing
  // as many levels as it fills.
  void AddXP(int xp) override;

  XPSystemData Data() const { return {_level, _currentXp, _maxLevels}; }

 private:
  int _level = 0;
  int _currentXp = 0;
  int _maxLevels = 0;
};

}  // namespace knotwork
