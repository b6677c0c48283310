// What a save and a read of one file cost beside the number of other files in its folder: 200
// saves of a small parameter file (WREN::VV_file::set, which also reads the old file for its
// unknown entries), 200 plain replacements of a small file (platform::replace_file_contents)
// and 200 reads of the parameter file (VV_file::get), each in a folder of 20 other files and
// in one of 50,000. A save looks up the names of what an unfinished save of the file may have
// left beside it; it never lists the folder, so the two sizes should cost the same. The waits
// for the disk are left out (scratch outputs: the same steps, without the flushes' waits),
// as they are the same in any folder and would hide what grows with it; for the same reason
// the folders are made in memory (/dev/shm) where the system has it, so that the disk's
// journal does not blur the figures. The ratios after the run give each at 50,000 over the
// same at 20.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "bench/quick.h"
#include "bench/ratio_main.h"
#include "platform/os/durability.h"
#include "platform/os/replace_file.h"
#include "wren/format/vv_file.h"

namespace fs = std::filesystem;

namespace {

constexpr int saves_per_iteration = 200;

// A small crop-like record: a few keys in one section.
struct Small_record : WREN::Data_record {
  Small_record() : WREN::Data_record("crop") {}
  void expect_structure() override
  {
    expect_int16("depth", depth);
    expect_float_32("rate", rate, "kg/ha");
  }
  std::int16_t depth = 7;
  float rate = 2.5f;
};

// A folder of `others` other files and the file "crop.prm", removed when it goes.
struct Folder {
  fs::path root;
  std::string file;
  explicit Folder(long others)
  {
    std::error_code in_memory;
    const fs::path base = fs::is_directory("/dev/shm", in_memory) && ::access("/dev/shm", W_OK) == 0
                              ? fs::path("/dev/shm")
                              : fs::temp_directory_path();
    root = base / ("agro_bench_saves_" + std::to_string(others) + "_" + std::to_string(::getpid()));
    std::error_code ec;
    fs::remove_all(root, ec);
    fs::create_directories(root);
    for (long i = 0; i < others; ++i) std::ofstream(root / ("cell_" + std::to_string(i) + ".sim")) << "x";
    file = (root / "crop.prm").string();
    std::ofstream(file) << "[crop]\r\ndepth=7 cm\r\nrate=2.5 kg/ha\r\n";
  }
  ~Folder()
  {
    std::error_code ec;
    fs::remove_all(root, ec);
  }
};

long others_of(const benchmark::State& state)
{
  return bench_quick::size<long>(state.range(0), state.range(0) > 100 ? 2000 : state.range(0));
}

void BM_parameter_file_saves(benchmark::State& state)
{
  Folder folder(others_of(state));
  platform::set_scratch_outputs(true);
  Small_record record;
  for (auto _ : state) {
    for (int i = 0; i < saves_per_iteration; ++i) {
      record.depth = static_cast<std::int16_t>(i);
      WREN::VV_file file(folder.file);
      if (!file.set(record)) {
        state.SkipWithError(file.error().c_str());
        break;
      }
    }
  }
  platform::set_scratch_outputs(false);
}

void BM_plain_saves(benchmark::State& state)
{
  Folder folder(others_of(state));
  platform::set_scratch_outputs(true);
  for (auto _ : state) {
    for (int i = 0; i < saves_per_iteration; ++i) {
      std::string error;
      if (!platform::replace_file_contents(folder.file, "saved " + std::to_string(i) + "\n", &error)) {
        state.SkipWithError(error.c_str());
        break;
      }
    }
  }
  platform::set_scratch_outputs(false);
}

void BM_parameter_file_reads(benchmark::State& state)
{
  Folder folder(others_of(state));
  Small_record record;
  for (auto _ : state) {
    for (int i = 0; i < saves_per_iteration; ++i) {
      WREN::VV_file file(folder.file);
      if (!file.get(record)) {
        state.SkipWithError(file.error().c_str());
        break;
      }
    }
  }
}

void folder_sizes(benchmark::internal::Benchmark* benchmark)
{
  benchmark->Arg(20)->Arg(50000)->Unit(benchmark::kMillisecond);
  if (!bench_quick::on()) benchmark->Repetitions(5)->ReportAggregatesOnly(true);
}

}  // namespace

BENCHMARK(BM_parameter_file_saves)->Apply(folder_sizes);
BENCHMARK(BM_plain_saves)->Apply(folder_sizes);
BENCHMARK(BM_parameter_file_reads)->Apply(folder_sizes);

AGRO_BENCH_RATIO("200 parameter file saves, 50,000 files / 20", "BM_parameter_file_saves/50000",
                 "BM_parameter_file_saves/20");
AGRO_BENCH_RATIO("200 plain saves, 50,000 files / 20", "BM_plain_saves/50000", "BM_plain_saves/20");
AGRO_BENCH_RATIO("200 parameter file reads, 50,000 files / 20", "BM_parameter_file_reads/50000",
                 "BM_parameter_file_reads/20");
