/*
 * Turns the player's closing of a game window into a full shutdown.
 */
#include "ui/game_window.h"

#include "ui/unload_forms.h"

inline constexpr int kClosedByUser = 0;

void GameWindow::Form_QueryUnload(int& cancel, int unloadMode) {
  (void)cancel;
  if (unloadMode == kClosedByUser) ShutDown("frmMenu");
}
