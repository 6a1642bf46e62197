// CDAEError: the library's exception. Thrown by the library's own set-up
// steps and by program code that wants a status of its choice reported; the
// entries turn it into its code (NewMachOPlugIn as a 16-bit signed value),
// every other exception into kDigiErrUnexpected. No exception leaves an
// entry.
#pragma once

#include <cstdint>

#include "digiplugin.h"

class CDAEError {
public:
    explicit CDAEError(int32_t code) : m_lCode(code) {}
    int32_t Code() const { return m_lCode; }

private:
    int32_t m_lCode;
};
