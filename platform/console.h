// Standard output and standard error for the program's UTF-8 text: on a
// Windows console through the wide console calls, so that every letter
// shows whatever the console's code page; elsewhere, and when redirected,
// the UTF-8 bytes as they are.
#ifndef QUARVEL_PLATFORM_CONSOLE_H_
#define QUARVEL_PLATFORM_CONSOLE_H_

#include <ostream>

namespace quarvel::platform {

std::ostream& StandardOutput();
std::ostream& StandardError();

}  // namespace quarvel::platform

#endif  // QUARVEL_PLATFORM_CONSOLE_H_
