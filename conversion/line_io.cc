#include "conversion/line_io.h"

#include <cstring>

#include "conversion/conversion_error.h"

namespace quarvel {
namespace {

constexpr std::size_t kBufferSize = 1 << 16;

// The first CR or LF in [begin, stop), or stop: two memchr scans, which
// beat a byte-by-byte loop on long buffers.
const char* FindLineEnd(const char* begin, const char* stop) {
  const auto size = static_cast<std::size_t>(stop - begin);
  const void* lf = std::memchr(begin, '\n', size);
  const char* end = lf != nullptr ? static_cast<const char*>(lf) : stop;
  const void* cr = std::memchr(begin, '\r', static_cast<std::size_t>(end - begin));
  return cr != nullptr ? static_cast<const char*>(cr) : end;
}

}  // namespace

LineReader::LineReader(const std::filesystem::path& path)
    : file_(path, std::ios::binary), buffer_(kBufferSize) {}

bool LineReader::Refill() {
  if (!file_.is_open() || !file_) return false;
  file_.read(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
  pos_ = 0;
  end_ = static_cast<std::size_t>(file_.gcount());
  return end_ > 0;
}

bool LineReader::ReadInputLine(std::string& line) {
  line.clear();
  bool any = false;
  for (;;) {
    if (pos_ == end_ && !Refill()) {
      if (!any) return false;
      break;
    }
    if (skip_lf_) {
      skip_lf_ = false;
      if (buffer_[pos_] == '\n') {
        ++pos_;
        continue;
      }
    }
    any = true;
    const char* begin = buffer_.data() + pos_;
    const char* stop = buffer_.data() + end_;
    const char* brk = FindLineEnd(begin, stop);
    line.append(begin, brk);
    pos_ = static_cast<std::size_t>(brk - buffer_.data());
    if (brk != stop) {
      skip_lf_ = *brk == '\r';
      ++pos_;
      break;
    }
  }
  ++line_number_;
  return true;
}

ScriptWriter::ScriptWriter(const std::filesystem::path& path, Mode mode)
    : path_(path),
      file_(path, std::ios::binary | (mode == Mode::kAppend ? std::ios::app : std::ios::trunc)) {
  if (!file_.is_open()) Fail(path_, 0, "cannot open the file for writing");
  buffer_.reserve(kBufferSize);
}

ScriptWriter::~ScriptWriter() {
  // A pass that fails keeps the lines it already wrote.
  if (file_.is_open()) file_.write(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
}

void ScriptWriter::WriteScriptLine(std::string_view text) {
  buffer_.append(text);
  buffer_.append("\r\n");
  if (buffer_.size() >= kBufferSize) Flush();
}

void ScriptWriter::Flush() {
  file_.write(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
  buffer_.clear();
  if (!file_) Fail(path_, 0, "cannot write the file");
}

void ScriptWriter::Close() {
  Flush();
  file_.close();
  if (!file_) Fail(path_, 0, "cannot write the file");
}

}  // namespace quarvel
