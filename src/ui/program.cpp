#include "ui/program.h"

#include "game/FrmBase.h"

void StartProgram() {
  FrmBase.get();
}
