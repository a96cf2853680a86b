/*
 * Keeps a grid of values in one flat vector, with unchecked access for inner loops and a checked
 * read that throws.
 */
#pragma once
// A rectangular two-dimensional array, stored row by row.
#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

namespace knotwork {

template <typename T>
class Array2D {
 public:
  Array2D() = default;
  Array2D(size_t rows, size_t cols) : rows_(rows), cols_(cols), data_(rows * cols) {}

  size_t Rows() const { return rows_; }
  size_t Cols() const { return cols_; }

  // With 3 columns, (2, 1) is element 2 * 3 + 1 = 7.
  T& operator()(size_t row, size_t col) { return data_[row * cols_ + col]; }
  const T& operator()(size_t row, size_t col) const { return data_[row * cols_ + col]; }

  // Both indices are tested separately, because a column that is too large could still land inside
  // the vector, in a later row.
  const T& At(size_t row, size_t col) const {
    if (row >= rows_ || col >= cols_)
      throw std::out_of_range("Array2D: [" + std::to_string(row) + ", " + std::to_string(col) +
                              "] is outside " + std::to_string(rows_) + " x " + std::to_string(cols_));
    return (*this)(row, col);
  }

  bool operator==(const Array2D&) const = default;

 private:
  size_t rows_ = 0;
  size_t cols_ = 0;
  std::vector<T> data_;
};

}  // namespace knotwork
