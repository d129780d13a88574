// Line-by-line reading of Homeworld files and writing of script lines, over
// files that the file seam opened.
#ifndef QUARVEL_CONVERSION_LINE_IO_H_
#define QUARVEL_CONVERSION_LINE_IO_H_

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"

namespace quarvel {

// Real map lines are a few hundred bytes; a longer one is refused rather
// than read into memory.
inline constexpr std::size_t kMaxLineLength = 64 * 1024;

// The first CR or LF in [begin, stop), or stop.
const char* FindLineEnd(const char* begin, const char* stop);

// Where a line stands, for messages.
struct LineContext {
  const std::filesystem::path& file;
  int line;
};

// The failure of a line longer than kMaxLineLength, and its reason.
[[noreturn]] void FailLineTooLong(const std::filesystem::path& file, int line);
std::string LineTooLongReason();

// Reads a text file one line at a time in constant memory. CR LF, a lone LF
// and a lone CR each end a line; a line end at the very end of the file
// gives no extra empty line. A UTF-8 byte-order mark at the start is
// skipped.
class LineReader {
 public:
  // `path` names the file in messages.
  LineReader(std::unique_ptr<platform::InputFile> file, std::filesystem::path path);

  // The next line without its line end, or false at the end of the file.
  // Throws ConversionFailure naming the file and line on a read error, a
  // line longer than kMaxLineLength and UTF-16 text.
  bool ReadInputLine(std::string& line);

  // Up to `size` bytes of the file as they are, into `into`, for a reader
  // that finds the lines itself: the byte-order mark is skipped and UTF-16
  // refused as by ReadInputLine. 0 at the end of the file. A failed read is
  // left in `ec`, for the caller to name the line it stopped in.
  std::size_t ReadBytes(char* into, std::size_t size, std::error_code& ec);

  // 1-based number of the line last read.
  int line_number() const { return line_number_; }
  const std::filesystem::path& path() const { return path_; }
  LineContext where() const { return {path_, line_number_}; }

 private:
  bool Refill();
  void CheckStart();

  std::filesystem::path path_;
  std::unique_ptr<platform::InputFile> file_;
  std::vector<char> buffer_;
  std::size_t pos_ = 0;
  std::size_t end_ = 0;
  bool at_end_ = false;
  bool started_ = false;
  bool skip_lf_ = false;
  int line_number_ = 0;
};

// Writes lines, each followed by CR LF. Throws ConversionFailure naming the
// file and the system's reason when a write fails. Lines not yet flushed
// are still written when it ends without Close, so a failing pass keeps
// every line it wrote.
class LineWriter {
 public:
  LineWriter(std::unique_ptr<platform::OutputFile> file, std::filesystem::path path);
  ~LineWriter();
  LineWriter(LineWriter&&) = default;
  LineWriter& operator=(LineWriter&&) = delete;

  void WriteLine(std::string_view text);
  // Lines that already end in CR LF.
  void WriteText(std::string_view lines);
  // Flushes and closes; a failure to do so throws.
  void Close();

 private:
  void Flush();

  std::filesystem::path path_;
  std::unique_ptr<platform::OutputFile> file_;
  std::string buffer_;
};

}  // namespace quarvel

#endif  // QUARVEL_CONVERSION_LINE_IO_H_
