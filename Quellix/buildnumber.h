// The build number shown next to the version: the compile date as yymmdd.
#pragma once

#include <cstdint>

// The date of the translation unit that computes it, in the compiler's
// "Mmm dd yyyy" form.
int32_t g_TWGetCurrentBuildNumber();

// yymmdd of a "Mmm dd yyyy" text; an unknown month counts as 0, a text of
// fewer than 11 characters gives 0.
int32_t TWParseBuildNumber(const char* dateText);
