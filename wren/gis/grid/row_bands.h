#pragma once
// Work on a large grid split into bands of whole rows, done side by side on the machine's
// cores. Each band's work touches its own rows first, so the memory of a freshly allocated
// grid is also faulted in on several cores at once.
#include <algorithm>
#include <cstddef>
#include <exception>
#include <thread>
#include <vector>

namespace WREN {

// How many bands a grid of `n_rows` rows and `cells` cells is split into: one per core, at
// most 8, and about one per 250,000 cells, so that a small grid stays on one thread.
inline int row_band_count(int n_rows, size_t cells)
{
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  return static_cast<int>(
      std::max<size_t>(1, std::min<size_t>({cores, 8, cells / 250000 + 1, static_cast<size_t>(n_rows)})));
}

// The first row of band `band` of `bands`; band `bands` starts at `n_rows`.
inline int row_band_start(int n_rows, int band, int bands)
{
  return static_cast<int>(static_cast<long>(n_rows) * band / bands);
}

// Calls work(band, first_row, end_row) once per band, the first band on this thread and the
// others on threads of their own; a band whose thread cannot be started is done on this
// thread. Returns when every band is done. `work` must not throw.
template <typename Work>
void for_each_row_band(int n_rows, int bands, const Work& work)
{
  std::vector<std::thread> helpers;
  for (int b = 1; b < bands; ++b) {
    const int first = row_band_start(n_rows, b, bands);
    const int last = row_band_start(n_rows, b + 1, bands);
    try {
      helpers.emplace_back([&work, b, first, last] { work(b, first, last); });
    } catch (const std::exception&) {
      work(b, first, last);
    }
  }
  work(0, 0, row_band_start(n_rows, 1, bands));
  for (std::thread& helper : helpers) helper.join();
}

}  // namespace WREN
