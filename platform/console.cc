/*
 * Provides the program's two output streams: std::cout and std::cerr themselves, or on Windows a
 * stream over a buffer that writes to the standard handle. There, text collects in a fixed buffer,
 * moves to a pending string on overflow or sync, and leaves as wide characters for a console or as
 * unchanged bytes for a file or pipe. Only the console path can keep bytes pending, those of a
 * letter not yet whole.
 */
#include "platform/console.h"

#include <iostream>

#ifdef _WIN32
#include <array>
#include <streambuf>
#include <string>

#include "platform/wide_text.h"
#include "platform/windows_api.h"
#endif

namespace quarvel::platform {

#ifdef _WIN32
namespace {

// Writes UTF-8 to a standard handle: WriteConsoleW on a console, the bytes
// themselves to a file or pipe. A letter split across two writes waits for
// its last byte.
class HandleBuffer : public std::streambuf {
 public:
  explicit HandleBuffer(DWORD which) : which_(which) {
    setp(buffer_.data(), buffer_.data() + buffer_.size());
  }
  ~HandleBuffer() override { sync(); }

 protected:
  // A successful flush has emptied the buffer, so there is room for c; end-of-file as c asks for
  // the flush alone.
  int_type overflow(int_type c) override {
    if (!Flush()) return traits_type::eof();
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
      *pptr() = traits_type::to_char_type(c);
      pbump(1);
    }
    return traits_type::not_eof(c);
  }
  int sync() override { return Flush() ? 0 : -1; }

 private:
  bool Flush() {
    pending_.append(pbase(), pptr());
    setp(buffer_.data(), buffer_.data() + buffer_.size());
    if (pending_.empty()) return true;
    // Looked up at each flush, so a standard handle that is replaced while the program runs is
    // followed.
    HANDLE handle = ::GetStdHandle(which_);
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE) {
      pending_.clear();  // no stream to write to: as if written
      return true;
    }
    DWORD mode = 0;
    // The call fails for a handle that is no console, which is how a file or pipe is recognised.
    if (!::GetConsoleMode(handle, &mode)) {
      const bool written = WriteAll(handle, pending_);
      pending_.clear();
      return written;
    }
    const std::size_t whole = WholeLetters(pending_);
    const std::wstring wide = Utf8ToWide(std::string_view(pending_).substr(0, whole));
    // Removed before the write, so a failed write is not repeated by the next flush.
    pending_.erase(0, whole);
    const wchar_t* text = wide.data();
    std::size_t left = wide.size();
    while (left > 0) {
      DWORD done = 0;
      const auto chunk = static_cast<DWORD>(left < 8192 ? left : 8192);
      if (!::WriteConsoleW(handle, text, chunk, &done, nullptr) || done == 0) return false;
      text += done;
      left -= done;
    }
    return true;
  }

  static bool WriteAll(HANDLE handle, const std::string& bytes) {
    const char* data = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
      DWORD done = 0;
      const auto chunk = static_cast<DWORD>(left < (1u << 20) ? left : (1u << 20));
      if (!::WriteFile(handle, data, chunk, &done, nullptr) || done == 0) return false;
      data += done;
      left -= done;
    }
    return true;
  }

  // How many bytes of `text` end with a whole UTF-8 letter.
  static std::size_t WholeLetters(const std::string& text) {
    // Steps back over continuation bytes to the last lead byte. For E2 82, back is 1 and the lead
    // asks for 3 bytes, more than the 2 present, so the result is 0 and both wait; once AC
    // follows, all 3 count. Four or more trailing continuation bytes count as whole, so malformed
    // text is not held back.
    std::size_t end = text.size();
    std::size_t back = 0;
    while (back < 4 && back < end &&
           (static_cast<unsigned char>(text[end - 1 - back]) & 0xC0) == 0x80) {
      ++back;
    }
    if (back == end) return end;
    const auto lead = static_cast<unsigned char>(text[end - 1 - back]);
    const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    return length > back + 1 ? end - 1 - back : end;
  }

  DWORD which_;
  std::array<char, 4096> buffer_{};
  std::string pending_;
};

}  // namespace

std::ostream& StandardOutput() {
  static HandleBuffer buffer(STD_OUTPUT_HANDLE);
  // Built after the buffer and therefore destroyed before it.
  static std::ostream stream(&buffer);
  return stream;
}

std::ostream& StandardError() {
  static HandleBuffer buffer(STD_ERROR_HANDLE);
  // Unbuffered, as std::cerr is: progress shows as it goes.
  static std::ostream stream(&buffer);
  // A static initialiser, so the flag is set once and not again at each call.
  static const bool unbuffered = (stream.setf(std::ios::unitbuf), true);
  static_cast<void>(unbuffered);
  return stream;
}

#else

std::ostream& StandardOutput() { return std::cout; }
std::ostream& StandardError() { return std::cerr; }

#endif

}  // namespace quarvel::platform
