// The library's fatal assertion. A broken invariant reports the expression,
// the source file and the line, then aborts. Each deliverable links exactly
// one report: the library's own (assertreport.cpp) or, in the VST files, the
// C library's standard one, which also names the function.
#pragma once

[[noreturn]] void TWAssertFailed(const char* expression, const char* file, unsigned line,
                                 const char* function);

// TW_ASSERT reports the expression as written; TW_ASSERT_TEXT reports a fixed
// text for a condition that checks more than the text says (a lower bound).
#define TW_ASSERT_TEXT(condition, text) \
    ((condition) ? (void)0 : TWAssertFailed(text, __FILE__, __LINE__, __func__))
#define TW_ASSERT(expression) TW_ASSERT_TEXT(expression, #expression)
