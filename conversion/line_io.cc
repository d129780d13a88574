#include "conversion/line_io.h"

#include <algorithm>
#include <cstring>

#include "conversion/conversion_error.h"

namespace quarvel {
namespace {

constexpr std::size_t kBufferSize = 1 << 16;
// Longer than most map lines, which are a few hundred bytes at most.
constexpr std::size_t kFirstLineEndWindow = 512;

bool StartsWith(const std::vector<char>& buffer, std::size_t size, std::string_view prefix) {
  return size >= prefix.size() && std::memcmp(buffer.data(), prefix.data(), prefix.size()) == 0;
}

}  // namespace

// Two memchr scans, which beat a byte-by-byte loop on long buffers, over a
// window that doubles from a few lines' length: without it the scan for LF
// would cross the whole rest of a buffer whose lines end in a lone CR, at
// every line. So each byte is looked at at most twice per window it falls
// in, whatever the line ends, and a line that ends in LF or CR LF within
// the first window costs the two scans it always did.
const char* FindLineEnd(const char* begin, const char* stop) {
  std::size_t window = kFirstLineEndWindow;
  for (const char* p = begin; p < stop;) {
    const std::size_t size = std::min(window, static_cast<std::size_t>(stop - p));
    const void* lf = std::memchr(p, '\n', size);
    const char* end = lf != nullptr ? static_cast<const char*>(lf) : p + size;
    const void* cr = std::memchr(p, '\r', static_cast<std::size_t>(end - p));
    if (cr != nullptr) return static_cast<const char*>(cr);
    if (lf != nullptr) return end;
    p += size;
    window = std::min(2 * window, kBufferSize);
  }
  return stop;
}

std::string LineTooLongReason() {
  return "line too long (more than " + std::to_string(kMaxLineLength) + " bytes)";
}

void FailLineTooLong(const std::filesystem::path& file, int line) {
  Fail(file, line, LineTooLongReason());
}

LineReader::LineReader(std::unique_ptr<platform::InputFile> file, std::filesystem::path path)
    : path_(std::move(path)), file_(std::move(file)), buffer_(kBufferSize) {}

bool LineReader::Refill() {
  if (!file_ || at_end_) return false;
  std::error_code ec;
  pos_ = 0;
  end_ = file_->Read(buffer_.data(), buffer_.size(), ec);
  if (ec) Fail(path_, line_number_ + 1, "cannot read the file: " + ec.message());
  if (end_ == 0) at_end_ = true;
  if (!started_) CheckStart();
  return end_ > 0;
}

// A byte-order mark says how the file was saved: UTF-8's is skipped, so
// that the first line reads as written; UTF-16 would be read as garbage.
void LineReader::CheckStart() {
  started_ = true;
  while (!at_end_ && end_ < 3) {
    std::error_code ec;
    const std::size_t got = file_->Read(buffer_.data() + end_, buffer_.size() - end_, ec);
    if (ec) Fail(path_, 1, "cannot read the file: " + ec.message());
    if (got == 0) at_end_ = true;
    end_ += got;
  }
  if (StartsWith(buffer_, end_, "\xEF\xBB\xBF")) pos_ = 3;
  if (StartsWith(buffer_, end_, "\xFF\xFE") || StartsWith(buffer_, end_, "\xFE\xFF")) {
    Fail(path_, 0, "UTF-16 text is not supported");
  }
}

bool LineReader::ReadInputLine(std::string& line) {
  line.clear();
  bool any = false;
  for (;;) {
    if (pos_ == end_ && !Refill()) {
      if (!any) return false;
      break;
    }
    if (pos_ == end_) continue;  // a file that held only its byte-order mark so far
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
    if (line.size() + static_cast<std::size_t>(brk - begin) > kMaxLineLength) {
      FailLineTooLong(path_, line_number_ + 1);
    }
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

std::size_t LineReader::ReadBytes(char* into, std::size_t size, std::error_code& ec) {
  if (!file_ || size == 0) return 0;
  if (!started_) {
    // The first bytes go through the buffer, for the byte-order mark.
    while (pos_ == end_ && !at_end_) {
      pos_ = 0;
      end_ = file_->Read(buffer_.data(), buffer_.size(), ec);
      if (ec) return 0;
      if (end_ == 0) at_end_ = true;
      if (!started_) CheckStart();
    }
  }
  if (pos_ < end_) {
    const std::size_t take = std::min(size, end_ - pos_);
    std::memcpy(into, buffer_.data() + pos_, take);
    pos_ += take;
    return take;
  }
  if (at_end_) return 0;
  const std::size_t got = file_->Read(into, size, ec);
  if (!ec && got == 0) at_end_ = true;
  return got;
}

LineWriter::LineWriter(std::unique_ptr<platform::OutputFile> file, std::filesystem::path path)
    : path_(std::move(path)), file_(std::move(file)) {
  buffer_.reserve(kBufferSize);
}

LineWriter::~LineWriter() {
  // A pass that fails keeps the lines it already wrote.
  if (file_) {
    std::error_code ignored;
    file_->Write(buffer_.data(), buffer_.size(), ignored);
  }
}

void LineWriter::WriteLine(std::string_view text) {
  buffer_.append(text);
  buffer_.append("\r\n");
  if (buffer_.size() >= kBufferSize) Flush();
}

void LineWriter::WriteText(std::string_view lines) {
  if (buffer_.size() + lines.size() < kBufferSize) {
    buffer_.append(lines);
    return;
  }
  Flush();
  if (lines.size() < kBufferSize) {
    buffer_.append(lines);
    return;
  }
  std::error_code ec;
  file_->Write(lines.data(), lines.size(), ec);
  if (ec) Fail(path_, 0, "cannot write the file: " + ec.message());
}

void LineWriter::Flush() {
  std::error_code ec;
  file_->Write(buffer_.data(), buffer_.size(), ec);
  buffer_.clear();
  if (ec) Fail(path_, 0, "cannot write the file: " + ec.message());
}

void LineWriter::Close() {
  Flush();
  std::error_code ec;
  file_->Close(ec);
  file_.reset();
  if (ec) Fail(path_, 0, "cannot write the file: " + ec.message());
}

}  // namespace quarvel
