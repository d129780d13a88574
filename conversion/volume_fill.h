// A resource volume filled as the game fills it: its objects, kind by
// kind in the mix its .dist file gives, each where the game would put one,
// as the lines of the level script.
#ifndef QUARVEL_CONVERSION_VOLUME_FILL_H_
#define QUARVEL_CONVERSION_VOLUME_FILL_H_

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/dist_library.h"
#include "conversion/game_edition.h"
#include "conversion/level_script.h"
#include "conversion/resource_mix.h"
#include "conversion/resource_records.h"
#include "conversion/volume_draws.h"
#include "conversion/volume_shapes.h"

namespace quarvel {

// What filling needs beside the line: the map's .dist files, the game the
// script is for, and the sphere file's name as the level file writes it.
struct FillSettings {
  DistLibrary& dists;
  GameEdition edition = GameEdition::kHomeworld2;
  std::string_view sphere_file;
  // Whether each object's place is kept for a listener.
  bool keep_objects = false;
};

// The distance of a cloud's paired asteroid from the cloud, in Homeworld 2
// units, in a direction of its own.
inline constexpr double kPairNearest = 60;
inline constexpr double kPairFarthest = 600;

struct VolumeFill {
  ResourceVolume volume;
  VolumeDraws draws;
  std::uint32_t objects = 0;
  // Objects of each kind, in kind order: the first counts[0] are kind 0.
  std::array<std::uint32_t, kMaxKinds> counts{};
  std::array<const FilledObjectText*, kMaxKinds> texts{};
  std::array<const FillKind*, kMaxKinds> kinds{};
};

// The fill of a resource line of `type` (line `file_line` of the sphere's
// file, whose text is `line`, whose fields are `fields`; failing at
// `where`) in the sphere of `frame`; nothing for a line of the Nebula
// layout. Fails where the game
// stops (ReadVolume; its .dist missing or weighing 0 in either column, as
// 16-bit sums), and for a volume that reaches beyond the range of a
// number in Homeworld 2 units, before anything of it is composed.
[[nodiscard]] std::optional<VolumeFill> PrepareVolumeFill(VolumeType type, const Fields& fields,
                                                          const LineContext& where, int file_line,
                                                          std::string_view line,
                                                          const SphereFrame& frame,
                                                          const FillSettings& settings);

// An object's line as a listener hears it.
struct HeardObject {
  ResourceKind kind;
  ScriptResource resource;
};

// The lines of objects [first, last) of `fill` appended to `text`, the end
// of each (its offset in `text`) to `ends`, and with `heard` what each line
// places; the same text for any split of the objects into runs.
void ComposeVolumeObjects(const VolumeFill& fill, std::uint64_t first, std::uint64_t last,
                          std::string& text, std::vector<std::uint32_t>& ends,
                          std::vector<HeardObject>* heard);

}  // namespace quarvel

#endif  // QUARVEL_CONVERSION_VOLUME_FILL_H_
