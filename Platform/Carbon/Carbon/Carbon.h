// The framework-style name: #include <Carbon/Carbon.h>.
#pragma once

#include "../Carbon.h"
