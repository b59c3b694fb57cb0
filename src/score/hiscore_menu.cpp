// Module1: the high-score submenu, refreshed from the file each time it opens.
#include "score/high_scores.h"
#include "score/hiscore_caption.h"
#include "toolkit/app.h"
#include "ui/menu_window.h"

void ShowHiScoreMenu() {
  const DateTimeSeparators separators{tk::dateSeparator(), tk::timeSeparator()};
  for (int n = 1; n <= 5; ++n)
    frmMenu->mhiscore[static_cast<std::size_t>(n - 1)].setCaption(
        HiScoreCaption(n, GetHiScore(n), separators));
}
