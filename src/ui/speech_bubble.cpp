/*
 * Lays out the bubble's gauge, prompt and text label, and hands mouse presses on the text to
 * Label1_MouseDown.
 */
#include "ui/speech_bubble.h"

#include "game/bubble_mouse.h"
#include "resource_ids.h"

tk::FormRef<FrmMboxForm> FrmMbox;

namespace {

const tk::FormDesign kDesign{
    .name = "FrmMbox", .width = 1770, .height = 735, .font = {"ＭＳ Ｐ明朝", 11.25f, true, 128}};

}  // namespace

FrmMboxForm::FrmMboxForm() : GameWindow(kDesign) {
  // In twips, 15 to the pixel: 58 by 4 pixels at (32, 40).
  Image1.setBounds(480, 600, 870, 60);
  Image1.picture = tk::Picture(IDB_GAUGE);

  // Lies inside Label1's area, so it must stay above Label1 in the stacking order.
  Label2.setBounds(1200, 360, 375, 135);
  Label2.setCaption("Click!");
  Label2.backColour = tk::kWhite;
  Label2.foreColour = tk::kButtonText;
  Label2.font = {"Arial", 6.75f, false, 0};

  Label1.setBounds(120, 120, 1575, 375);
  Label1.setCaption("Label1");
  Label1.backColour = tk::kWhite;
  Label1.foreColour = tk::kButtonText;
  Label1.border = true;
  Label1.alignment = tk::Alignment::Center;
  Label1.font = {"ＭＳ Ｐ明朝", 9.75f, true, 128};
  Label1.onMouseDown = Label1_MouseDown;
}
