/*
 * Runs StartProgram before the message loop, whose result becomes the exit code.
 */
#include "toolkit/app.h"
#include "ui/program.h"

int main() {
  StartProgram();
  return tk::runMessageLoop();
}
