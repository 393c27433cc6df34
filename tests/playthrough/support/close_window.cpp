/*
 * Opens a separate X session on the given display to close the game's window.
 */
#include "playthrough/support/close_window.h"

#include "playthrough/support/x_session.h"

bool CloseGameWindowOn(const std::string& display) {
  XSession x(display);
  return x.Ok() && x.CloseGameWindow();
}
