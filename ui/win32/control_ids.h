// The identifiers of the windows' controls and menu items, named as the
// controls are named in both windows.
#ifndef QUARVEL_UI_WIN32_CONTROL_IDS_H_
#define QUARVEL_UI_WIN32_CONTROL_IDS_H_

#include <algorithm>
#include <array>
#include <span>
#include <string_view>

#include "ui/commands/control_places.h"

namespace quarvel::ui::win32 {

// The resources of the program file.
inline constexpr int kIconResource = 1;

// The main window.
inline constexpr int List1 = 101;
inline constexpr int Label1 = 102;
inline constexpr int Combo1 = 103;
inline constexpr int Label2 = 104;
inline constexpr int Combo2 = 105;
inline constexpr int Mnu_Open = 201;
inline constexpr int Mnu_Convert = 202;
inline constexpr int Mnu_Exit = 203;
inline constexpr int Mnu_About = 204;

// The About window. OK is the default and the cancel button, so it carries
// the identifiers that Enter and Esc send.
inline constexpr int cmdOK = 1;    // IDOK
inline constexpr int kCancel = 2;  // IDCANCEL, from Esc
inline constexpr int cmdSysInfo = 301;
inline constexpr int Image1 = 302;
inline constexpr int lblTitle = 303;
inline constexpr int lblVersion = 304;
inline constexpr int lblDisclaimer = 305;

// The identifier of the control that the tables of places name `name`, or
// 0 for none.
constexpr int ControlId(std::string_view name) {
  struct Named {
    std::string_view name;
    int id;
  };
  constexpr auto kNamed = std::to_array<Named>({
      {"List1", List1},
      {"Label1", Label1},
      {"Combo1", Combo1},
      {"Label2", Label2},
      {"Combo2", Combo2},
      {"cmdOK", cmdOK},
      {"cmdSysInfo", cmdSysInfo},
      {"Image1", Image1},
      {"lblTitle", lblTitle},
      {"lblVersion", lblVersion},
      {"lblDisclaimer", lblDisclaimer},
  });
  for (const Named& named : kNamed) {
    if (named.name == name) return named.id;
  }
  return 0;
}

constexpr bool EachPlaceHasAnId(std::span<const ControlPlace> places) {
  return std::ranges::all_of(places,
                             [](const ControlPlace& place) { return ControlId(place.name) != 0; });
}

}  // namespace quarvel::ui::win32

#endif  // QUARVEL_UI_WIN32_CONTROL_IDS_H_
