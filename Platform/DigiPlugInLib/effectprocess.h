// CEffectProcess: one instance of an effect type that the host opened. A
// program's process class derives from it virtually and is made by the
// type's factory; the library then sets it up (SetUpProcess: channels, rate,
// and the program's BuildHostControls hook) and owns it until the host
// deletes it or the plug-in closes. Probes a program makes for itself are
// never set up.
//
// The library keeps the host controls (numbered from 1, owned here), tells
// the host of value changes and of the first touch and last release of a
// user's change, keeps the plug-in view, reads and writes the settings chunk
// 'elck' (controlchunk.h), and switches to the plug-in's resource file.
//
// Threads: the host calls everything on its user-interface thread except
// rendering (CEffectProcessAS). Control values and the sample rate are
// atomic, so rendering may read the bypass and the rate meanwhile; nothing
// here locks.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "digiplugin.h"
#include "quickdraw.h"

class CCustomView;
class CEffectProcessAS;
class CEffectType;
class CPluginControl;

class CEffectProcess {
public:
    CEffectProcess();
    // Deletes the controls and the plug-in view.
    virtual ~CEffectProcess();

    CEffectProcess(const CEffectProcess&) = delete;
    CEffectProcess& operator=(const CEffectProcess&) = delete;

    // The library's set-up after the factory: records the type, the channel
    // count and the rate, then runs BuildHostControls.
    void SetUpProcess(const CEffectType* type, int32_t channels, int32_t sampleRate);
    // The program's hook to add its controls; empty here.
    virtual void BuildHostControls();
    // This process as one that renders audio, or null.
    virtual CEffectProcessAS* GetAudioSuiteProcess() { return nullptr; }

    const CEffectType* GetType() const { return m_pType; }
    int32_t GetNumChannels() const { return m_lChannels; }
    int32_t GetSampleRate() const { return m_lSampleRate.load(std::memory_order_relaxed); }
    void SetSampleRate(int32_t hertz) { m_lSampleRate.store(hertz, std::memory_order_relaxed); }

    // Controls. AddControl takes ownership and returns the control's index.
    int32_t AddControl(CPluginControl* control);
    void DefineMasterBypassControlIndex(int32_t index) { m_lBypassIndex = index; }
    int32_t GetMasterBypassControlIndex() const { return m_lBypassIndex; }
    int32_t GetNumControls() const { return static_cast<int32_t>(m_Controls.size()); }
    // Null for an index that names no control.
    CPluginControl* GetControl(int32_t index) const;
    bool IsBypassed() const;

    // Stores the value (held to the control's range), reports it to the host
    // and refreshes the views through UpdateControlView.
    virtual int32_t SetControlValue(int32_t index, int32_t value);
    virtual int32_t GetControlValue(int32_t index, int32_t* value);
    virtual int32_t GetControlDefaultValue(int32_t index, int32_t* value);
    // A user's change of one control, counted per control; the host hears of
    // the first touch and the last release. A release without a touch is
    // ignored.
    int32_t TouchControl(int32_t index);
    int32_t ReleaseControl(int32_t index);

    // Views. The plug-in view is made on first need, when a window is
    // attached, through CreatePlugInView.
    virtual void SetViewPort(GrafPtr port);
    virtual void GetViewRect(Rect* viewRect);
    virtual void Idle();
    // Whether the library should draw a frame around the view: no.
    virtual int32_t GetViewStyle() { return 0; }
    virtual int32_t UpdateControlView(int32_t index, int32_t value);
    // The plug-in view, owned by the library; null gives no view. The
    // default asks the older entry, CreateCustomPlugInView, which makes none.
    virtual CCustomView* CreatePlugInView();
    virtual CCustomView* CreateCustomPlugInView();
    virtual int32_t HighlightControl(int32_t index, bool highlight, int16_t colour);
    virtual int32_t ControlAtPoint(Point where, int32_t* index);
    CCustomView* GetPlugInView() const { return m_pView; }
    GrafPtr GetViewPort() const { return m_pPort; }
    void DrawView(Rect* area);
    void ClickView(Point where);
    // The library's idle entry: reaches Idle.
    void DoIdle();

    // Makes the plug-in's resource file current and returns the one that
    // was; calls nest.
    int16_t UseResourceFile();
    void RestoreResourceFile(int16_t previous);

    // The settings chunk. Of another id: kDigiErrUnknownChunk. GetChunk
    // writes nothing into a buffer smaller than the chunk
    // (kDigiErrBufferTooSmall). SetChunk sets every control whose key it
    // reads through SetControlValue; see ReadControlChunk for its status.
    int32_t GetChunkSize(int32_t chunkID, int32_t* size);
    int32_t GetChunk(int32_t chunkID, void* buffer, int32_t size);
    int32_t SetChunk(int32_t chunkID, const void* data, int32_t size);

    void SetReporter(const DigiReporter* reporter);

private:
    class CChunkReader;

    void Report(int32_t what, int32_t index, int32_t value);

    const CEffectType* m_pType;
    int32_t m_lChannels;
    std::atomic<int32_t> m_lSampleRate;
    std::vector<CPluginControl*> m_Controls;
    std::vector<int32_t> m_Touches;
    int32_t m_lBypassIndex;
    CCustomView* m_pView;
    GrafPtr m_pPort;
    DigiReporter m_Reporter;
};
