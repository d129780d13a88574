// Saving a finished file over a destination without ever leaving it half
// written.
#ifndef QUARVEL_CONVERSION_FILE_REPLACE_H_
#define QUARVEL_CONVERSION_FILE_REPLACE_H_

#include <filesystem>

namespace quarvel {

// Copies `source` to a new file beside `destination`, then renames it over
// `destination`. On failure `destination` is as it was and the temporary
// file is gone; throws ConversionFailure naming the destination.
void ReplaceFileWithCopy(const std::filesystem::path& source,
                         const std::filesystem::path& destination);

}  // namespace quarvel

#endif  // QUARVEL_CONVERSION_FILE_REPLACE_H_
