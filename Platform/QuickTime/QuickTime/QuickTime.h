// The framework-style name: #include <QuickTime/QuickTime.h>.
#pragma once

#include "../QuickTime.h"
