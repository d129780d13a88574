// The page's way into the conversion: the chosen files listed by name,
// each read from the browser only as a conversion reads it, one map or a
// batch converted as quarvel-convert converts them (the one-thread pass,
// one pseudo-random sequence per run), the script and the picture handed
// back as bytes; for the Remastered edition, the pack's names and its
// .levels text as quarvel-convert --remastered writes them.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <system_error>
#include <vector>

#include "conversion/conversion_pass.h"
#include "conversion/dist_library.h"
#include "conversion/export_pass.h"
#include "conversion/game_edition.h"
#include "conversion/level_header.h"
#include "conversion/map_files.h"
#include "conversion/remastered_pack.h"
#include "conversion/script_choices.h"
#include "platform/memory_file_system.h"
#include "preview/map_thumbnail.h"
#include "preview/picture_drawing.h"
#include "preview/svg_writer.h"

namespace quarvel::web {
namespace {

namespace fs = std::filesystem;
using emscripten::val;

// The script as a conversion writes it: in a folder of its own, at the
// root, where no chosen file can be, since every chosen path is relative.
const fs::path kWorkingFolder = "/quarvel";
const fs::path kWorkingFile = kWorkingFolder / "output.tmp";

// Why the page refuses the chosen file `path` ("folder/sub/name", or
// "./name" for a file chosen by itself), or nothing. A name that leaves the
// chosen folder, read as Windows reads it, is refused as the command line
// refuses such a name in a level file: its map's result would be a zip
// entry that unzips outside. A "\" is a folder there too, and a "." or ".."
// step that stays inside would fold the name onto another chosen file's.
std::optional<std::string> ChosenNameProblem(std::string_view path) {
  if (path.starts_with("./")) path.remove_prefix(2);
  const std::optional<std::vector<std::string_view>> steps = StepsInsideTheFolder(path);
  if (!steps || steps->empty()) return "the name leaves the chosen folder";
  std::string joined;
  for (const std::string_view step : *steps) {
    if (!joined.empty()) joined += '/';
    joined += step;
  }
  if (joined == path) return std::nullopt;
  if (path.find('\\') != std::string_view::npos) {
    return "the name holds a \"\\\", which a zip would take for a folder: rename the file to "
           "convert it here";
  }
  return "the name holds a \".\" or \"..\" step, which would fold it into another: rename the "
         "folder to convert it here";
}

// One of the chosen files, read through the worker's `source`: its
// `size(index)` and `read(index, offset, view)`, which fills the
// Uint8Array `view` with the file's bytes from `offset` on and returns how
// many it read (0 at the end), or -1 when the browser cannot read them.
// The page hands a file to the worker only when a map names it: before
// that its size reads as 0, which the look-up of a name never uses,
// and a read of it fails, so that no file is ever taken for an empty one.
class ChosenFile : public platform::ExternalFile {
 public:
  ChosenFile(const val& source, int index) : source_(source), index_(index) {}

  [[nodiscard]] std::uintmax_t Size() const override {
    return static_cast<std::uintmax_t>(source_.call<double>("size", index_));
  }

  // The view of the module's memory is made here, at each read: the
  // module's memory may have grown and moved since the last.
  std::size_t Read(std::uintmax_t offset, std::span<char> into, std::error_code& ec) override {
    const val view(
        emscripten::typed_memory_view(into.size(), reinterpret_cast<unsigned char*>(into.data())));
    const auto got = source_.call<double>("read", index_, static_cast<double>(offset), view);
    if (got < 0 || got > static_cast<double>(into.size())) {
      ec = std::make_error_code(std::errc::io_error);
      return 0;
    }
    return static_cast<std::size_t>(got);
  }

