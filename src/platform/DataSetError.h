#pragma once
// Kept only for branches in flight that still include the old name; goes once they
// have landed. The failures live in platform/Error.h.
#include "platform/Error.h"
