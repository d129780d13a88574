// <windows.h> as the Windows files of this project include it.
#ifndef QUARVEL_PLATFORM_WINDOWS_API_H_
#define QUARVEL_PLATFORM_WINDOWS_API_H_

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#endif  // QUARVEL_PLATFORM_WINDOWS_API_H_
