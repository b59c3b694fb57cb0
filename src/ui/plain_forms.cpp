/*
 * Defines three windows that differ only in name, size and base class.
 */
#include "ui/plain_forms.h"

tk::FormRef<FrmDispForm> FrmDisp;
tk::FormRef<FrmPowForm> frmPow;
tk::FormRef<FrmComForm> frmCom;

namespace {

// Fields not set here keep FormDesign's defaults.
tk::FormDesign borderless(const char* name, int width, int height) {
  tk::FormDesign d;
  d.name = name;
  d.width = width;
  d.height = height;
  return d;
}

}  // namespace

FrmDispForm::FrmDispForm() : GameWindow(borderless("FrmDisp", 1065, 435)) {}
FrmPowForm::FrmPowForm() : GameWindow(borderless("frmPow", 3030, 675)) {}
// Not a GameWindow, so it lacks that class's shutdown on closing.
FrmComForm::FrmComForm() : tk::Form(borderless("frmCom", 1935, 600)) {}
