/*
 * Funnels the errors into FatalError, which shows the text before ending the process.
 */
#include "rgn/runtime_errors.h"

#include "toolkit/app.h"

void FatalError(const std::string& text) {
  tk::messageBox(text, "PKTN");
  tk::endProcess(1);
}

void OverflowError() {
  FatalError("Overflow");
}
void RangeError() {
  FatalError("Subscript out of range");
}
