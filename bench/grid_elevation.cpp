// Slope, aspect and pit raising on generated DEMs of 1265 × 1265 and 4000 × 4000 cells (ten
// times apart in cells), against GDAL's gdaldem (Debian's gdal-bin, run as a child process)
// on the same grid written as an ESRI float grid. gdaldem reads its input file and writes a
// GeoTIFF, so the "file_to_file" runs do the same: read the float grid, estimate, write a
// float grid. The ratios printed at the end are ours / gdaldem, file to file.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "bench/quick.h"
#include "bench/ratio_main.h"
#include "platform/os/process.h"
#include "wren/gis/grid/arcview_raster.h"
#include "wren/gis/grid/elevation.h"

namespace {

namespace fs = std::filesystem;

constexpr int large = 4000;
constexpr int small = 1265;
// The grid the benchmarks without an argument work on.
const int whole = bench_quick::size(large, 64);
constexpr float no_data = -9999.f;

// The generated grid of size × size cells, with its float grid file in a scratch folder
// removed at exit.
struct Dem_fixture {
  int size;
  fs::path folder;
  WREN::GIS_elevation_grid dem;

  explicit Dem_fixture(int i_size)
      : size(i_size),
        folder(fs::temp_directory_path() /
               ("agro_bench_grid_" + std::to_string(::getpid()) + "_" + std::to_string(i_size)))
  {
    fs::create_directories(folder);
    dem.initialize(size, size, 10.f, no_data, 0, 0);
    uint32_t seed = 12345;
    for (int r = 0; r < size; ++r)
      for (int c = 0; c < size; ++c) {
        seed = seed * 1664525u + 1013904223u;
        const double noise = static_cast<double>(seed >> 8) / (1u << 24) - 0.5;
        dem.set_at(r, c,
                   static_cast<float>(500 + 80 * std::sin(c / 37.0) * std::cos(r / 53.0) + 0.3 * (c - r) +
                                      2 * noise));
      }
    // A block of no-data cells, a quarter of the way down and half way across.
    for (int r = size / 4; r < size / 4 + size / 40; ++r)
      for (int c = size / 2; c < size / 2 + size * 3 / 80; ++c) dem.set_at(r, c, no_data);
    WREN::ArcView_raster_header header;
    header.xllcorner_f = 500000;
    header.yllcorner_f = 4100000;
    header.header_cell_size = 10;
    header.header_NODATA_value = no_data;
    const WREN::ArcView_raster_file file(WREN::File_name(path("dem.flt")), true, header, dem);
    if (!file.write()) std::fprintf(stderr, "%s\n", file.get_error().c_str());
  }
  ~Dem_fixture()
  {
    std::error_code ec;
    fs::remove_all(folder, ec);
  }
  std::string path(const char* name) const { return (folder / name).string(); }
};

// Built on first use, which each benchmark makes before its timing starts.
Dem_fixture& fixture(int size = whole)
{
  static std::map<int, std::unique_ptr<Dem_fixture>> made;
  std::unique_ptr<Dem_fixture>& f = made[size];
  if (!f) f = std::make_unique<Dem_fixture>(size);
  return *f;
}

void count_cells(benchmark::State& state, int size = whole)
{
  const double cells = static_cast<double>(size) * size;
  state.counters["cells_per_second"] =
      benchmark::Counter(cells * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void slope(benchmark::State& state)
{
  const Dem_fixture& f = fixture();
  WREN::GIS_grid_float_32 slopes;
  for (auto _ : state) WREN::GIS_elevation_grid_analyzer(f.dem).estimate(&slopes, nullptr);
  count_cells(state);
}
BENCHMARK(slope)->Unit(benchmark::kMillisecond)->UseRealTime();

void aspect(benchmark::State& state)
{
  const Dem_fixture& f = fixture();
  WREN::GIS_grid_float_32 aspects;
  for (auto _ : state) WREN::GIS_elevation_grid_analyzer(f.dem).estimate(nullptr, &aspects);
  count_cells(state);
}
BENCHMARK(aspect)->Unit(benchmark::kMillisecond)->UseRealTime();

void slope_and_aspect(benchmark::State& state)
{
  const Dem_fixture& f = fixture();
  WREN::GIS_grid_float_32 slopes, aspects;
  for (auto _ : state) WREN::GIS_elevation_grid_analyzer(f.dem).estimate(&slopes, &aspects);
  count_cells(state);
}
BENCHMARK(slope_and_aspect)->Unit(benchmark::kMillisecond)->UseRealTime();

void remove_sink_cells(benchmark::State& state)
{
  const Dem_fixture& f = fixture();
  for (auto _ : state) {
    state.PauseTiming();
    WREN::GIS_elevation_grid copy(f.dem);
    state.ResumeTiming();
    copy.remove_sink_cells();
    benchmark::DoNotOptimize(copy.cell_data());
  }
  count_cells(state);
}
BENCHMARK(remove_sink_cells)->Unit(benchmark::kMillisecond)->UseRealTime();

// The two grids, each run for three seconds at least.
void sides(benchmark::internal::Benchmark* benchmark)
{
  bench_quick::args(benchmark, {small, large}, 64, 3);
}

// Reads the float grid, estimates one of the two and writes it as a float grid.
void file_to_file(benchmark::State& state, bool want_slope)
{
  const int size = static_cast<int>(state.range(0));
  const std::string in = fixture(size).path("dem.flt");
  const std::string out = fixture(size).path(want_slope ? "our_slope.flt" : "our_aspect.flt");
  for (auto _ : state) {
    WREN::ArcView_raster_file raster{WREN::File_name(in)};
    if (!raster.read()) state.SkipWithError(raster.get_error().c_str());
    const WREN::GIS_elevation_grid dem(std::move(static_cast<WREN::GIS_grid_float_32&>(raster)));
    WREN::GIS_grid_float_32 result;
    WREN::GIS_elevation_grid_analyzer(dem).estimate(want_slope ? &result : nullptr,
                                                    want_slope ? nullptr : &result);
    WREN::ArcView_raster_header header = raster;
    header.header_NODATA_value = no_data;
    std::string why;
    if (!WREN::ArcView_raster_file::write_grid(WREN::File_name(out), true, header, result, &why))
      state.SkipWithError(why.c_str());
  }
  count_cells(state, size);
}

void slope_file_to_file(benchmark::State& state)
{
  file_to_file(state, true);
}
BENCHMARK(slope_file_to_file)->Apply(sides)->Unit(benchmark::kMillisecond)->UseRealTime();

void aspect_file_to_file(benchmark::State& state)
{
  file_to_file(state, false);
}
BENCHMARK(aspect_file_to_file)->Apply(sides)->Unit(benchmark::kMillisecond)->UseRealTime();

void gdaldem(benchmark::State& state, const char* what)
{
  const int size = static_cast<int>(state.range(0));
  const std::string in = fixture(size).path("dem.flt");
  const std::string out = fixture(size).path((std::string("gdal_") + what + ".tif").c_str());
  for (auto _ : state) {
    const platform::Process_result run =
        platform::run_process({"gdaldem", what, "-alg", "ZevenbergenThorne", "-q", in, out});
    if (!run.succeeded()) state.SkipWithError(("gdaldem could not run: " + run.error).c_str());
  }
  count_cells(state, size);
}

void gdaldem_slope(benchmark::State& state)
{
  gdaldem(state, "slope");
}
BENCHMARK(gdaldem_slope)->Apply(sides)->Unit(benchmark::kMillisecond)->UseRealTime();

void gdaldem_aspect(benchmark::State& state)
{
  gdaldem(state, "aspect");
}
BENCHMARK(gdaldem_aspect)->Apply(sides)->Unit(benchmark::kMillisecond)->UseRealTime();

AGRO_BENCH_RATIO("slope file to file, 1265 x 1265", "slope_file_to_file/1265", "gdaldem_slope/1265");
AGRO_BENCH_RATIO("slope file to file, 4000 x 4000", "slope_file_to_file/4000", "gdaldem_slope/4000");
AGRO_BENCH_RATIO("aspect file to file, 1265 x 1265", "aspect_file_to_file/1265", "gdaldem_aspect/1265");
AGRO_BENCH_RATIO("aspect file to file, 4000 x 4000", "aspect_file_to_file/4000", "gdaldem_aspect/4000");

}  // namespace
