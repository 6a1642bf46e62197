// A central bundle for the tests: "CreatePlugDepot" hands each shell a
// central object whose editor logs what the shell tells it. Built twice: as
// AQX.pkd with the factory, and with DEPOT_NO_FACTORY as one without it.
//
// Test hooks (plain exports): DepotLog () → the log, one line per event;
// DepotClearLog (); DepotTurnKnob (record, index, value) turns a knob in the
// editor of that instance: begin edit, set automated, end edit.
#include <cstdio>
#include <mutex>
#include <set>
#include <string>

#include "audioeffectx.h"
#include "plugdepot.h"

#define DEPOT_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

std::mutex g_Lock;
std::string g_Log;
std::set<class CLogEditor*> g_Editors;

void Log(const std::string& line)
{
    std::lock_guard<std::mutex> guard(g_Lock);
    g_Log += line + "\n";
}

class CLogEditor : public CPlugEditor {
public:
    explicit CLogEditor(AudioEffect* effect) : CPlugEditor(effect)
    {
        // The central component decides whether the record announces it.
        effect->getAeffect()->flags |= kEffFlagsHasEditor;
        std::lock_guard<std::mutex> guard(g_Lock);
        g_Editors.insert(this);
    }
    ~CLogEditor() override
    {
        std::lock_guard<std::mutex> guard(g_Lock);
        g_Editors.erase(this);
    }

    void ParameterChanged(int32_t index, float value) override
    {
        char line[64];
        std::snprintf(line, sizeof(line), "ParameterChanged %d %.3f", index, value);
        Log(line);
    }
    void ProgramChanged() override { Log("ProgramChanged"); }

    bool getRect(ERect** rect) override
    {
        *rect = &m_Rect;
        return true;
    }
    bool open(void* window) override
    {
        AEffEditor::open(window);
        Log("open");
        return true;
    }
    void close() override
    {
        AEffEditor::close();
        Log("close");
    }

    // A knob drag as the editor's frame brackets it.
    void TurnKnob(int32_t index, float value)
    {
        AudioEffectX* shell = static_cast<AudioEffectX*>(effect);
        shell->beginEdit(index);
        shell->setParameterAutomated(index, value);
        shell->endEdit(index);
    }

    AudioEffect* Effect() { return effect; }

private:
    ERect m_Rect = {0, 0, 130, 400};
};

class CLogDepot final : public IPlugDepot {
public:
    explicit CLogDepot(AudioEffect* effect) : m_Editor(effect) {}
    CPlugEditor* GetEditor() override { return &m_Editor; }
    void ReleaseDepot() override
    {
        Log("ReleaseDepot");
        delete this;
    }

private:
    ~CLogDepot() = default;
    CLogEditor m_Editor;
};

}  // namespace

#ifndef DEPOT_NO_FACTORY
DEPOT_EXPORT IPlugDepot* CreatePlugDepot(AudioEffect* effect, const char* productName)
{
    Log(std::string("CreatePlugDepot ") + productName);
    return new CLogDepot(effect);
}
#endif

DEPOT_EXPORT const char* DepotLog()
{
    static std::string copy;
    std::lock_guard<std::mutex> guard(g_Lock);
    copy = g_Log;
    return copy.c_str();
}

DEPOT_EXPORT void DepotClearLog()
{
    std::lock_guard<std::mutex> guard(g_Lock);
    g_Log.clear();
}

DEPOT_EXPORT bool DepotTurnKnob(AEffect* record, int32_t index, float value)
{
    CLogEditor* target = nullptr;
    {
        std::lock_guard<std::mutex> guard(g_Lock);
        for (CLogEditor* editor : g_Editors)
            if (editor->Effect()->getAeffect() == record)
                target = editor;
    }
    if (target == nullptr)
        return false;
    target->TurnKnob(index, value);
    return true;
}
