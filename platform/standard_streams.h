// What the command line needs of its standard streams.
#ifndef QUARVEL_PLATFORM_STANDARD_STREAMS_H_
#define QUARVEL_PLATFORM_STANDARD_STREAMS_H_

#include <cstdio>

namespace quarvel::platform {

// A reader that goes away (`| head -1`) then makes writes fail instead of
// killing the program midway, so that it can stop cleanly.
void IgnoreBrokenPipe();

// Writes the bytes as they are, with no line end translation.
void SetBinaryOutput(std::FILE* stream);

}  // namespace quarvel::platform

#endif  // QUARVEL_PLATFORM_STANDARD_STREAMS_H_