 private:
  const val& source_;  // the session's, which outlives its files
  int index_;
};

// A message as the command line prints it after "quarvel-convert: ". Files
// chosen one by one have no folder the page could know; "./" says nothing
// there, so their name stands alone.
std::string MessageOf(const ConversionError& error) {
  return error.Message(error.file.parent_path() != ".");
}

val Lines(const std::vector<std::string>& lines) {
  val array = val::array();
  for (const std::string& line : lines) array.call<void>("push", line);
  return array;
}

// What the page says where the command line says "--remastered": the name
// of the page's own choice.
constexpr std::string_view kMorePlayersHint =
    " (the choice \"Homeworld Remastered pack\" takes up to eight)";

// A view of `text`'s bytes as a Uint8Array. Embind views a `char` buffer
// as an Int8Array, whose bytes of 0x80 and more read as negative numbers:
// fflate stores those as garbage, so the view is always of unsigned bytes.
val ByteView(std::string& text) {
  return val(
      emscripten::typed_memory_view(text.size(), reinterpret_cast<unsigned char*>(text.data())));
}

// A copy of `text` as a Uint8Array, so that no byte goes through a text
// decoder on its way to the page.
val Bytes(std::string text) { return ByteView(text).call<val>("slice"); }

}  // namespace

// One page's files and its last conversion.
class Session {
 public:
  // `source` reads the chosen files, as ChosenFile says.
  explicit Session(val source) : source_(std::move(source)) { files_.AddFolder(kWorkingFolder); }

  // Lists the chosen file `index` as `path`, its path in what was chosen
  // with "/" between folders. Its bytes are read only when a conversion
  // reads the file, so that what no map names (descriptions, distribution
  // tables, pictures) is never read at all.
  // A file whose name the page refuses is not listed at all, so that no map
  // reads it; a level file among them is its map's failure.
  void AddFile(const std::string& path, int index) {
    const fs::path file(path);
    if (const std::optional<std::string> problem = ChosenNameProblem(path)) {
      if (HasLevelExtension(file)) refused_.push_back({file, index, *problem});
      return;
    }
    files_.AddExternal(file, std::make_shared<ChosenFile>(source_, index));
    index_of_[file.lexically_normal()] = index;
  }

  void Clear() {
    files_ = platform::MemoryFileSystem();
    files_.AddFolder(kWorkingFolder);
    index_of_.clear();
    refused_.clear();
    state_ = ConversionState{};
    picture_.reset();
  }

  // The level files among the files, in the order the command line takes
  // them from a folder, each as {path, index}, and {path, index, refused}
  // with the message of one whose name is refused. The memory keeps
  // "./Duel.level" as "Duel.level": a file chosen alone gets its "./"
  // back, so that it names a folder.
  val LevelFiles() const {
    struct Level {
      fs::path order;  // as the memory keeps it
      fs::path path;
      int index;
      std::optional<std::string> refused;
    };
    std::vector<Level> levels;
    files_.ForEachFile([&](const fs::path& path) {
      if (!HasLevelExtension(path)) return;
      const auto index = index_of_.find(path);
      if (index == index_of_.end()) return;  // the working file, never a chosen one
      levels.push_back(
          {path, path.has_parent_path() ? path : fs::path(".") / path, index->second, {}});
    });
    for (const RefusedFile& file : refused_) {
      levels.push_back({file.path.lexically_normal(), file.path, file.index,
                        MessageOf(ConversionError{file.path, 0, file.reason})});
    }
    std::stable_sort(levels.begin(), levels.end(),
                     [](const Level& a, const Level& b) { return a.order < b.order; });
    val array = val::array();
    for (const Level& level : levels) {
      val entry = val::object();
      entry.set("path", level.path.generic_string());
      entry.set("index", level.index);
      if (level.refused) entry.set("refused", *level.refused);
      array.call<void>("push", entry);
    }
    return array;
  }

