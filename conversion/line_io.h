// Line-by-line reading of Homeworld files and writing of script lines.
#ifndef QUARVEL_CONVERSION_LINE_IO_H_
#define QUARVEL_CONVERSION_LINE_IO_H_

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace quarvel {

// Reads a text file one line at a time in constant memory. CR LF, a lone LF
// and a lone CR each end a line; a line end at the very end of the file
// gives no extra empty line.
class LineReader {
 public:
  // Check is_open() afterwards.
  explicit LineReader(const std::filesystem::path& path);
  bool is_open() const { return file_.is_open(); }

  // The next line without its line end, or false at the end of the file.
  bool ReadInputLine(std::string& line);

  // 1-based number of the line last read.
  int line_number() const { return line_number_; }

 private:
  bool Refill();

  std::ifstream file_;
  std::vector<char> buffer_;
  std::size_t pos_ = 0;
  std::size_t end_ = 0;
  bool skip_lf_ = false;
  int line_number_ = 0;
};

// Writes script lines, each followed by CR LF. Throws ConversionFailure
// naming the file when the system refuses a write.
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
  std::ofstream file_;
  std::string buffer_;
};

}  // namespace quarvel

#endif  // QUARVEL_CONVERSION_LINE_IO_H_
