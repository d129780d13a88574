// Whether a standard stream is shown to a person.
#ifndef QUARVEL_PLATFORM_TERMINAL_H_
#define QUARVEL_PLATFORM_TERMINAL_H_

#include <cstdio>

namespace quarvel::platform {

bool IsTerminal(std::FILE* stream);

}  // namespace quarvel::platform

#endif  // QUARVEL_PLATFORM_TERMINAL_H_
