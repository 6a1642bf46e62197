// CSweptBiQuadTable: the swept biquad shared by the multi filter and the
// steroid filter.
//
// A low-frequency wave moves the frequency of a biquad section up to three
// octaves either side of f0 (f0·8^w for a wave value w of −1 to 1, times the
// Magnitude). Nothing is computed per sample: CalcLFO and CalcFilter fill a
// table of 16 coefficient sets, one per sixteenth of the wave's cycle, and
// each sample interpolates linearly between two neighbouring entries. The
// Random shape instead glides each channel from one randomly drawn entry to
// the next over one cycle, drawing from the process-wide rand (never seeded
// here).
//
// The sweep position counts table entries. It is moved back by a whole number
// of cycles (kRebaseEntries) before it can lose precision or leave the 32-bit
// range, which changes neither the entry, the fraction nor the glide.
//
// A plain object without a lock: the owning filter fills the table in its
// ActivatePreset and sweeps in its ProcessBlock, both inside its own region.
// Nothing here allocates.
#pragma once

#include <cstdint>
#include <cstdlib>

#include "biquadsection.h"
#include "numguard.h"
#include "source.h"

// Wave shapes, numbered as the LFO parameter maps to them.
enum LFOShape : int32_t {
    kLFOSine = 0,
    kLFOTriangle = 1,
    kLFOSaw = 2,
    kLFOSquare = 3,
    kLFORandom = 4,
};

class CSweptBiQuadTable : public CSource {
public:
    enum : int32_t {
        kEntries = 16,  // one per sixteenth of a cycle
        kEntryMask = kEntries - 1,
        kSweepChannels = 2,
    };
    // 65536 cycles, a multiple of the table length: far below the 2^24 entries
    // where a float stops holding the whole part exactly.
    static constexpr double kRebaseEntries = 1048576.0;

    CSweptBiQuadTable();

    // Choice texts of the Filter value (k = (int)(v·8·0.999): "Low P" …
    // "High Sh") and of the LFO value (k = (int)(v·5·0.999): "Sine" …
    // "Random"); "???" for any other k.
    static const char* FilterChoiceText(float v);
    static const char* LFOChoiceText(float v);

    // m_fRate = 10^(3v) / 50 Hz (0.02 to 20) and m_dStep = m_fRate·16 / sr.
    void SetRate(float v, float sampleRate);

    // Wave values of the LFO shape scaled by Magnitude into every entry's
    // modulation value; sets m_bRandom. The owner then runs CalcFilter.
    void CalcLFO(float lfo, float magnitude);

    // Every entry's frequency, f0·8^w held below sr / 2.01, and coefficients,
    // from the Filter, Frequency, Q and Gain values.
    void CalcFilter(float filter, float frequency, float q, float gain, float sampleRate);

    // Coefficients of one entry for the frequency it holds; its modulation
    // value and frequency stay. Types outside 0 to 6 take the high shelf.
    static void CalcTaps(_FilterTaps* entry, int32_t type, float q, float gainDb, float sampleRate);

    // Position, last step, anchor and countdown 0; each channel glides from
    // entry 0 towards one drawn entry (one rand() per channel, left first).
    void ResetSweep();

    // Advances the sweep by one sample. In random mode, channels below
    // channelLimit draw new targets when a glide ends.
    void Advance(int32_t channelLimit)
    {
        m_dPosition += m_dStep;
        if (m_dPosition >= kRebaseEntries)
            Rebase();
        m_lWhole = TruncClamp(m_dPosition, 0, INT32_MAX);
        if (!m_bRandom) {
            m_fFraction = static_cast<float>(m_dPosition - static_cast<double>(static_cast<float>(m_lWhole)));
            return;
        }
        if (m_lWhole != m_lLastStep) {
            if (--m_lCountdown <= 0) {
                for (int32_t ch = 0; ch < channelLimit; ++ch) {
                    m_lFromEntry[ch] = m_lToEntry[ch];
                    m_lToEntry[ch] = std::rand() % kEntries;
                }
                m_lCountdown = kEntries;
                m_dAnchor = m_dPosition;
            }
            m_lLastStep = m_lWhole;
        }
        m_fFraction = static_cast<float>((m_dPosition - m_dAnchor) * 0.0625);
    }

    // The coefficients of channel ch for the current sample, also kept in
    // m_curTaps[ch]: the copy of one entry where the two neighbours carry the
    // same wave value (flat waves are exact), their interpolation otherwise.
    // Returned by value so that the section reads them from registers rather
    // than back from the store.
    _FilterTaps TakeTaps(int32_t ch)
    {
        const _FilterTaps* a;
        const _FilterTaps* b;
        if (m_bRandom) {
            a = &m_taps[m_lFromEntry[ch]];
            b = &m_taps[m_lToEntry[ch]];
        } else {
            const int32_t e = (ch * m_lPhaseSteps + m_lWhole) & kEntryMask;
            a = &m_taps[e];
            b = &m_taps[(e + 1) & kEntryMask];
        }
        _FilterTaps cur;
        if (a->fModulation == b->fModulation) {
            cur = *a;
        } else {
            const float t = m_fFraction;
            cur.fModulation = m_curTaps[ch].fModulation;
            cur.fFrequency = m_curTaps[ch].fFrequency;
            cur.b0 = a->b0 + (b->b0 - a->b0) * t;
            cur.b1 = a->b1 + (b->b1 - a->b1) * t;
            cur.b2 = a->b2 + (b->b2 - a->b2) * t;
            cur.a1 = a->a1 + (b->a1 - a->a1) * t;
            cur.a2 = a->a2 + (b->a2 - a->a2) * t;
        }
        m_curTaps[ch] = cur;
        return cur;
    }

    _FilterTaps m_taps[kEntries];            // entry e: the point e/16 of the cycle
    _FilterTaps m_curTaps[kSweepChannels];   // in use for the current sample
    float m_fRate;                           // sweep rate, Hz
    double m_dStep;                          // entries per sample
    double m_dPosition;                      // entries since the reset, less whole rebases
    int32_t m_lLastStep;                     // whole position at the previous sample (random)
    int32_t m_lPhaseSteps;                   // entries channel ch reads ahead: ch × this
    bool m_bRandom;                          // the shape is Random
    int32_t m_lFromEntry[kSweepChannels];    // random: glide start
    int32_t m_lToEntry[kSweepChannels];      // random: glide target
    int32_t m_lCountdown;                    // random: whole-step changes to the next retarget
    double m_dAnchor;                        // random: position at the last retarget

private:
    void Rebase();

    int32_t m_lWhole;    // whole position of the current sample
    float m_fFraction;   // interpolation fraction of the current sample
};
