// The identifiers of the windows' controls and menu items, named as the
// controls are named in both windows.
#ifndef QUARVEL_UI_WIN32_CONTROL_IDS_H_
#define QUARVEL_UI_WIN32_CONTROL_IDS_H_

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

}  // namespace quarvel::ui::win32

#endif  // QUARVEL_UI_WIN32_CONTROL_IDS_H_
