/*
 * Lays out the version dialog, which the popup menu shows modally; its OK button unloads the form
 * instead of hiding it.
 */
#include "ui/version_dialog.h"

#include "pktn_version.h"
#include "resource_ids.h"

tk::FormRef<FrmVersionForm> frm_Version;

namespace {

// Under X11, FixedDialog makes describeWindow allow only moving and closing, and iconId supplies
// the window's icon.
const tk::FormDesign kDesign{.name = "frm_Version",
                             .caption = "バージョン情報",
                             .border = tk::Border::FixedDialog,
                             .left = 705,
                             .top = 9885,
                             .width = 3945,
                             .height = 1125,
                             .startPosition = tk::StartPosition::CenterScreen,
                             .minButton = false,
                             .maxButton = false,
                             .iconId = IDI_APP};

}  // namespace

// The lines run from left of the form to 10330, far past its width of 3945, so their ends stay out
// of sight. Line1_2 is stacked above Line1_3, which lies 15 twips, one pixel, lower.
FrmVersionForm::FrmVersionForm()
    : tk::Form(kDesign),
      Line1_2{*this, "Line1", 2, -135, 870, 10330, 870, tk::kWhite, 1},
      Line1_3{*this, "Line1", 3, -45, 885, 10330, 885, tk::kWindowText, 2},
      Line1_4{*this, "Line1", 4, -60, 870, 10330, 870, tk::kWhite, 1} {
  Command1.setBounds(3075, 480, 795, 345);
  Command1.caption = "OK";
  Command1.isDefault = true;
  Command1.onClick = [this] { tk::unload(*this); };

  Label3.setBounds(615, 120, 2535, 285);
  Label3.setCaption("ぴこたん");
  Label3.font = {"ＭＳ Ｐ明朝", 9.0f, true, 128};

  Label2_1.setBounds(1320, 525, 1515, 285);
  // The two literals are joined at compile time, so PKTN_VERSION_TEXT has to be a string literal.
  Label2_1.setCaption("Version " PKTN_VERSION_TEXT);
  Label2_1.font = {"Times New Roman", 9.75f, true, 0};

  Label1.setBounds(780, 930, 2775, 225);
  Label1.setCaption("タスクバーの上で遊んでね");

  // 480 twips make 32 pixels each way.
  Image1.setBounds(180, 225, 480, 480);
  Image1.picture = tk::Picture(IDI_APP);
}
