/*
 * Keeps a set of coloured lines on a block of cells as two parallel arrays: a colour per cell, and
 * a code pointing to the next cell of the same line, 0 at its finish. CreateBoard lays the
 * starting lines; each MakeComplex call then tries to hand one end cell to a touching line of
 * another colour. The end searches read only the codes, so every change must keep codes and
 * colours in step.
 */
#include "generation/board_creator.h"

#include <cmath>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "core/random.h"

namespace knotwork {

IntArray3::IntArray3(int x, int y, int z) {
  if (x < 0 || y < 0 || z < 0) throw std::out_of_range("board: negative size");
  size_ = {x, y, z};
  // The cast makes the whole product size_t, so large blocks do not overflow int. A size of 0 is
  // allowed and gives an array that contains no cell.
  data_.assign(static_cast<size_t>(x) * y * z, 0);
}

size_t IntArray3::Index(int x, int y, int z) const {
  if (!Contains(x, y, z))
    throw std::out_of_range("board: cell (" + std::to_string(x) + ", " + std::to_string(y) + ", " +
                            std::to_string(z) + ") is outside the block");
  // z runs fastest, then y, then x: in a 2 x 3 x 4 block, cell (1, 2, 3) is (1 * 3 + 2) * 4 + 3 =
  // 23, the last.
  return (static_cast<size_t>(x) * size_[1] + y) * size_[2] + z;
}

namespace {
// Neighbour offsets in the order the end tests look at them, with the code
// a neighbour there carries when it points back at the cell.
struct Probe {
  Vector3Int offset;
  int pointsBack;
};
constexpr Probe kProbes[] = {
    {{1, 0, 0}, 3}, {{-1, 0, 0}, 1}, {{0, 1, 0}, 6}, {{0, -1, 0}, 5}, {{0, 0, 1}, 2}, {{0, 0, -1}, 4},
};

bool Inside(const Board& b, Vector3Int p) { return b.directions.Contains(p.x, p.y, p.z); }
}  // namespace

Vector3Int BoardCreator::Step(Vector3Int p, int code) {
  switch (code) {
    case 1: return p + Vector3Int(1, 0, 0);
    case 2: return p + Vector3Int(0, 0, -1);
    case 3: return p + Vector3Int(-1, 0, 0);
    case 4: return p + Vector3Int(0, 0, 1);
    case 5: return p + Vector3Int(0, 1, 0);
    case 6: return p + Vector3Int(0, -1, 0);
    default: throw std::runtime_error("board: direction code " + std::to_string(code) + " leads nowhere");
  }
}

int BoardCreator::CodeOf(Vector3Int from, Vector3Int to) {
  const Vector3Int d = to - from;
  if (d == Vector3Int(1, 0, 0)) return 1;
  if (d == Vector3Int(0, 0, -1)) return 2;
  if (d == Vector3Int(-1, 0, 0)) return 3;
  if (d == Vector3Int(0, 0, 1)) return 4;
  if (d == Vector3Int(0, 1, 0)) return 5;
  if (d == Vector3Int(0, -1, 0)) return 6;
  throw std::runtime_error("board: cells are not axis neighbours");
}

// Needs at least one colour per layer: a layer with c = 0 would link from row -1, which at()
// rejects.
Board BoardCreator::CreateBoard(int x, int y, int z, int colors) {
  Board board{IntArray3(x, y, z), IntArray3(x, y, z)};
  if (y <= 0) return board;
  const int per = colors / y;
  int extra = colors % y;
  int b = 1;
  for (int l = 0; l < y; ++l) {
    // The first layers take the remainder: 5 colours on 2 layers give 3 and 2. With 4 rows, the
    // first layer's rows are coloured 1, 2, 3, 3 and the second's 4, 5, 5, 5.
    const int c = per + (extra > 0 ? 1 : 0);
    for (int r = 0; r < x; ++r)
      for (int k = 0; k < z; ++k) board.colors.at(r, l, k) = r < c ? b + r : b + c - 1;
    for (int r = 0; r < x; ++r) {
      int f = 0;
      if (r >= c) {
        // The last colour snakes through the rows left over: f = 0 runs towards z = 0, f = 1 back
        // towards the far side. Row c - 1 finishes at z - 1, so the first extra row must start
        // there.
        f = (r - c) % 2;
        // Link the previous row into this one at the end the snake reached.
        if (f == 1)
          board.directions.at(r - 1, l, 0) = 1;
        else
          board.directions.at(r - 1, l, z - 1) = 1;
      }
      for (int k = 0; k + 1 < z; ++k) {
        if (r < c || f == 1)
          board.directions.at(r, l, k) = 4;
        else
          board.directions.at(r, l, k + 1) = 2;
      }
    }
    if (extra > 0) --extra;
    b = b + c;
  }
  return board;
}

bool BoardCreator::IsEnd(const Board& board, int x, int y, int z) {
  const Vector3Int p(x, y, z);
  if (board.directions.at(p) == 0) return true;
  // A cell with a code is an end only when no neighbour points at it, which makes it the line's
  // start.
  for (const auto& probe : kProbes) {
    const Vector3Int q = p + probe.offset;
    if (Inside(board, q) && board.directions.at(q) == probe.pointsBack) return false;
  }
  return true;
}

bool BoardCreator::IsEnd(const Board& board, Vector3Int position) {
  return IsEnd(board, position.x, position.y, position.z);
}

std::vector<Vector3Int> BoardCreator::GetEnds(const Board& board) {
  std::vector<Vector3Int> ends;
  const auto& d = board.directions;
  for (int i = 0; i < d.GetLength(0); ++i)
    for (int j = 0; j < d.GetLength(1); ++j)
      for (int k = 0; k < d.GetLength(2); ++k)
        if (IsEnd(board, i, j, k)) ends.emplace_back(i, j, k);
  return ends;
}

std::pair<Vector3Int, Vector3Int> BoardCreator::GetEnds(const Board& board, int color) {
  std::vector<Vector3Int> ends;
  for (const auto& e : GetEnds(board))
    if (board.colors.at(e) == color) ends.push_back(e);
  // A one-cell line is listed once, so it throws here like a missing colour.
  return {ends.at(0), ends.at(1)};
}

Vector3Int BoardCreator::GetEndConnection(const Board& board, Vector3Int p) {
  const int code = board.directions.at(p);
  if (code != 0) return Step(p, code);
  for (const auto& probe : kProbes) {
    const Vector3Int q = p + probe.offset;
    if (Inside(board, q) && board.directions.at(q) == probe.pointsBack) return q;
  }
  throw std::runtime_error("board: the cell is on no line");
}

int BoardCreator::CountColor(const Board& board, int color) {
  int count = 0;
  const auto& c = board.colors;
  for (int i = 0; i < c.GetLength(0); ++i)
    for (int j = 0; j < c.GetLength(1); ++j)
      for (int k = 0; k < c.GetLength(2); ++k)
        if (c.at(i, j, k) == color) ++count;
  return count;
}

std::vector<std::pair<Vector3Int, Vector3Int>> BoardCreator::FindNotSameColorEndPairs(const Board& board) {
  const auto ends = GetEnds(board);
  std::vector<std::pair<Vector3Int, Vector3Int>> pairs;
  for (size_t i = 0; i < ends.size(); ++i)
    for (size_t j = i; j < ends.size(); ++j) {
      const Vector3Int d = ends[i] - ends[j];
      // A distance of 1 means a shared face; it also drops the case j == i, where the distance is
      // 0.
      if (std::abs(d.x) + std::abs(d.y) + std::abs(d.z) == 1 &&
          board.colors.at(ends[i]) != board.colors.at(ends[j]))
        pairs.emplace_back(ends[i], ends[j]);
    }
  return pairs;
}

void BoardCreator::MakeComplex(Board& board, int minLength, float minDistanceBetweenEnds) {
  const auto pairs = FindNotSameColorEndPairs(board);
  // With no touching pair, at() throws whatever the index.
  const auto& pair = pairs.at(Random::Range(0, static_cast<int>(pairs.size())));
  const int r = Random::Range(0, 2);
  const Vector3Int m = r == 0 ? pair.first : pair.second;
  const Vector3Int t = r == 0 ? pair.second : pair.first;
  const auto ends = GetEnds(board, board.colors.at(m));
  const Vector3Int o = ends.first == m ? ends.second : ends.first;
  // m leaves its line, so n becomes that line's new end. Its distance to the other end o is tested
  // before anything is written, and a refusal leaves the board as it was.
  const Vector3Int n = GetEndConnection(board, m);
  const Vector3 gap(static_cast<float>(n.x - o.x), static_cast<float>(n.y - o.y), static_cast<float>(n.z - o.z));
  if (std::sqrt(gap.x * gap.x + gap.y * gap.y + gap.z * gap.z) < minDistanceBetweenEnds) return;
  // The line loses one cell: with minLength 4, a line of 5 may shrink to 4, but a line of 4 stays.
  if (CountColor(board, board.colors.at(m)) <= minLength) return;
  board.colors.at(m) = board.colors.at(t);
  // This must come before t is linked to m, or the loop would find t pointing at m and clear that
  // new link. If m was the start, nothing points at it and its old code is simply overwritten
  // below.
  if (board.directions.at(m) == 0) {
    // m was the finish end: the cell before it takes over.
    for (const auto& probe : kProbes) {
      const Vector3Int q = m + probe.offset;
      if (Inside(board, q) && board.directions.at(q) == probe.pointsBack) board.directions.at(q) = 0;
    }
  }
  // A code at t means t starts its line, so m goes in front of it; otherwise t was the finish, and
  // m becomes the new one.
  if (board.directions.at(t) != 0) {
    board.directions.at(m) = CodeOf(m, t);
  } else {
    board.directions.at(t) = CodeOf(t, m);
    board.directions.at(m) = 0;
  }
}

}  // namespace knotwork
