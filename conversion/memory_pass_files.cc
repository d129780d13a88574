/*
 * Serves the files of a conversion pass from memory: `files` maps paths to texts to read, and
 * `working` holds the script being written, or nothing when there is no working file. Readers and
 * writers are the ordinary LineReader and LineWriter over small adapters that refer to those
 * strings rather than copy them. The adapters also share one counter, so the number of files still
 * open can be checked at any moment.
 */
#include "conversion/memory_pass_files.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "conversion/conversion_error.h"
#include "conversion/map_files.h"

namespace quarvel {
namespace {

namespace fs = std::filesystem;

// Counts itself among the open files for as long as it lives.
class OpenCount {
 public:
  explicit OpenCount(std::shared_ptr<int> count) : count_(std::move(count)) { ++*count_; }
  ~OpenCount() { --*count_; }
  // Not copyable, so that each increment is matched by exactly one decrement.
  OpenCount(const OpenCount&) = delete;
  OpenCount& operator=(const OpenCount&) = delete;

 private:
  std::shared_ptr<int> count_;
};

// Refers to the text in place: it must outlive the reader and not become shorter than `pos_`, or
// the subtraction in Read would wrap around.
class MemoryInput : public platform::InputFile {
 public:
  MemoryInput(const std::string& text, std::shared_ptr<int> count)
      : text_(text), count_(std::move(count)) {}
  std::size_t Read(char* buffer, std::size_t size, std::error_code&) override {
    // Once the text is used up this is 0, which LineReader takes as the end of the file.
    const std::size_t got = std::min(size, text_.size() - pos_);
    std::memcpy(buffer, text_.data() + pos_, got);
    pos_ += got;
    return got;
  }

 private:
  const std::string& text_;
  std::size_t pos_ = 0;
  OpenCount count_;
};

class MemoryOutput : public platform::OutputFile {
 public:
  MemoryOutput(std::string& text, std::shared_ptr<int> count)
      : text_(text), count_(std::move(count)) {}
  void Write(const char* data, std::size_t size, std::error_code&) override {
    text_.append(data, size);
  }
  void Sync(std::error_code&) override {}
  // Closing does not lower the count; destruction does. LineWriter::Close destroys its file right
  // after this call, so the count falls there too.
  void Close(std::error_code&) override {}

 private:
  std::string& text_;
  OpenCount count_;
};

bool SameIgnoringAsciiCase(const std::string& a, const std::string& b) {
  auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
  // The sizes are compared first because std::equal reads as many characters of b as a has.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [&](char x, char y) { return lower(x) == lower(y); });
}

}  // namespace

MemoryPassFiles::MemoryPassFiles() = default;

LineReader MemoryPassFiles::Reader(const fs::path& path) {
  return LineReader(std::make_unique<MemoryInput>(files.at(path), open_files_), path);
}

// `working` must hold a text here, and a writer must be gone before it is reset, since even the
// destructor of LineWriter writes out what is buffered.
LineWriter MemoryPassFiles::Writer() {
  return LineWriter(std::make_unique<MemoryOutput>(*working, open_files_), working_file_);
}

LineReader MemoryPassFiles::OpenLevelFile(const fs::path& level_file) {
  if (files.count(level_file) == 0) Fail(level_file, 0, "level file not found");
  return Reader(level_file);
}

std::optional<MapFile> MemoryPassFiles::OpenMapFile(const fs::path& folder, std::string_view name,
                                                    std::string_view what,
                                                    const LineContext& named_at) {
  MapFileLookup lookup;
  const std::optional<std::vector<std::string_view>> steps = StepsInsideTheFolder(name);
  if (!steps) {
    lookup.result = MapFileLookup::Result::kOutside;
  } else {
    fs::path wanted = folder;
    for (const std::string_view step : *steps) wanted /= std::string(step);
    std::vector<fs::path> found;
    for (const auto& entry : files) {
      // An exact path wins even after matches in another case were collected: it replaces them all
      // and ends the search.
      if (entry.first == wanted) {
        found = {wanted};
        break;
      }
      // Whole paths are compared, so the folder's own part may differ in case too. A name without
      // steps leaves `wanted` equal to the folder and gets no such match.
      if (wanted != folder &&
          SameIgnoringAsciiCase(entry.first.generic_string(), wanted.generic_string())) {
        found.push_back(entry.first);
      }
    }
    if (found.size() == 1) lookup = {MapFileLookup::Result::kFound, found[0], {}};
    if (found.size() > 1) lookup = {MapFileLookup::Result::kAmbiguous, found[0], found[1]};
  }
  const std::optional<fs::path> path = FoundMapFile(std::move(lookup), name, what, named_at);
  if (!path) return std::nullopt;
  return MapFile{*path, Reader(*path)};
}

void MemoryPassFiles::RemoveWorkingFile() { working.reset(); }

LineWriter MemoryPassFiles::CreateWorkingFile() {
  working.emplace();
  return Writer();
}

std::uintmax_t MemoryPassFiles::WorkingFileSize() { return working ? working->size() : 0; }

LineWriter MemoryPassFiles::AppendToWorkingFile(std::uintmax_t size) {
  if (!working || working->size() < size) {
    Fail(working_file_, 0, "the working file has changed; open the map again");
  }
  // Drops whatever was written after the first `size` bytes: with 120 bytes held and a size of
  // 100, the last 20 go and writing resumes at 100. A larger size was refused above, as resize
  // would pad the text with null characters.
  working->resize(static_cast<std::size_t>(size));
  return Writer();
}

void MemoryPassFiles::SaveWorkingFile(const fs::path& destination) {
  // Saves a copy, replacing any text at the destination; `working` stays as it is, and without one
  // the saved file is empty.
  files[destination] = working.value_or("");
}

bool MemoryPassFiles::SameFile(const fs::path& a, const fs::path& b) {
  // Compares by text alone: "a/../b" equals "b", but names that differ in case are different
  // files.
  return a.lexically_normal() == b.lexically_normal();
}

}  // namespace quarvel
