// The handful of Windows calls the game makes by their own names, as the backends without
// Windows provide them. Only what the game and the toolkit use is here, with the behaviour they
// rely on; the implementations shared by both live beside this folder, the window system's in
// each backend.
#pragma once

#include <cstdint>

using BOOL = int;
using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using LONG = std::int32_t;
using UINT = unsigned int;
using INT = int;
using FLOAT = float;
using LPCSTR = const char*;
using LPSTR = char*;
using PVOID = void*;
using COLORREF = DWORD;

struct HWND__;
struct HDC__;
struct HRGN__;
using HWND = HWND__*;
using HDC = HDC__*;
using HRGN = HRGN__*;
using HGDIOBJ = void*;

#ifndef TRUE
#define TRUE 1
#define FALSE 0
#endif
#ifndef WINAPI
#define WINAPI
#endif

struct RECT {
  LONG left;
  LONG top;
  LONG right;
  LONG bottom;
};
using LPRECT = RECT*;

struct POINT {
  LONG x;
  LONG y;
};

struct RGNDATAHEADER {
  DWORD dwSize;
  DWORD iType;
  DWORD nCount;
  DWORD nRgnSize;
  RECT rcBound;
};

struct RGNDATA {
  RGNDATAHEADER rdh;
  char Buffer[1];
};

struct XFORM {
  FLOAT eM11;
  FLOAT eM12;
  FLOAT eM21;
  FLOAT eM22;
  FLOAT eDx;
  FLOAT eDy;
};

inline constexpr int SM_CXSCREEN = 0;
inline constexpr int SM_CYSCREEN = 1;
inline constexpr int SM_CYCAPTION = 4;
inline constexpr int SM_CYFULLSCREEN = 17;

inline constexpr UINT SPI_GETWORKAREA = 0x0030;

inline constexpr DWORD RDH_RECTANGLES = 1;
inline constexpr int RGN_AND = 1;
inline constexpr int RGN_OR = 2;
inline constexpr int ERROR = 0;
inline constexpr int NULLREGION = 1;
inline constexpr int SIMPLEREGION = 2;
inline constexpr int COMPLEXREGION = 3;

inline constexpr DWORD SRCCOPY = 0x00CC0020;

// user32
int GetSystemMetrics(int index);
BOOL SystemParametersInfoW(UINT action, UINT param, PVOID out, UINT winIni);
int GetWindowRgn(HWND window, HRGN into);
int SetWindowRgn(HWND window, HRGN region, BOOL redraw);

// gdi32
HRGN ExtCreateRegion(const XFORM* transform, DWORD byteCount, const RGNDATA* data);
int OffsetRgn(HRGN region, int dx, int dy);
int CombineRgn(HRGN destination, HRGN source1, HRGN source2, int mode);
HRGN CreateRectRgn(int left, int top, int right, int bottom);
int SelectClipRgn(HDC dc, HRGN region);
BOOL DeleteObject(HGDIOBJ object);

// kernel32
DWORD GetPrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer,
                               DWORD size, LPCSTR path);
BOOL WritePrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR path);
void Sleep(DWORD milliseconds);
