// Speed of the conversion's hot paths and of a whole Open of a large map.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "conversion/conversion_pass.h"
#include "conversion/field_splitter.h"
#include "conversion/line_io.h"
#include "conversion/remastered_pack.h"
#include "conversion/resource_records.h"
#include "conversion/script_text.h"

namespace quarvel {
namespace {

namespace fs = std::filesystem;

constexpr const char* kAsteroidLine =
    "Resources    Asteroid,-95889.8,115460.0,-73612.4,Cylinder,AsteroidDust.dist,15,8000.0,"
    "46850.0,-30.6,-102.8,0,?";

void BM_SplitFields(benchmark::State& state) {
  std::vector<std::string_view> fields;
  for (auto _ : state) {
    SplitFields(kAsteroidLine, fields, ",");
    benchmark::DoNotOptimize(fields.data());
  }
}
BENCHMARK(BM_SplitFields);

// The same line read as the game reads it, which the pass does.
void BM_ReadResourceLine(benchmark::State& state) {
  const std::filesystem::path file = "res.missphere";
  std::string scratch;
  std::vector<std::string_view> fields;
  for (auto _ : state) {
    benchmark::DoNotOptimize(ReadResourceLine(kAsteroidLine, {file, 1}, scratch, fields));
    benchmark::DoNotOptimize(fields.data());
  }
}
BENCHMARK(BM_ReadResourceLine);

void BM_TextToDouble(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(TextToDouble("-73612.4"));
}
BENCHMARK(BM_TextToDouble);

void BM_FormatScriptNumber(benchmark::State& state) {
  const double value = ScaleCoordinate(-73612.4);
  for (auto _ : state) benchmark::DoNotOptimize(FormatScriptNumber(value));
}
BENCHMARK(BM_FormatScriptNumber);

// The line ends of a file: CR LF, LF or a lone CR.
const char* LineEnd(std::int64_t kind) {
  static constexpr const char* kEnds[] = {"\r\n", "\n", "\r"};
  return kEnds[kind];
}

// A resource block's worth of lines split at every line end, as a block
// worker does: the time per byte is the same whatever the line ends, also
// for empty lines (3: nothing but LFs, 4: nothing but CRs).
void BM_FindLineEnds(benchmark::State& state) {
  std::string block;
  while (block.size() < 128 * 1024) {
    block += state.range(0) >= 3 ? std::string(LineEnd(state.range(0) - 1))
                                 : std::string(kAsteroidLine) + LineEnd(state.range(0));
  }
  for (auto _ : state) {
    const char* const stop = block.data() + block.size();
    int lines = 0;
    for (const char* p = block.data(); p < stop; ++lines) {
      p = FindLineEnd(p, stop);
      if (p < stop) p += (*p == '\r' && p + 1 < stop && p[1] == '\n') ? 2 : 1;
    }
    benchmark::DoNotOptimize(lines);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(block.size()));
}
BENCHMARK(BM_FindLineEnds)->ArgName("crlf_lf_cr_lfs_crs")->DenseRange(0, 4);

// The level file `level` of a benchmark map, with the mission file of its
// two players beside it; its resource file is res.missphere.
void WriteTwoPlayerHead(const fs::path& level) {
  std::ofstream(level) << "; Info: Benchmark\r\n"
                          "MissionSphere    -1,?,ResourceSphere,0,0,0,30000,0,res.missphere,?\r\n"
                          "MissionSphere    0,R1,Mothership,1000,0,0,30000,0,m.missphere,0\r\n"
                          "MissionSphere    1,R1,Mothership,-1000,0,0,30000,0,m.missphere,0\r\n"
                          "smUniverseSizeX    250000\r\nsmUniverseSizeY    250000\r\n"
                          "smUniverseSizeZ    250000\r\n";
  std::ofstream(level.parent_path() / "m.missphere")
      << "Ships     ,-64319.0,0.0,0.0,0.0,R1,Mothership,1,NULL_FORMATION|?|?,0,?\r\n";
}

// A two-player map whose resource file has `lines` lines, in a fresh folder.
class BigMap {
 public:
  explicit BigMap(int lines, const char* line_end = "\r\n")
      : dir_(fs::temp_directory_path() / "quarvel-bench-map") {
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    WriteTwoPlayerHead(dir_ / "big.level");
    std::ofstream resources(dir_ / "res.missphere", std::ios::binary);
    std::mt19937 random;
    std::uniform_int_distribution<int> coordinate(-2000000, 2000000);
    for (int i = 0; i < lines; ++i) {
      const char* kind = i % 10 == 9 ? "DustCloud" : "Asteroid";
      resources << "Resources    " << kind << "," << coordinate(random) / 10.0 << ","
                << coordinate(random) / 10.0 << "," << coordinate(random) / 10.0
                << ",Cylinder,AsteroidDust.dist,15,8000.0,46850.0,-30.6,-102.8,0,?" << line_end;
    }
  }
  ~BigMap() { fs::remove_all(dir_); }
  fs::path level() const { return dir_ / "big.level"; }
  fs::path working_file() const { return dir_ / "output.tmp"; }

