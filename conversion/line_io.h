// Line-by-line reading of Homeworld files and writing of script lines.
#ifndef QUARVEL_CONVERSION_LINE_IO_H_
#define QUARVEL_CONVERSION_LINE_IO_H_

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/file_system.h"

namespace quarvel {

// Real map lines are a few hundred bytes; a longer one is refused rather
// than read into memory.
inline constexpr std::size_t kMaxLineLength = 64 * 1024;

// Reads a text file one line at a time in constant memory. CR LF, a lone LF
// and a lone CR each end a line; a line end at the very end of the file
// gives no extra empty line. A UTF-8 byte-order mark at the start is
// skipped. Only a regular file (or a link to one) is opened.
class LineReader {
 public:
  // Check is_open() afterwards; open_error() says why it is not.
  explicit LineReader(const std::filesystem::path& path);
  bool is_open() const { return file_ != nullptr; }
  const std::error_code& open_error() const { return open_error_; }

  // The next line without its line end, or false at the end of the file.
  // Throws ConversionFailure naming the file and line on a read error, a
  // line longer than kMaxLineLength and UTF-16 text.
  bool ReadInputLine(std::string& line);

  // 1-based number of the line last read.
  int line_number() const { return line_number_; }

 private:
  bool Refill();
  void CheckStart();

  std::filesystem::path path_;
  std::error_code open_error_;  // before file_, whose opening sets it
  std::unique_ptr<platform::InputFile> file_;
  std::vector<char> buffer_;
  std::size_t pos_ = 0;
  std::size_t end_ = 0;
  bool at_end_ = false;
  bool started_ = false;
  bool skip_lf_ = false;
  int line_number_ = 0;
};

// Writes script lines, each followed by CR LF. Throws ConversionFailure
// naming the file and the system's reason when a write fails.
class ScriptWriter {
 public:
  enum class Mode { kCreate, kAppend };
  ScriptWriter(const std::filesystem::path& path, Mode mode);
  ~ScriptWriter();
  ScriptWriter(const ScriptWriter&) = delete;
  ScriptWriter& operator=(const ScriptWriter&) = delete;

  void WriteScriptLine(std::string_view text);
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
