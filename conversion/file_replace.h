// Saving a finished file over a destination without ever leaving it half
// written.
#ifndef QUARVEL_CONVERSION_FILE_REPLACE_H_
#define QUARVEL_CONVERSION_FILE_REPLACE_H_

#include <filesystem>
#include <string>
#include <string_view>

namespace quarvel {

// Copies `source` to a new file beside `destination`, flushes it to disk,
// renames it over `destination` and flushes the folder. An existing
// destination must be a regular file (a link to one is saved through to
// the file it names) that the user may write; it keeps its permission bits.
// On failure `destination` is as it was and the temporary file is gone;
// throws ConversionFailure naming the destination and the reason.
void ReplaceFileWithCopy(const std::filesystem::path& source,
                         const std::filesystem::path& destination);

// The same for a file whose whole contents are `contents`.
void ReplaceFileWithText(std::string_view contents, const std::filesystem::path& destination);

// The hidden name beside `file_name` that a save writes first: the name
// with a unique `tag`, cut so that it stays within `max_length` characters
// of the system.
std::filesystem::path TemporaryNameFor(const std::filesystem::path& file_name,
                                       const std::string& tag, std::size_t max_length);

}  // namespace quarvel

#endif  // QUARVEL_CONVERSION_FILE_REPLACE_H_
