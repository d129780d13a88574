// Where the controls of the main window and the About window stand, in
// twips of their client areas (15 twips make a pixel at 96 dots per inch),
// named as the form designer named them. Both window shells lay their
// controls out from these tables.
#ifndef QUARVEL_UI_COMMANDS_CONTROL_PLACES_H_
#define QUARVEL_UI_COMMANDS_CONTROL_PLACES_H_

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace quarvel::ui {

struct ControlPlace {
  std::string_view name;
  int left, top, width, height;
};

struct ClientSize {
  int width, height;
};

// A line control: from (x1, y1) to (x2, y2) in twips, both ends drawn,
// `border_width` pixels wide at 96 dots per inch, in `colour` (0xRRGGBB).
// Lines of one name form an array, told apart by `index`.
struct LinePlace {
  std::string_view name;
  int index;
  int x1, y1, x2, y2;
  int border_width;
  std::uint32_t colour;
};

// The main window, "Form1".
inline constexpr ClientSize kMainWindowClient = {3870, 3225};
inline constexpr auto kMainWindowPlaces = std::to_array<ControlPlace>({
    {"List1", 120, 120, 3615, 2010},
    {"Label1", 360, 2340, 975, 255},
    {"Combo1", 1440, 2280, 2055, 315},
    {"Label2", 360, 2805, 975, 255},
    {"Combo2", 1440, 2760, 2055, 315},
});

// The About window, "frmAbout".
inline constexpr ClientSize kAboutClient = {5040, 2700};
inline constexpr auto kAboutPlaces = std::to_array<ControlPlace>({
    {"Image1", 120, 120, 855, 735},
    {"lblTitle", 1080, 120, 3885, 240},
    {"lblVersion", 1080, 600, 3885, 225},
    {"lblDisclaimer", 255, 1785, 3030, 825},
    {"cmdOK", 3525, 1785, 1260, 345},
    {"cmdSysInfo", 3540, 2235, 1245, 345},
});
// The engraved rule: grey, with white twice as wide just below it.
inline constexpr auto kAboutRule = std::to_array<LinePlace>({
    {"Line1", 1, 90, 1605, 4899, 1605, 1, 0x808080},
    {"Line1", 0, 105, 1620, 4899, 1620, 2, 0xFFFFFF},
});

// The place of the control `name`; a name that is not in `places` does not
// compile.
consteval ControlPlace PlaceOf(std::span<const ControlPlace> places, std::string_view name) {
  for (const ControlPlace& place : places) {
    if (place.name == name) return place;
  }
  throw "no control of that name";
}

}  // namespace quarvel::ui

#endif  // QUARVEL_UI_COMMANDS_CONTROL_PLACES_H_
