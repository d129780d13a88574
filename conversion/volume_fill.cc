#include "conversion/volume_fill.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "conversion/conversion_error.h"
#include "conversion/degree_turns.h"
#include "conversion/fill_kinds.h"
#include "conversion/script_text.h"

namespace quarvel {
namespace {

constexpr std::size_t kVolumeTypes = 3;
constexpr std::size_t kEditions = 2;

std::size_t KindsOf(VolumeType type) {
  switch (type) {
    case VolumeType::kAsteroid:
      return 5;
    case VolumeType::kDustCloud:
      return 4;
    case VolumeType::kGasCloud:
      return 2;
  }
  return 0;
}

// Every kind's text, made once for the whole run, then only read, by any
// thread.
const FilledObjectText& TextOf(GameEdition edition, VolumeType type, std::size_t kind) {
  using Texts =
      std::array<std::array<std::array<FilledObjectText, kMaxKinds>, kVolumeTypes>, kEditions>;
  static const Texts texts = [] {
    Texts all;
    for (const GameEdition e : {GameEdition::kHomeworld2, GameEdition::kRemastered}) {
      for (const VolumeType t :
           {VolumeType::kAsteroid, VolumeType::kDustCloud, VolumeType::kGasCloud}) {
        for (std::size_t k = 0; k < KindsOf(t); ++k) {
          all[static_cast<std::size_t>(e)][static_cast<std::size_t>(t)][k] =
              MakeFilledObjectText(KindOf(e, t, k));
        }
      }
    }
    return all;
  }();
  return texts[static_cast<std::size_t>(edition)][static_cast<std::size_t>(type)][kind];
}

std::string MixReason(MixFault fault, std::string_view dist, VolumeType type) {
  const std::string_view kinds = type == VolumeType::kAsteroid    ? "Asteroid0..4"
                                 : type == VolumeType::kDustCloud ? "DustCloud0..3"
                                                                  : "GasCloud0..1";
  const std::string_view column =
      fault == MixFault::kFirstFillSumsToZero ? "first" : "second (regrowth)";
  // The file's name after the reason, as every message names its value.
  return "weights that sum to 0 in 16 bits, which stops the game: the " + std::string(column) +
         " values of " + std::string(kinds) + " in " + std::string(dist);
}

// How far any object of `volume` (and a cloud's pair) can lie from the
// origin on one axis, in the first game's units: more than the truth, so
// that a volume whose reach scales to a finite number gives finite places.
double Reach(const ResourceVolume& volume) {
  const double from_centre =
      2 * std::abs(volume.radius) + std::abs(volume.length) + std::abs(volume.height);
  double reach = 0;
  for (const double c : volume.centre) reach = std::max(reach, std::abs(c));
  return 2 * (reach + from_centre);
}

Hw2Position Scaled(const std::array<double, 3>& p) {
  // X, Z, Y, as every place in the script.
  return {ScaleCoordinate(p[0]), ScaleCoordinate(p[2]), ScaleCoordinate(p[1])};
}

}  // namespace

std::optional<VolumeFill> PrepareVolumeFill(VolumeType type, const Fields& fields,
                                            const LineContext& where, int file_line,
                                            std::string_view line, const SphereFrame& frame,
                                            const FillSettings& settings) {
  std::optional<ResourceVolume> volume = ReadVolume(type, fields, where, frame);
  if (!volume) return std::nullopt;
  const std::span<const DistWeights> weights =
      WeightsOf(settings.dists.Get(volume->dist, where), type);
  if (const MixFault fault = CheckMix(weights); fault != MixFault::kNone) {
    Fail(where.file, where.line, MixReason(fault, volume->dist, type));
  }
  if (!std::isfinite(ScaleCoordinate(Reach(*volume)) + kPairFarthest)) {
    Fail(where.file, where.line, "the volume reaches out of the range of a number");
  }
  volume->dist = {};  // a view of the line's fields, which do not outlive it
  VolumeFill fill{*volume, VolumeDraws(settings.sphere_file, file_line, line)};
  fill.objects = volume->objects;
  fill.counts = SplitObjects(FirstFillShares(weights), fill.objects);
  for (std::size_t k = 0; k < weights.size(); ++k) {
    fill.kinds[k] = &KindOf(settings.edition, type, k);
    fill.texts[k] = &TextOf(settings.edition, type, k);
  }
  return fill;
}

void ComposeVolumeObjects(const VolumeFill& fill, std::uint64_t first, std::uint64_t last,
                          std::string& text, std::vector<std::uint32_t>& ends,
                          std::vector<HeardObject>* heard) {
  std::size_t kind = 0;
  std::uint64_t kind_end = fill.counts[0];
  for (std::uint64_t object = first; object < last; ++object) {
    while (object >= kind_end) kind_end += fill.counts[++kind];
    const FillKind& what = *fill.kinds[kind];
    const VolumeDraws& draws = fill.draws;
    const std::array<double, 3> u = {draws.Draw(object, 0), draws.Draw(object, 1),
                                     draws.Draw(object, 2)};
    const Hw2Position at = Scaled(PlaceInVolume(fill.volume, u));
    const int pebble =
        what.call == FillKind::Call::kPebble
            ? std::min(static_cast<int>(draws.Draw(object, 3) * kPebbleTypes), kPebbleTypes - 1)
            : 0;
    LevelScript::ComposeFilledObject(text, *fill.texts[kind], pebble, at);
    ends.push_back(static_cast<std::uint32_t>(text.size()));
    const bool cloud = what.call == FillKind::Call::kDustCloud;
    if (heard) {
      heard->push_back({cloud ? ResourceKind::kDustCloud : ResourceKind::kAsteroid,
                        {at, what.call == FillKind::Call::kPebble ? 0 : what.value}});
    }
    if (!cloud) continue;
    // The pair: a direction uniform over the sphere (its height uniform,
    // its bearing too) at a distance uniform in [kPairNearest, kPairFarthest).
    const double up = draws.Draw(object, 3) * 2 - 1;
    const double flat = std::sqrt(std::max(0.0, 1 - up * up));
    const Turn bearing = TurnOfDegrees(draws.Draw(object, 4) * 360);
    const double distance = kPairNearest + draws.Draw(object, 5) * (kPairFarthest - kPairNearest);
    const Hw2Position paired = {at.x + flat * bearing.cos * distance,
                                at.y + flat * bearing.sin * distance, at.z + up * distance};
    LevelScript::ComposeFilledPair(text, *fill.texts[kind], paired);
    ends.push_back(static_cast<std::uint32_t>(text.size()));
    if (heard) heard->push_back({ResourceKind::kAsteroid, {paired, what.paired_value}});
  }
}

}  // namespace quarvel
