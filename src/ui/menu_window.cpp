/*
 * Builds the popup menu and wires its entries. The exit entry merely unloads this form, and the
 * unload query then runs the shutdown, so both share one path.
 */
#include "ui/menu_window.h"

#include "score/high_scores.h"
#include "ui/unload_forms.h"
#include "ui/version_dialog.h"

tk::FormRef<FrmMenuForm> frmMenu;

namespace {

const tk::FormDesign kDesign{.name = "frmMenu",
                             .border = tk::Border::Sizable,
                             .left = 5490,
                             .top = 9570,
                             .width = 1725,
                             .height = 75,
                             .taskbarButton = true,
                             .startPosition = tk::StartPosition::Manual};

}  // namespace

FrmMenuForm::FrmMenuForm() : tk::Form(kDesign) {
  mpop.add(mh);
  // The five score entries hang under mh, not directly in mpop.
  for (tk::MenuItem& item : mhiscore) mh.add(item);
  mpop.add(sep003);
  mpop.add(mver);
  mpop.add(sep00);
  mpop.add(mend);

  mh.onClick = ShowHiScoreMenu;
  mver.onClick = [] { frm_Version->showModal(); };
  mend.onClick = [this] { tk::unload(*this); };
}

// Every unloading of frmMenu, whatever its cause, is the end of the program.
void FrmMenuForm::Form_QueryUnload(int& cancel, int unloadMode) {
  (void)cancel;
  (void)unloadMode;
  // Passing its own name keeps this form, already being unloaded, from being unloaded again.
  // ShutDown does not return.
  ShutDown(name());
}
