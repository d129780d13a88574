// Whether a file is well-formed XML, by xmllint, for tests.
#ifndef QUARVEL_TESTS_PREVIEW_XML_CHECK_H_
#define QUARVEL_TESTS_PREVIEW_XML_CHECK_H_

#include <cstdlib>
#include <filesystem>
#include <string>

namespace quarvel::testing {

// The exit status of "xmllint --noout FILE", or -1 where there is no
// xmllint to run (the Windows build's tests, under Wine).
inline int XmlLint(const std::filesystem::path& file) {
#ifdef _WIN32
  static_cast<void>(file);
  return -1;
#else
  const std::string command = "xmllint --noout '" + file.string() + "' 2>&1";
  return std::system(command.c_str());
#endif
}

}  // namespace quarvel::testing

#endif  // QUARVEL_TESTS_PREVIEW_XML_CHECK_H_
