#pragma once
// Rectangular grids that own their cells: rows and columns, a cell size, a no-data value and
// the lowest and highest values. Reading or writing outside the grid, or in a grid without
// cells, gives the no-data value and changes nothing. Row 0 is the first row as stored (the
// northern edge of a map), column 0 the western edge.
#include <cstdint>
#include <exception>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/os/large_memory.h"

namespace WREN {

// Leaves cells that a vector adds without a value unset, so that a grid whose every cell is
// about to be written is not filled first (a 4,000 × 4,000 grid is 64 MB); large grids are
// mapped in large pages, which fault in far faster.
template <typename T>
struct Unfilled_cell_allocator : std::allocator<T> {
  T* allocate(std::size_t n)
  {
    if (n > SIZE_MAX / sizeof(T)) throw std::bad_alloc();
    if (n * sizeof(T) < platform::large_memory_threshold) return std::allocator<T>::allocate(n);
    void* memory = platform::allocate_large(n * sizeof(T));
    if (!memory) throw std::bad_alloc();
    return static_cast<T*>(memory);
  }
  void deallocate(T* at, std::size_t n) noexcept
  {
    if (n * sizeof(T) < platform::large_memory_threshold)
      std::allocator<T>::deallocate(at, n);
    else
      platform::release_large(at, n * sizeof(T));
  }
  template <typename U>
  struct rebind {
    using other = Unfilled_cell_allocator<U>;
  };
  Unfilled_cell_allocator() = default;
  template <typename U>
  Unfilled_cell_allocator(const Unfilled_cell_allocator<U>&) noexcept
  {
  }
  template <typename U>
  void construct(U* at) noexcept(std::is_nothrow_default_constructible_v<U>)
  {
    ::new (static_cast<void*>(at)) U;
  }
  template <typename U, typename... Args>
  void construct(U* at, Args&&... args)
  {
    ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
  }
};

class Image_grid_base {
 public:
  virtual ~Image_grid_base() = default;
  virtual uint16_t get_rows() const { return rows; }
  virtual uint16_t get_cols() const { return cols; }
  virtual void find_extremes() = 0;
  virtual void clear() = 0;
  float get_cell_size() const { return cell_size; }

 protected:
  uint16_t rows = 0;
  uint16_t cols = 0;
  float cell_size = 0;  // edge length of a cell in ground units
};

// The cells and operations that the integer and the float grids share.
template <typename Value>
class Image_grid_cells : public Image_grid_base {
 public:
  // The cell when it exists, otherwise the no-data value.
  virtual Value get_at(int row, int col) const
  {
    return inside(row, col) ? grid[index(row, col)] : no_data_value;
  }
  // Stores and returns the value when the cell exists; otherwise stores nothing and returns
  // the no-data value.
  virtual Value set_at(int row, int col, Value value)
  {
    if (!inside(row, col)) return no_data_value;
    grid[index(row, col)] = value;
    return value;
  }
  virtual void clear_to(Value value)
  {
    for (Value& cell : grid) cell = value;
  }
  virtual Value get_lowest_value() const { return lowest_value; }
  virtual Value get_highest_value() const { return highest_value; }

  // The lowest and highest of the cells that do not hold the no-data value. A grid without
  // such cells reports the starting values: 1.0E11 and -1.0E11 for floats, 32767 and -32767
  // for integers.
  void find_extremes() override
  {
    if constexpr (std::is_floating_point_v<Value>) {
      lowest_value = static_cast<Value>(1.0E11);
      highest_value = static_cast<Value>(-1.0E11);
    } else {
      lowest_value = 32767;
      highest_value = -32767;
    }
    for (const Value cell : grid)
      if (cell != no_data_value) {
        if (cell > highest_value) highest_value = cell;
        if (cell < lowest_value) lowest_value = cell;
      }
  }
  void clear() override { clear_to(no_data_value); }

  // Releases the cells; the dimensions stay.
  void dispose_grid() { Cells().swap(grid); }
  bool has_cells() const { return !grid.empty(); }
  Value get_no_data_value() const { return no_data_value; }
  // The cells keep their values.
  void set_no_data_value(Value value) { no_data_value = value; }

  // The cells row by row, for passes over the whole grid; empty without cells.
  const Value* cell_data() const { return grid.data(); }
  Value* cell_data() { return grid.data(); }

 protected:
  using Cells = std::vector<Value, Unfilled_cell_allocator<Value>>;

  // Stores the six values and allocates rows × cols cells set to the no-data value, or left
  // unset without `fill` (for a caller that writes every cell next). False, with no cells,
  // when they cannot be allocated.
  bool allocate(uint16_t i_rows, uint16_t i_cols, float i_cell_size, Value no_data, Value lowest,
                Value highest, bool fill = true)
  {
    rows = i_rows;
    cols = i_cols;
    cell_size = i_cell_size;
    no_data_value = no_data;
    lowest_value = lowest;
    highest_value = highest;
    const size_t count = static_cast<size_t>(rows) * cols;
    // Cells of a grid initialised again at a similar size are reused, not allocated anew.
    if (count < grid.capacity() / 2 || (!fill && count > grid.capacity())) dispose_grid();
    try {
      if (fill)
        grid.assign(count, no_data);
      else
        grid.resize(count);
    } catch (const std::exception&) {
      dispose_grid();
      return false;
    }
    return true;
  }
  bool inside(int row, int col) const
  {
    return !grid.empty() && row >= 0 && row < rows && col >= 0 && col < cols;
  }
  size_t index(int row, int col) const { return static_cast<size_t>(row) * cols + static_cast<size_t>(col); }

  Value no_data_value{};
  Value lowest_value{};
  Value highest_value{};
  Cells grid;  // rows × cols cells, row-major; empty until initialised
};

// A grid of 16-bit integers: status codes, elevation-model samples.
class Image_grid_int16 : public Image_grid_cells<int16_t> {
 public:
  // Allocates rows × cols cells, every one set to the no-data value; `lowest` and `highest`
  // are kept until find_extremes runs. False when the cells cannot be allocated.
  bool initialize(uint16_t i_rows, uint16_t i_cols, float i_cell_size, int16_t no_data, int16_t lowest,
                  int16_t highest)
  {
    return allocate(i_rows, i_cols, i_cell_size, no_data, lowest, highest);
  }
};

}  // namespace WREN
