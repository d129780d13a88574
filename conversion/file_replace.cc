#include "conversion/file_replace.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#include "conversion/conversion_error.h"

namespace quarvel {
namespace {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// Creates a file of a fresh name beside `destination`; never opens one
// that exists.
FilePtr CreateTemporary(const std::filesystem::path& destination,
                        std::filesystem::path& temporary) {
  std::random_device seed;
  std::minstd_rand name_source(seed());
  const std::filesystem::path folder = destination.parent_path();
  for (int attempt = 0; attempt < 100; ++attempt) {
    temporary = folder / ("." + destination.filename().string() + "." +
                          std::to_string(name_source()) + ".tmp");
    // "x": fails instead of opening a file that already exists.
    if (std::FILE* file = std::fopen(temporary.string().c_str(), "wbx")) return FilePtr(file);
    if (errno != EEXIST) break;
  }
  const std::string reason = std::strerror(errno);
  Fail(destination.string(), 0, "cannot save: " + reason);
}

}  // namespace

void ReplaceFileWithCopy(const std::filesystem::path& source,
                         const std::filesystem::path& destination) {
  std::ifstream in(source, std::ios::binary);
  if (!in.is_open()) Fail(source.string(), 0, "cannot open the working file for reading");

  std::filesystem::path temporary;
  FilePtr out = CreateTemporary(destination, temporary);
  bool ok = true;
  std::vector<char> buffer(1 << 16);
  while (ok && in) {
    in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    const auto count = static_cast<std::size_t>(in.gcount());
    ok = std::fwrite(buffer.data(), 1, count, out.get()) == count;
  }
  ok = ok && in.eof() && std::fflush(out.get()) == 0;
  ok = std::fclose(out.release()) == 0 && ok;

  std::error_code ec;
  if (ok) std::filesystem::rename(temporary, destination, ec);
  if (!ok || ec) {
    std::error_code ignored;
    std::filesystem::remove(temporary, ignored);
    Fail(destination.string(), 0,
         "cannot save: " + (ec ? ec.message() : std::string("writing the file failed")));
  }
}

}  // namespace quarvel