 private:
  fs::path dir_;
};

void BM_OpenMillionLineMap(benchmark::State& state) {
  const BigMap map(1'000'000);
  ConversionState conversion;
  RandomSource random;
  std::vector<std::string> summary;
  for (auto _ : state) {
    PassFiles files(platform::SystemFileSystem(), {map.working_file()});
    if (auto error = RunConversionPass(files, conversion, random, map.level(), summary)) {
      state.SkipWithError(error->Message().c_str());
      break;
    }
  }
  state.SetItemsProcessed(state.iterations() * 1'000'000);
}
BENCHMARK(BM_OpenMillionLineMap)->Unit(benchmark::kMillisecond)->Iterations(3);

// The whole Open on one thread and on the default threads, whatever the
// resource file's line ends.
void BM_OpenMapByLineEnd(benchmark::State& state) {
  constexpr int kLines = 300'000;
  const BigMap map(kLines, LineEnd(state.range(0)));
  ConversionState conversion;
  RandomSource random;
  std::vector<std::string> summary;
  ResourcePassOptions options;
  options.threads = static_cast<int>(state.range(1));
  for (auto _ : state) {
    PassFiles files(platform::SystemFileSystem(), {map.working_file()});
    if (auto error = RunConversionPass(files, conversion, random, map.level(), summary, options)) {
      state.SkipWithError(error->Message().c_str());
      break;
    }
  }
  state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_OpenMapByLineEnd)
    ->ArgNames({"crlf_lf_cr", "threads"})
    ->ArgsProduct({{0, 1, 2}, {1, 8}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// The names of a pack whose maps all have one title: each is made unique
// with "_2", "_3"..., which must cost the same for the last as for the first.
void BM_PackNamesOfOneTitle(benchmark::State& state) {
  const auto maps = static_cast<int>(state.range(0));
  for (auto _ : state) {
    PackNames names;
    for (int k = 0; k < maps; ++k) benchmark::DoNotOptimize(names.Take(2, "Duel_in_the_Rift"));
  }
  state.SetItemsProcessed(state.iterations() * maps);
}
BENCHMARK(BM_PackNamesOfOneTitle)
    ->ArgName("maps")
    ->Arg(5000)
    ->Arg(10000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond);

// A two-player map of `lines` resource volumes of every layout, 1 to 99
// objects each (50 on average: a few times the archive's median, so that
// the objects rather than the files are timed), with the .dist files they
// name; and the objects its volumes place.
class FilledMap {
 public:
  explicit FilledMap(int lines) : dir_(fs::temp_directory_path() / "quarvel-bench-filled") {
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    WriteTwoPlayerHead(dir_ / "filled.level");
    std::ofstream(dir_ / "AsteroidDust.dist")
        << "Asteroid0 3\r\nAsteroid1 2\r\nAsteroid2 2\r\nAsteroid3 1\r\nAsteroid4 1\r\n";
    std::ofstream(dir_ / "DustCloud.dist")
        << "DustCloud0 3\r\nDustCloud1 2\r\nDustCloud2 2\r\nDustCloud3 1\r\n";
    std::ofstream resources(dir_ / "res.missphere", std::ios::binary);
    std::mt19937 random;
    std::uniform_int_distribution<int> coordinate(-2000000, 2000000);
    std::uniform_int_distribution<int> count(1, 99);
    static const char* const kShapes[] = {"Sphere,{},{},5000.0,0,0,0,0,?",
                                          "Sphere,{},{},5000.0,0,0,0,2,?",
                                          "Cylinder,{},{},8000.0,46850.0,-30.6,-102.8,0,?",
                                          "Rectangle,{},{},8000.0,20000.0,3000.0,40.0,0,?"};
    for (int i = 0; i < lines; ++i) {
      const bool cloud = i % 10 == 9;
      const int n = count(random);
      objects_ += n;
      std::string shape = kShapes[i % 4];
      shape.replace(shape.find("{}"), 2, cloud ? "DustCloud.dist" : "AsteroidDust.dist");
      shape.replace(shape.find("{}"), 2, std::to_string(n));
      resources << "Resources    " << (cloud ? "DustCloud" : "Asteroid") << ","
                << coordinate(random) / 10.0 << "," << coordinate(random) / 10.0 << ","
                << coordinate(random) / 10.0 << "," << shape << "\r\n";
    }
  }
  ~FilledMap() { fs::remove_all(dir_); }
  fs::path level() const { return dir_ / "filled.level"; }
  fs::path working_file() const { return dir_ / "output.tmp"; }
  std::int64_t objects() const { return objects_; }

 private:
  fs::path dir_;
  std::int64_t objects_ = 0;
};

// Objects written per second, filling every volume, on one thread and on
// eight.
void BM_FillVolumes(benchmark::State& state) {
  const FilledMap map(20'000);
  ConversionState conversion;
  RandomSource random;
  std::vector<std::string> summary;
  ResourcePassOptions options;
  options.threads = static_cast<int>(state.range(0));
  options.fill = true;
  for (auto _ : state) {
    PassFiles files(platform::SystemFileSystem(), {map.working_file()});
    if (auto error = RunConversionPass(files, conversion, random, map.level(), summary, options)) {
      state.SkipWithError(error->Message().c_str());
      break;
    }
  }
  state.SetItemsProcessed(state.iterations() * map.objects());
  state.counters["objects"] = static_cast<double>(map.objects());
}
BENCHMARK(BM_FillVolumes)
    ->ArgName("threads")
    ->Arg(1)
    ->Arg(8)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->UseRealTime();

}  // namespace
}  // namespace quarvel

BENCHMARK_MAIN();
