/*
 * Replaces Xlib's fatal default error handler with one that counts errors and keeps the latest.
 */
#include "toolkit/x11/errors.h"

namespace tk::x11 {

namespace {

RecordedErrors recorded;

int record(Display*, XErrorEvent* error) {
  ++recorded.count;
  recorded.last = *error;
  return 0;
}

}  // namespace

void recordErrors() {
  XSetErrorHandler(record);
}

const RecordedErrors& recordedErrors() {
  return recorded;
}

}  // namespace tk::x11