  // The indices of the files that the spheres of `level` name, found as the
  // conversion will find them, each once: with the level file, all that its
  // conversion reads. None when the level file itself cannot be read: the
  // conversion then stops before it reads another file, and says why.
  val NamedFiles(const std::string& level) {
    const fs::path level_file(level);
    std::set<int> named;
    Attempt(level_file, [&] {
      LineReader reader = PassFiles(files_, {}).OpenLevelFile(level_file);
      const LevelHeader header = ReadLevelHeader(
          reader, [](std::string_view) {}, edition_);
      const std::optional<fs::path> folder = MapDirectoryOf(level_file);
      if (!folder) return;
      for (const MissionSphere& sphere : header.spheres) {
        const MapFileLookup found = LookUpMapFile(files_, *folder, sphere.file);
        if (found.result != MapFileLookup::Result::kFound) continue;
        const auto it = index_of_.find(found.path.lexically_normal());
        if (it != index_of_.end()) named.insert(it->second);
      }
    });
    val array = val::array();
    for (const int index : named) array.call<void>("push", index);
    return array;
  }

  // The indices of the .dist files that the volumes of `level`'s sphere
  // files name, found as the conversion will find them, each once: what a
  // filled conversion reads besides NamedFiles, once those are at hand.
  val NamedDists(const std::string& level) {
    const fs::path level_file(level);
    std::set<int> named;
    Attempt(level_file, [&] {
      PassFiles pass(files_, {});
      LineReader reader = pass.OpenLevelFile(level_file);
      const LevelHeader header = ReadLevelHeader(
          reader, [](std::string_view) {}, edition_);
      const std::optional<fs::path> folder = MapDirectoryOf(level_file);
      if (!folder) return;
      for (const MissionSphere& sphere : header.spheres) {
        std::vector<std::string> dists;
        Attempt(level_file, [&] {
          std::optional<MapFile> file =
              pass.OpenMapFile(*folder, sphere.file, "mission file", {level_file, sphere.line});
          if (file) dists = DistNamesIn(file->reader);
        });
        for (const std::string& dist : dists) {
          const MapFileLookup found = LookUpMapFile(files_, *folder, dist);
          if (found.result != MapFileLookup::Result::kFound) continue;
          const auto it = index_of_.find(found.path.lexically_normal());
          if (it != index_of_.end()) named.insert(it->second);
        }
      }
    });
    val array = val::array();
    for (const int index : named) array.call<void>("push", index);
    return array;
  }

  // A fresh pseudo-random sequence, as a new run of the command line has,
  // for a Homeworld 2 map each or, with `remastered`, one pack of them all;
  // with `fill`, each volume filled with its objects.
  void NewRun(bool remastered, bool fill) {
    random_ = RandomSource();
    fill_ = fill;
    edition_ = remastered ? GameEdition::kRemastered : GameEdition::kHomeworld2;
    names_ = PackNames();
    entries_.clear();
    converted_.reset();
    alone_.reset();
  }

  // Converts `level` with the run's sequence; `with_picture` gathers the
  // preview. A Homeworld 2 script sets "skipped", the words that say so, as
  // beside its "message": a run of many maps skips it, as --into does.
  val Convert(const std::string& level, bool with_picture) {
    const fs::path level_file(level);
    picture_.reset();
    converted_.reset();
    alone_.reset();
    val result = val::object();
    std::vector<std::string> summary;
    std::vector<std::string> warnings;
    std::optional<ConversionError> error;
    std::optional<PackEntry> entry;
    if (edition_ == GameEdition::kRemastered) {
      // Named before the conversion, from the level file alone, as the
      // command line names every map of the pack before it converts the
      // first: a map that then fails keeps its name, and the next map with
      // that name gets "_2".
      error = Attempt(level_file, [&] {
        LineReader reader = PassFiles(files_, {}).OpenLevelFile(level_file);
        const LevelHeader header = ReadLevelHeader(
            reader, [](std::string_view) {}, edition_);
        entry = MakePackEntry(header, PathText(level_file.stem()), names_);
      });
    }
    if (!error) {
      // A pack holds each map's lobby picture, drawn from what it heard.
      if (with_picture || edition_ == GameEdition::kRemastered) {
        picture_.emplace(PathText(level_file.stem()), fill_, edition_ == GameEdition::kRemastered);
      }
      ResourcePassOptions options;
      options.threads = 1;
      options.fill = fill_;
      PassFiles files(files_, {kWorkingFile});
      error = RunConversionPass(files, state_, random_, level_file, summary, options,
                                picture_ ? &*picture_ : nullptr, edition_);
      for (const ConversionError& warning : state_.open.warnings) {
        warnings.push_back(MessageOf(warning));
      }
    }
    result.set("summary", Lines(summary));
    result.set("warnings", Lines(warnings));
    if (error) {
      picture_.reset();
      if (edition_ == GameEdition::kHomeworld2 &&
          error->reason == TooManyPlayersReason(GameEdition::kHomeworld2)) {
        error->reason += kMorePlayersHint;
      }
      result.set("message", MessageOf(*error));
      if (error->reason == kHomeworld2ScriptReason) {
        result.set("skipped", "skipped: " + std::string(kHomeworld2ScriptReason));
      }
    } else if (entry) {
      // Listed once its script is made: a map that fails at its export
      // has neither an entry nor a script, as on the command line. Alone,
      // the map is a pack of its own, as quarvel-convert --remastered
      // LEVEL_FILE PACK_DIR names it: no other map takes a name first.
      PackNames alone;
      converted_ = {*entry, MakePackEntry(state_.map.level, PathText(level_file.stem()), alone)};
    }
    return result;
  }

