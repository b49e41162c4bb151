#pragma once

// The design-system suites wait with the shared helper by its short name.
#include "Support/Eventually.h"

using testsupport::eventually;
