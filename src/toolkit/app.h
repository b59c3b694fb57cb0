// Process-wide services of the forms toolkit: the screen, the message loop, message boxes,
// ending the process, the executable's place, random numbers and the local date and time.
#pragma once

#include <functional>
#include <string>

namespace tk {

// Twips per pixel of the primary screen: 1440 / logical dots per inch.
float twipsPerPixelX();
float twipsPerPixelY();

// The screen, a monitor or the work area changed: `handler` runs from the message loop (or a
// DoEvents) once the desktop has said so, when the twips-per-pixel factors and the work area
// already answer for the new screen.
void onScreenChange(std::function<void()> handler);

// Handles the window messages that are waiting, then returns.
void doEvents();
// Runs the message loop until the process ends.
int runMessageLoop();

// A modal message box with an OK button only.
void messageBox(const std::string& text, const std::string& caption);

// Ends the process at once: no further handler runs and no window is created again.
[[noreturn]] void endProcess(int exitCode = 0);

// The directory that holds the executable, without a trailing backslash except for a drive
// root ("D:\"), and the executable's file name without its extension.
std::string appPath();
std::string exeTitle();

// Random numbers: randomize() seeds from the clock; rnd() is uniform in [0, 1).
void randomize();
float rnd();

struct DateTime {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  bool operator==(const DateTime&) const = default;
};
DateTime now();
// The user's date and time separators ("/" and ":" where the platform has no such settings).
std::string dateSeparator();
std::string timeSeparator();

// Texts are UTF-8 inside the program; the profile calls take the Windows ANSI code page.
std::string toAnsi(const std::string& utf8);
std::string fromAnsi(const std::string& ansi);

// GetPrivateProfileStringA with a null default, and WritePrivateProfileStringA, on a file named
// by a UTF-8 path; section, key, value and buffer are in the ANSI code page. A path the code
// page cannot spell still reaches its file, and the file gets the same bytes.
void readProfileString(const std::string& section, const std::string& key, char* buffer,
                       unsigned size, const std::string& path);
void writeProfileString(const std::string& section, const std::string& key,
                        const std::string& value, const std::string& path);

}  // namespace tk
