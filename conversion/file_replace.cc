#include "conversion/file_replace.h"

#include <random>
#include <string>
#include <system_error>

#include "conversion/conversion_error.h"

namespace quarvel {

void ReplaceFileWithCopy(const std::filesystem::path& source,
                         const std::filesystem::path& destination) {
  namespace fs = std::filesystem;
  std::random_device seed;
  std::minstd_rand name_source(seed());
  std::error_code ec;
  for (int attempt = 0; attempt < 100; ++attempt) {
    // A name of its own beside the destination, so the rename stays on one
    // file system; copy_file refuses to open a file that already exists.
    fs::path name = ".";
    name += destination.filename();
    name += "." + std::to_string(name_source()) + ".tmp";
    const fs::path temporary = destination.parent_path() / name;
    ec.clear();
    if (!fs::copy_file(source, temporary, fs::copy_options::none, ec)) {
      if (ec == std::errc::file_exists) continue;
      std::error_code ignored;
      if (ec.value() != 0 && fs::exists(temporary, ignored)) fs::remove(temporary, ignored);
      break;
    }
    fs::rename(temporary, destination, ec);
    if (!ec) return;
    std::error_code ignored;
    fs::remove(temporary, ignored);
    break;
  }
  Fail(destination, 0, "cannot save: " + ec.message());
}

}  // namespace quarvel
