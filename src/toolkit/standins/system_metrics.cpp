// The system metrics the game and the toolkit ask for, from the screen the backend knows.
#include "toolkit/standins/system_metrics.h"

int GetSystemMetrics(int index) {
  switch (index) {
    case SM_CXSCREEN:
      return standin::screenWidth();
    case SM_CYSCREEN:
      return standin::screenHeight();
    case SM_CYCAPTION:
      return standin::captionHeight();
    case SM_CYFULLSCREEN: {
      // The client height of a maximised window: the work area less one caption.
      const RECT area = standin::workArea();
      return (area.bottom - area.top) - standin::captionHeight();
    }
    default:
      return 0;
  }
}

BOOL SystemParametersInfoW(UINT action, UINT param, PVOID out, UINT winIni) {
  (void)param;
  (void)winIni;
  if (action != SPI_GETWORKAREA || out == nullptr) return FALSE;
  *static_cast<RECT*>(out) = standin::workArea();
  return TRUE;
}
