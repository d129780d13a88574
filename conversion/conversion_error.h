// A failed Open or Convert, with where it happened and why.
#ifndef QUARVEL_CONVERSION_CONVERSION_ERROR_H_
#define QUARVEL_CONVERSION_CONVERSION_ERROR_H_

#include <exception>
#include <filesystem>
#include <new>
#include <optional>
#include <string>
#include <string_view>

namespace quarvel {

// What a step that ran out of memory says, for a user rather than as the
// exception's own name.
inline constexpr std::string_view kOutOfMemoryReason = "not enough memory";

struct ConversionError {
  std::filesystem::path file;  // the file concerned; may be empty
  int line = 0;                // 1-based; 0 when no single line is to blame
  std::string reason;

  // "FILE:LINE: reason", "FILE: reason" or "reason". FILE is the file's
  // name alone unless `with_folder`. Control bytes are shown escaped
  // (EscapeControlBytes), so that no map can write to the user's terminal.
  std::string Message(bool with_folder = false) const;
};

// Carries a ConversionError from deep inside a pass to the pass's one catch.
class ConversionFailure : public std::exception {
 public:
  explicit ConversionFailure(ConversionError error);
  const ConversionError& error() const { return error_; }
  const char* what() const noexcept override { return message_.c_str(); }

 private:
  ConversionError error_;
  std::string message_;
};

[[noreturn]] void Fail(std::filesystem::path file, int line, std::string reason);

// Runs `step`, turning what it throws into the error to report: its own
// failure, running out of memory, or another exception, at `file`.
template <typename Step>
std::optional<ConversionError> Attempt(const std::filesystem::path& file, const Step& step) {
  try {
    step();
  } catch (const ConversionFailure& failure) {
    return failure.error();
  } catch (const std::bad_alloc&) {
    return ConversionError{file, 0, std::string(kOutOfMemoryReason)};
  } catch (const std::exception& e) {
    return ConversionError{file, 0, e.what()};
  }
  return std::nullopt;
}

// `text` with a tab shown as \t and every other byte below 0x20, 0x7F, the
// C1 controls (U+0080 to U+009F) and every byte that is not part of valid
// UTF-8 shown as \xNN. Printable text, UTF-8 letters included, is kept.
std::string EscapeControlBytes(std::string_view text);

// A path as UTF-8 text, for messages: the bytes as they are on POSIX, the
// UTF-16 name converted on Windows.
std::string PathText(const std::filesystem::path& path);

}  // namespace quarvel

#endif  // QUARVEL_CONVERSION_CONVERSION_ERROR_H_
