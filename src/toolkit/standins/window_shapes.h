// What the region calls that involve a window or a device context ask of the backend's windows.
// The backend implements these; the calls themselves (SetWindowRgn, GetWindowRgn, SelectClipRgn)
// are shared, so that a region is handed over and held by the same rules everywhere.
#pragma once

#include <optional>

#include "toolkit/standins/rect_set.h"
#include "winapi.h"

namespace standin {

// The slot in which a live window holds its region, or null for a handle of no live window.
HRGN* heldRegion(HWND window);
// The window's region has changed (null: the whole window): what it shows follows.
void regionChanged(HWND window);
// The clip of a live window's device context (none: no clip), or null for an unknown context.
std::optional<RectSet>* clipOf(HDC dc);

// While on, SetWindowRgn refuses every region (returns 0) and the caller keeps it.
void refuseWindowRegions(bool refuse);

}  // namespace standin
