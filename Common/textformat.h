// Texts shown to users. Numbers are formatted in the C locale whatever locale
// the host has set, so "%.2f" always writes a point. Every text is cut to fit
// kTextSize bytes, the smallest field a caller provides for a name, a label or
// a display.
#pragma once

#include <cstddef>

enum : std::size_t { kTextSize = 20 };

// printf into out (kTextSize bytes) in the C locale.
void FormatText(char* out, const char* format, ...) __attribute__((format(printf, 2, 3)));

// A linear level as decibels: "%.2f" of 20·log10(v) when v > 3.16e-8, else "-150".
void FormatLevel(char* out, double v);

// Copies at most size − 1 characters and always terminates.
void CopyText(char* out, const char* text, std::size_t size);
