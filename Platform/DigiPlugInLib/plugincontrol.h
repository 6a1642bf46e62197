// Host controls of a process: the on/off control (discrete, 0 or 1) and the
// linear control of a continuous range. The library numbers a process's
// controls from 1; the process owns them.
//
// Every control has a 32-bit control value, the host's view of it. A
// continuous control also keeps its value in double, and keeps that value as
// long as the control value it gives is the one set: a value read from a
// session chunk, or a default made of a widened float, is written back to the
// next chunk unchanged. The map between the two is DigiValueToControlValue
// and its inverse (digiplugin.h).
//
// Threads: values are atomic, so the processing thread may read the master
// bypass while the user-interface thread sets controls.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

class CPluginControl {
public:
    virtual ~CPluginControl() {}

    CPluginControl(const CPluginControl&) = delete;
    CPluginControl& operator=(const CPluginControl&) = delete;

    int32_t GetID() const { return m_lID; }
    const char* GetName() const { return m_szName; }
    bool IsAutomatable() const { return m_bAutomatable; }
    virtual bool IsContinuous() const = 0;

    int32_t GetValue() const { return m_lValue.load(std::memory_order_relaxed); }
    // Held to the control's range.
    virtual void SetValue(int32_t value) = 0;
    virtual int32_t GetDefaultValue() const = 0;

    // The value as a number: the continuous value, or the discrete value.
    virtual double GetNumber() const = 0;
    // Sets the value from a number (a session chunk), held to the range
    // first; a value that is not a number leaves the control as it is.
    virtual void SetNumber(double number) = 0;

    virtual double Minimum() const = 0;
    virtual double Maximum() const = 0;
    virtual double Step() const = 0;
    virtual double DefaultNumber() const = 0;
    virtual const char* Unit() const = 0;
    // The library's display of the current value, in the C locale.
    virtual void GetValueText(char* text, size_t size) const = 0;

protected:
    CPluginControl(int32_t id, const char* name, bool automatable);

    std::atomic<int32_t> m_lValue;

private:
    int32_t m_lID;
    char m_szName[32];
    bool m_bAutomatable;
};

// Off (0) or on (1). Without texts of its own it shows "off" and "on".
class CPluginControl_OnOff : public CPluginControl {
public:
    CPluginControl_OnOff(int32_t id, const char* name, bool defaultOn, bool automatable,
                         const char* onText = nullptr, const char* offText = nullptr);

    bool IsContinuous() const override { return false; }
    void SetValue(int32_t value) override;
    int32_t GetDefaultValue() const override { return m_bDefault ? 1 : 0; }
    double GetNumber() const override { return GetValue(); }
    void SetNumber(double number) override;
    double Minimum() const override { return 0.0; }
    double Maximum() const override { return 1.0; }
    double Step() const override { return 1.0; }
    double DefaultNumber() const override { return GetDefaultValue(); }
    const char* Unit() const override { return ""; }
    void GetValueText(char* text, size_t size) const override;

private:
    bool m_bDefault;
    char m_szOn[16];
    char m_szOff[16];
};

// A continuous range from minimum to maximum, shown in dB. The step is for a
// host's stepping only: values are never quantised to it.
class CPluginControl_LinearGain : public CPluginControl {
public:
    CPluginControl_LinearGain(int32_t id, const char* name, double minimum, double maximum, double step,
                              double defaultValue, bool automatable);

    bool IsContinuous() const override { return true; }
    void SetValue(int32_t value) override;
    int32_t GetDefaultValue() const override;
    double GetNumber() const override { return m_dValue.load(std::memory_order_relaxed); }
    void SetNumber(double number) override;
    double Minimum() const override { return m_dMinimum; }
    double Maximum() const override { return m_dMaximum; }
    double Step() const override { return m_dStep; }
    double DefaultNumber() const override { return m_dDefault; }
    const char* Unit() const override { return "dB"; }
    void GetValueText(char* text, size_t size) const override;

private:
    double Held(double number) const;

    double m_dMinimum;
    double m_dMaximum;
    double m_dStep;
    double m_dDefault;
    std::atomic<double> m_dValue;
};
