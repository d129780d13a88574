// The About window's logo, painted in code so that no image file has to
// travel with the program.
#ifndef QUARVEL_UI_WIN32_ARTWORK_H_
#define QUARVEL_UI_WIN32_ARTWORK_H_

#include "platform/windows_api.h"

namespace quarvel::ui::win32 {

inline constexpr int kLogoWidth = 120;
inline constexpr int kLogoHeight = 79;

// 120 x 79: two orbits crossing, one for each game, on a night sky. The
// caller deletes it.
HBITMAP DrawLogo();

}  // namespace quarvel::ui::win32

#endif  // QUARVEL_UI_WIN32_ARTWORK_H_