  // The paths and the .levels text of the run's pack named `pack`: of every
  // map converted so far, in that order ("scripts", one path each), and of
  // the last map alone ("aloneScript", "aloneLevels"); or the message that
  // says why `pack` names no pack, shown beside the field of that name in
  // the words of quarvel-convert's --pack.
  val Pack(const std::string& pack) const {
    val result = val::object();
    if (IsWindowsDeviceName(pack)) {
      result.set("message",
                 "The pack name \"" + pack + "\" " + std::string(kWindowsDeviceNameReason) + ".");
      return result;
    }
    if (!IsPackName(pack)) {
      result.set("message",
                 "The pack name needs a plain word of ASCII letters, digits and "
                 "\"_\" (at most " +
                     std::to_string(kMaxPackNameLength) + "), not \"" + EscapeControlBytes(pack) +
                     "\".");
      return result;
    }
    result.set("levelsFile", PackLevelsFile(pack).generic_string());
    result.set("levels", Bytes(LevelsFileText(pack, entries_)));
    std::vector<std::string> scripts;
    for (const PackEntry& entry : entries_) {
      scripts.push_back(PackScriptFile(pack, entry.name).generic_string());
    }
    result.set("scripts", Lines(scripts));
    std::vector<std::string> thumbnails;
    for (const PackEntry& entry : entries_) {
      thumbnails.push_back(PackThumbnailFile(pack, entry.name).generic_string());
    }
    result.set("thumbnails", Lines(thumbnails));
    if (alone_) {
      result.set("aloneScript", PackScriptFile(pack, alone_->name).generic_string());
      result.set("aloneThumbnail", PackThumbnailFile(pack, alone_->name).generic_string());
      result.set("aloneLevels", Bytes(LevelsFileText(pack, std::span(&*alone_, 1))));
    }
    return result;
  }

  // The last converted map's script with `background` and `music`, or the
  // message that says why there is none. For the Remastered edition an
  // empty choice is the map's own, as the command line's option not given.
  val Export(const std::string& background, const std::string& music) {
    val result = val::object();
    std::optional<ConversionError> error;
    const bool own = edition_ == GameEdition::kRemastered;
    if (!(own && background.empty()) && !IsBackgroundOf(edition_, background)) {
      error = ConversionError{{}, 0, "unknown background: " + background};
    } else if (!(own && music.empty()) && !IsChoice(kMusicTracks, music)) {
      error = ConversionError{{}, 0, "unknown music track: " + music};
    } else {
      const auto given = [](const std::string& choice) {
        return choice.empty() ? std::nullopt : std::optional(choice);
      };
      const SceneChoice scene =
          own ? RemasteredScene(state_.map.level, given(background), given(music))
              : ChosenScene(background, music);
      // No destination: the trailer is appended to the working script,
      // which is then the whole map, with no second copy of it.
      error = RunExportPass(files_, state_, scene, fs::path());
    }
    if (error) {
      result.set("message", MessageOf(*error));
    } else {
      result.set("script", Bytes(files_.Contents(kWorkingFile).value_or("")));
      if (converted_) {
        entries_.push_back(converted_->entry);
        alone_ = converted_->alone;
        converted_.reset();  // a second export of the map lists it once
      }
    }
    return result;
  }

