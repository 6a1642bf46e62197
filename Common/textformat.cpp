/*
 * Formats texts with the calling thread switched to a C locale created once, restoring the
 * previous locale after each call, and cuts every copy to its buffer.
 */
#include "textformat.h"

#include <clocale>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <locale.h>

namespace {

// Created once; uselocale only switches the calling thread, so a host's own
// locale is left as it was.
locale_t CLocale()
{
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

}  // namespace

void FormatText(char* out, const char* format, ...)
{
    const locale_t previous = uselocale(CLocale());
    va_list args;
    va_start(args, format);
    std::vsnprintf(out, kTextSize, format, args);
    va_end(args);
    uselocale(previous);
}

void FormatLevel(char* out, double v)
{
    // 3.16e-8 is about −150 dB, so smaller, zero or negative levels show that floor instead of an
    // infinite or NaN logarithm.
    if (v > 3.16e-8)
        FormatText(out, "%.2f", 20.0 * std::log10(v));
    else
        CopyText(out, "-150", kTextSize);
}

void CopyText(char* out, const char* text, std::size_t size)
{
    if (size == 0)
        return;
    std::size_t length = std::strlen(text);
    // With size 20, a 25-character text keeps 19 characters and the terminator.
    if (length >= size)
        length = size - 1;
    std::memcpy(out, text, length);
    out[length] = '\0';
}
