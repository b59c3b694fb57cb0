// Registry operations for the backends.
#pragma once

#include "toolkit/form.h"

namespace tk::detail {

// Frees the forms unloaded since the last call; only at the top of the message loop.
void collectGarbage();
// Drops every loaded form without running any handler.
void discardAllForms();
bool isLoaded(const Form& form);

}  // namespace tk::detail
