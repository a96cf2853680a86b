#pragma once
// The grid board: a solution on an X × Y × Z block of cells with axis
// neighbours, started from straight rows and one snake per layer and then
// perturbed by moving end cells onto touching lines.
#include <array>
#include <utility>
#include <vector>

#include "core/vector.h"

namespace knotwork {

// Three-dimensional int array indexed [x, y, z]; every access is checked
// (std::out_of_range), since the board operations address neighbours by
// arithmetic and rely on that check at the block's faces.
class IntArray3 {
 public:
  IntArray3() = default;
  IntArray3(int x, int y, int z);
  int GetLength(int axis) const { return size_.at(axis); }
  int& at(int x, int y, int z) { return data_[Index(x, y, z)]; }
  int at(int x, int y, int z) const { return data_[Index(x, y, z)]; }
  int& at(Vector3Int p) { return at(p.x, p.y, p.z); }
  int at(Vector3Int p) const { return at(p.x, p.y, p.z); }
  bool Contains(int x, int y, int z) const {
    return x >= 0 && y >= 0 && z >= 0 && x < size_[0] && y < size_[1] && z < size_[2];
  }

 private:
  size_t Index(int x, int y, int z) const;
  std::array<int, 3> size_{0, 0, 0};
  std::vector<int> data_;
};

// Direction codes: 0 none (finish end), 1 x+1, 2 z-1, 3 x-1, 4 z+1, 5 y+1, 6 y-1.
struct Board {
  IntArray3 colors;
  IntArray3 directions;
};

class BoardCreator {
 public:
  static Board CreateBoard(int x, int y, int z, int colors);
  static void MakeComplex(Board& board, int minLength, float minDistanceBetweenEnds);
  static std::vector<std::pair<Vector3Int, Vector3Int>> FindNotSameColorEndPairs(const Board& board);
  static std::vector<Vector3Int> GetEnds(const Board& board);
  // The first two end cells of the colour in scan order; std::out_of_range
  // when it has fewer.
  static std::pair<Vector3Int, Vector3Int> GetEnds(const Board& board, int color);
  // Throws std::runtime_error for a cell that is not on a line.
  static Vector3Int GetEndConnection(const Board& board, Vector3Int position);
  static bool IsEnd(const Board& board, Vector3Int position);
  static bool IsEnd(const Board& board, int x, int y, int z);
  static int CountColor(const Board& board, int color);

  // The cell a direction code leads to from p; std::runtime_error outside 1..6.
  static Vector3Int Step(Vector3Int p, int code);
  // The code of the step from a to its axis neighbour b.
  static int CodeOf(Vector3Int from, Vector3Int to);
};

}  // namespace knotwork
