// SPDX-License-Identifier: MIT
// The frame's own texts, as code page 437 bytes.
#pragma once

namespace frame::texts {

// "Nincs XMS Driver a memóriában!" CR LF
inline constexpr char kNoXms[] =
    "Nincs XMS Driver a mem\xA2ri\xA0"
    "ban!\r\n$";

// "Nincs 320 KB szabad XMS memória!" CR LF: the screen store needs one block
// of 320 KB.
inline constexpr char kTooLittleXms[] = "Nincs 320 KB szabad XMS mem\xA2ria!\r\n$";

inline constexpr char kFoundGus[] = "Yeeahh! Tal\xA0ltam egy Gravis UltraSound-ot!";
inline constexpr char kFoundSb[] =
    "Tal\xA0ltam egy Sound Blaster /kompatibilis/ hangk\xA0rty\xA0t!";
inline constexpr char kNoCard[] =
    "Nem tal\xA0ltam hangk\xA0rty\xA0t, \xA3gyhogy ez\xA3ttal nem lesz zene!";
inline constexpr char kMusicQuestion[] = "Akarsz zen\x82t? (I/N) ";

inline constexpr char kChooseCard[] =
    "V\x8FLASZD KI A VGA K\x8FRTY\x8F"
    "D: ";
inline constexpr char kEscToDos[] = "ESC. VISSZA A DOS-BA !";
inline constexpr char kVesaError[] =
    "VESA HIBA! EGY M\x8FSIK VESA DRIVER KELL, VAGY NE V\x8FLASSZ VESA M\xA2"
    "DOT!";

// The detection names, 20 characters each.
inline constexpr char kDetected[] = "DETECTED:           ";
inline constexpr char kTrident[] = "TRiDENT SVGA        ";
inline constexpr char kParadise[] = "PARADiSE SVGA       ";
inline constexpr char kAhead[] = "AHEAD SVGA          ";
inline constexpr char kUnknown[] = "ISMERETLEN SVGA     ";
inline constexpr char kEt3000[] = "TSENG ET-3000 SVGA  ";
inline constexpr char kEt4000[] = "TSENG ET-4000 SVGA  ";
inline constexpr char kRealtek[] = "REALTEK SVGA        ";
inline constexpr char kVesa[] = "VESA COMPATiBLE SVGA";

// The adapter menu: eight lines of 57 characters, three labels each at
// columns 10, 29 and 50 of the screen (0, 19 and 40 of the line).
inline constexpr const char* kMenuLines[8] = {
    "0. WD PARADiSE     8. DiAMOND S.S.24    G. S3 80x/865/911",
    "1. VESA            9. STB               H. CiRRUS LOGiC  ",
    "2. TRiDENT         A. NCR               H. AVGA          ",
    "3. ET-4000 COMP.   B. ET-3000 COMP.     i. MX-68010      ",
    "4. ViDEO 7         C. EVEREX            J. PRiMUS P-2000 ",
    "5. ATi             D. OAK               K. AVANCE AL-2101",
    "6. AHEAD A         E. CHiPS & TECH      L. OLD COMPAQ    ",
    "7. AHEAD B         F. REALTEK           M. MX-86010 v2.0 ",
};

}  // namespace frame::texts
