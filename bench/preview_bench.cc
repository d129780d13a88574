// Speed of the lobby picture: a map of as many items as the picture keeps
// one by one, and one of its density past them.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <random>

#include "preview/map_thumbnail.h"

namespace quarvel::preview {
namespace {

// Eight players, `resources` items (one in ten a dust cloud and one in
// fifty a nebula, both thousands of units wide), 200 derelicts, bounds of
// 100,000 each way.
MapPicture BusyMap(std::size_t resources) {
  MapPicture picture("Busy", false, true);
  std::mt19937 random(7);
  std::uniform_real_distribution<double> place(-95000, 95000);
  for (int slot = 0; slot < 8; ++slot)
    picture.OnStartPoint(slot, {place(random), 0, place(random)});
  for (std::size_t k = 0; k < resources; ++k) {
    const Hw2Position at{place(random), place(random) / 10, place(random)};
    if (k % 50 == 0) {
      picture.OnResource(ResourceKind::kNebula, at, 8000);
    } else if (k % 10 == 0) {
      picture.OnResource(ResourceKind::kDustCloud, at, 3000);
    } else {
      picture.OnResource(ResourceKind::kAsteroid, at, static_cast<double>(k % 40));
    }
  }
  for (int k = 0; k < 200; ++k)
    picture.OnDerelict({place(random), 0, place(random)}, "Der_Carrier");
  picture.OnWorldBounds({100000, 100000, 100000});
  return picture;
}

// From the picture's shapes to the whole TGA file.
void BM_ThumbnailTga(benchmark::State& state) {
  const MapPicture picture = BusyMap(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    const std::string tga = PictureToThumbnailTga(picture);
    benchmark::DoNotOptimize(tga.data());
  }
  state.counters["binned"] = picture.binned() ? 1 : 0;
}
BENCHMARK(BM_ThumbnailTga)
    ->ArgName("resources")
    ->Arg(static_cast<std::int64_t>(kMaxKeptItems))
    ->Arg(300'000)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quarvel::preview

BENCHMARK_MAIN();