  // The last converted map's picture as SVG bytes; empty when it failed or
  // was converted without one.
  val Picture() const {
    if (!picture_) return Bytes("");
    return Bytes(preview::DrawingToSvg(preview::DrawMapPicture(*picture_)));
  }

  // The last converted map's lobby picture for a pack, and its path in the
  // run's pack `pack`; empty when there is none.
  val Thumbnail(const std::string& pack) const {
    val result = val::object();
    if (!picture_ || entries_.empty() || !IsPackName(pack)) return result;
    result.set("path", PackThumbnailFile(pack, entries_.back().name).generic_string());
    result.set("bytes", Bytes(preview::PictureToThumbnailTga(*picture_)));
    return result;
  }

 private:
  val source_;
  platform::MemoryFileSystem files_;
  std::map<fs::path, int> index_of_;  // each chosen file's index, by its path
  ConversionState state_;
  RandomSource random_;
  std::optional<preview::MapPicture> picture_;
  GameEdition edition_ = GameEdition::kHomeworld2;
  bool fill_ = false;
  PackNames names_;                 // the names the run's pack has given
  std::vector<PackEntry> entries_;  // of the maps converted, in their order
  struct Converted {
    PackEntry entry;  // in the run's pack
    PackEntry alone;  // in a pack of its own
  };
  std::optional<Converted> converted_;  // the last map's, until its script is made
  std::optional<PackEntry> alone_;      // the last converted map's, as a pack of its own
  // The chosen files whose names are refused, with why.
  struct RefusedFile {
    fs::path path;
    int index;
    std::string reason;
  };
  std::vector<RefusedFile> refused_;
};

// Each entry once, in its order, as the command line's help lists them.
template <std::size_t N>
std::vector<std::string> Distinct(const std::array<std::string_view, N>& choices) {
  std::vector<std::string> list;
  for (std::string_view choice : choices) {
    if (std::find(list.begin(), list.end(), choice) == list.end()) list.emplace_back(choice);
  }
  return list;
}

// The Remastered edition's backgrounds, in the order of its --help: Homeworld
// 2's but the one it lacks, then the first game's.
std::vector<std::string> RemasteredBackgrounds() {
  std::vector<std::string> list;
  for (const std::string& name : Distinct(kBackgrounds)) {
    if (IsBackgroundOf(GameEdition::kRemastered, name)) list.push_back(name);
  }
  for (const std::string& name : Distinct(kRemasteredOnlyBackgrounds)) list.push_back(name);
  return list;
}

val Choices() {
  val result = val::object();
  result.set("backgrounds", Lines(Distinct(kBackgrounds)));
  result.set("remasteredBackgrounds", Lines(RemasteredBackgrounds()));
  result.set("pack", std::string(kDefaultPackName));
  result.set("music", Lines(Distinct(kMusicTracks)));
  result.set("background", std::string(kDefaultBackground));
  result.set("musicTrack", std::string(kDefaultMusic));
  return result;
}

EMSCRIPTEN_BINDINGS(quarvel) {
  emscripten::class_<Session>("Session")
      .constructor<val>()
      .function("addFile", &Session::AddFile)
      .function("clear", &Session::Clear)
      .function("levelFiles", &Session::LevelFiles)
      .function("namedFiles", &Session::NamedFiles)
      .function("namedDists", &Session::NamedDists)
      .function("newRun", &Session::NewRun)
      .function("convert", &Session::Convert)
      .function("pack", &Session::Pack)
      .function("exportScript", &Session::Export)
      .function("picture", &Session::Picture)
      .function("thumbnail", &Session::Thumbnail);
  emscripten::function("choices", &Choices);
}

}  // namespace quarvel::web
