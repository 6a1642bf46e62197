/*
 * Implements the two host controls. The base constructor copies the name into its fixed buffer and
 * zeroes the control value. Each derived constructor then sets its default through its own
 * override, since a virtual call made in a constructor reaches the class being built. The on/off
 * control keeps only the 32-bit value. The linear control keeps a clamped double beside it and
 * converts between the two with DigiValueToControlValue and DigiControlValueToValue.
 */
#include "plugincontrol.h"

#include <locale.h>

#include <cmath>
#include <cstdio>

#include "digiplugin.h"

namespace {

// At most size − 1 characters and a NUL; a null text gives an empty one.
void CopyText(char* out, size_t size, const char* text)
{
    // A 40-character name given to a 32-byte buffer keeps its first 31 characters.
    std::snprintf(out, size, "%s", text != nullptr ? text : "");
}

// "%.2f" with a point whatever locale the host has set; uselocale switches
// the calling thread only.
void FormatNumber(char* out, size_t size, double number)
{
    // Made once, on the first call; a function-local static is initialised only once even when
    // several threads arrive together.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    const locale_t previous = uselocale(cLocale);
    std::snprintf(out, size, "%.2f", number);
    uselocale(previous);
}

}  // namespace

CPluginControl::CPluginControl(int32_t id, const char* name, bool automatable)
    : m_lValue(0), m_lID(id), m_bAutomatable(automatable)
{
    CopyText(m_szName, sizeof m_szName, name);
}

CPluginControl_OnOff::CPluginControl_OnOff(int32_t id, const char* name, bool defaultOn, bool automatable,
                                           const char* onText, const char* offText)
    : CPluginControl(id, name, automatable), m_bDefault(defaultOn)
{
    CopyText(m_szOn, sizeof m_szOn, onText != nullptr ? onText : "on");
    CopyText(m_szOff, sizeof m_szOff, offText != nullptr ? offText : "off");
    m_lValue.store(GetDefaultValue(), std::memory_order_relaxed);
}

void CPluginControl_OnOff::SetValue(int32_t value)
{
    // Any positive value counts as on: 7 gives 1, while 0 and -3 give 0.
    m_lValue.store(value > 0 ? 1 : 0, std::memory_order_relaxed);
}

void CPluginControl_OnOff::SetNumber(double number)
{
    if (std::isnan(number))
        return;
    // 0.5 and above count as on, so 0.49 gives 0 and 0.5 gives 1.
    SetValue(number >= 0.5 ? 1 : 0);
}

void CPluginControl_OnOff::GetValueText(char* text, size_t size) const
{
    CopyText(text, size, GetValue() != 0 ? m_szOn : m_szOff);
}

CPluginControl_LinearGain::CPluginControl_LinearGain(int32_t id, const char* name, double minimum, double maximum,
                                                     double step, double defaultValue, bool automatable)
    : CPluginControl(id, name, automatable),
      m_dMinimum(minimum),
      m_dMaximum(maximum),
      m_dStep(step),
      m_dDefault(0.0),
      m_dValue(0.0)
{
    // Held reads m_dMinimum and m_dMaximum, which the initialiser list has already set; with a
    // range of -12 to 6, a default of 10 becomes 6.
    m_dDefault = std::isnan(defaultValue) ? minimum : Held(defaultValue);
    SetNumber(m_dDefault);
}

double CPluginControl_LinearGain::Held(double number) const
{
    return number < m_dMinimum ? m_dMinimum : number > m_dMaximum ? m_dMaximum : number;
}

// The continuous value changes only when the control value does: a value
// from a chunk or a default survives a host setting the value it gives.
void CPluginControl_LinearGain::SetValue(int32_t value)
{
    if (value != GetValue())
        m_dValue.store(DigiControlValueToValue(value, m_dMinimum, m_dMaximum), std::memory_order_relaxed);
    m_lValue.store(value, std::memory_order_relaxed);
}

int32_t CPluginControl_LinearGain::GetDefaultValue() const
{
    return DigiValueToControlValue(m_dDefault, m_dMinimum, m_dMaximum);
}

void CPluginControl_LinearGain::SetNumber(double number)
{
    if (std::isnan(number))
        return;
    const double held = Held(number);
    m_dValue.store(held, std::memory_order_relaxed);
    // The control value is derived from the clamped number, so a later SetValue with that same
    // control value keeps this double exactly.
    m_lValue.store(DigiValueToControlValue(held, m_dMinimum, m_dMaximum), std::memory_order_relaxed);
}

void CPluginControl_LinearGain::GetValueText(char* text, size_t size) const
{
    FormatNumber(text, size, GetNumber());
}
