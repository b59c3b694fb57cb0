// Unloading every window but one: the heart of the shutdown.
#pragma once

#include <string>

// mod_RGN_UserFunction
void UnloadOtherForms(const std::string& keep);
// The orderly end: every window but keep unloaded, then the process ends at once.
[[noreturn]] void ShutDown(const std::string& keep);
// mod_RGN_Proc: unloads each loaded window whose name differs from keep (exactly, with case),
// once each. It does not end the process.
void RGN_UnloadForms(const std::string& keep);
