#include "conversion/conversion_pass.h"

#include <span>

#include "conversion/dist_library.h"
#include "conversion/level_script.h"
#include "conversion/map_files.h"
#include "conversion/resource_workers.h"
#include "conversion/summary_lines.h"

namespace quarvel {
namespace {

void CountResource(ResourceCounts& counts, ResourceKind kind) {
  switch (kind) {
    case ResourceKind::kAsteroid:
      ++counts.asteroids;
      break;
    case ResourceKind::kDustCloud:
      ++counts.dust_clouds;
      break;
    case ResourceKind::kNebula:
      ++counts.nebulae;
      break;
  }
}

void RunStages(PassFiles& files, ConversionState& state, RandomSource& random,
               const std::filesystem::path& level_file, std::vector<std::string>& summary,
               const ResourcePassOptions& options, MapListener* listener, GameEdition edition) {
  state.map = MapValues{};
  MapValues& map = state.map;
  OpenResult& open = state.open;
  if (level_file.empty()) Fail("", 0, "no level file was given");
  files.RemoveWorkingFile();
  LineReader level_reader = files.OpenLevelFile(level_file);
  open.input_files.push_back(level_file);
  LineWriter out = files.CreateWorkingFile();
  LevelScript script(out);
  const auto folder = MapDirectoryOf(level_file);
  if (!folder) Fail(level_file, 0, "the level file's path names no folder");
  map.folder = *folder;

  // The head: descriptions as they are read, then the player count.
  map.level = ReadLevelHeader(
      level_reader, [&](std::string_view text) { script.WriteDescription(text); }, edition);
  const LevelHeader& level = map.level;
  const int players = static_cast<int>(level.players.size());
  for (const int number : level.missing_players) {
    open.warnings.push_back(
        {level.file, 0,
         "player " + std::to_string(number) + " has no mission sphere and is left out"});
  }
  summary.push_back(PlayersSummaryLine(level.players.size()));
  script.WriteHead(players);

  // The player blocks, by player number, each after its spheres' files
  // were read in the level file's order, as the game makes its ships.
  for (int k = 0; k < players; ++k) {
    const Player& player = level.players[static_cast<std::size_t>(k)];
    PlayerStart start(player.number, {level.file, player.line});
    for (const std::size_t index : player.spheres) {
      const MissionSphere& sphere = level.spheres[index];
      std::optional<MapFile> mission =
          files.OpenMapFile(map.folder, sphere.file, "mission file", {level.file, sphere.line});
      if (!mission) Fail(level.file, sphere.line, "mission file not found: " + sphere.file);
      open.input_files.push_back(mission->path);
      start.ReadSphereFile(mission->reader, sphere);
    }
    map.starts[static_cast<std::size_t>(k)] = start.Start();
    script.WritePlayerBlock(k, edition);
  }
  script.EndPlayerBlocks();
  if (players == 0) {
    Fail(level.file, 0,
         level.homeworld2_script ? std::string(kHomeworld2ScriptReason) : "no mothership sphere");
  }

  // DetermChunk and its start points come before a sphere's file is found
  // missing, and NonDetermChunk's head before a world bound fails: a failed
  // Open leaves the script written up to the value that failed.
  const std::span<const StartPoint> starts(map.starts.data(), level.players.size());
  script.WriteStartPoints(starts);
  if (listener) ReportStartPoints(starts, *listener);
  // Each resource once its line is written, in file order, whatever the
  // threads: the one place where the pass hands them on. A filled volume
  // hands on each object it placed instead of its line.
  if (options.fill) map.objects_placed = 0;
  if (options.derelicts) map.derelicts.emplace();
  const auto finished = [&](const FinishedResource& resource) {
    if (resource.derelict) {
      if (resource.derelict->type.empty()) {
        CountLeftOutDerelict(*map.derelicts, resource.derelict->left_out);
      } else {
        ++map.derelicts->placed;
      }
      if (listener && !resource.derelict->type.empty()) {
        listener->OnDerelict(resource.derelict->position, resource.derelict->type);
      } else if (listener) {
        listener->OnDerelictLeftOut(resource.derelict->left_out);
      }
      return;
    }
    if (!resource.continued) CountResource(map.counts, resource.kind);
    if (resource.filled) {
      if (!resource.continued) {
        *map.objects_placed += resource.placed;
        if (listener) listener->OnVolume(resource.kind, resource.placed);
      }
      if (listener) {
        for (const HeardObject& object : resource.objects) {
          listener->OnResource(object.kind, object.resource.position, object.resource.size);
        }
      }
    } else if (listener) {
      listener->OnResource(resource.kind, resource.resource.position, resource.resource.size);
    }
  };
  // The .dist files that the volumes name, in the map's folder, each read
  // once for the whole map.
  std::optional<DistLibrary> dists;
  if (options.fill) dists.emplace(files, map.folder);
  // The game reads resource lines from every sphere's file, in the level
  // file's order: a player's own asteroids as well as the resource sphere's.
  for (const MissionSphere& sphere : level.spheres) {
    const std::string_view what = sphere.resource_sphere ? "resource file" : "mission file";
    std::optional<MapFile> file =
        files.OpenMapFile(map.folder, sphere.file, what, {level.file, sphere.line});
    if (!file) Fail(level.file, sphere.line, std::string(what) + " not found: " + sphere.file);
    if (!sphere.player) open.input_files.push_back(file->path);
    std::optional<FillSettings> fill;
    if (dists) fill.emplace(FillSettings{*dists, edition, sphere.file, listener != nullptr});
    WriteResources(file->reader, script, random, options, sphere.frame, finished,
                   fill ? &*fill : nullptr);
  }
  if (dists) {
    for (std::filesystem::path& path : dists->Paths()) open.input_files.push_back(std::move(path));
  }
  for (std::string& line : ResourceSummaryLines(map.counts)) summary.push_back(std::move(line));
  if (map.objects_placed) summary.push_back(ObjectsSummaryLine(*map.objects_placed));
  if (map.derelicts) {
    summary.push_back(DerelictsSummaryLine(*map.derelicts));
  }
  script.EndResources();
  script.WriteEnvironment(level);
  if (listener) ReportWorldBounds(level, *listener);
  out.Close();

  open.body = files.TakeBody();
  open.completed = true;
}

}  // namespace

void BeginOpen(ConversionState& state, std::vector<std::string>& summary) {
  state.open = OpenResult{};
  summary.clear();
}

std::optional<ConversionError> RunConversionPass(PassFiles& files, ConversionState& state,
                                                 RandomSource& random,
                                                 const std::filesystem::path& level_file,
                                                 std::vector<std::string>& summary,
                                                 const ResourcePassOptions& options,
                                                 MapListener* listener, GameEdition edition) {
  BeginOpen(state, summary);
  // The threads of the resource pass, started at the map's first file of
  // more than one block and kept for the rest.
  ResourcePassOptions map_options = options;
  if (!map_options.workers && options.threads > 1) {
    map_options.workers =
        std::make_shared<ResourceWorkers>(options.threads, options.startable_threads);
  }
  // The Remastered edition has the first game's derelicts.
  map_options.derelicts = edition == GameEdition::kRemastered;
  return Attempt(level_file, [&] {
    RunStages(files, state, random, level_file, summary, map_options, listener, edition);
  });
}

}  // namespace quarvel
