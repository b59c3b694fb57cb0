// The errors that end the program: an arithmetic overflow or an index outside a table. Like
// every fatal failure they show a message box with the application's title, then the process
// ends at once.
#pragma once

#include <string>

[[noreturn]] void FatalError(const std::string& text);
[[noreturn]] void OverflowError();
[[noreturn]] void RangeError();
