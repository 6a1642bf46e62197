// The framework-style name: #include <CoreFoundation/CoreFoundation.h>.
#pragma once

#include "../CoreFoundation.h"
