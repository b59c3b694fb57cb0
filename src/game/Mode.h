// The game's state: one of "wait0", "wait1", "waits", "wait", "kumi", "play", "stop", "miss",
// "walk", "end", "allend". Any other value makes every tick do nothing.
#pragma once

#include <string>

extern std::string Mode;
