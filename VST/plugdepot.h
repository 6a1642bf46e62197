// The outside central bundle "AQX.pkd" and what a VST plug-in asks of it.
//
// The bundle lies beside the plug-in's Name.vst folder and exports the
// factory "CreatePlugDepot" (plain name). Each shell asks it for its own
// central object, takes that object's editor and calls ReleaseDepot once
// when it is destroyed; the central object owns the editor until then.
#pragma once

#include "CoreFoundation.h"
#include "audioeffect.h"
#include "editornotify.h"

// The editor a central object hands out: the editor base with the shell's
// notifications.
class CPlugEditor : public AEffEditor, public IEditorNotify {
public:
    explicit CPlugEditor(AudioEffect* effect) : AEffEditor(effect) {}
};

class IPlugDepot {
public:
    // The editor this object owns; may be null.
    virtual CPlugEditor* GetEditor() = 0;
    // The shell is going away: dispose of the editor and of this object.
    virtual void ReleaseDepot() = 0;

protected:
    ~IPlugDepot() {}
};

// "CreatePlugDepot" (the shell, the product name) → a central object or null.
typedef IPlugDepot* (*CreatePlugDepotProc)(AudioEffect* effect, const char* productName);

// The product name given to the factory.
constexpr const char* kPlugDepotProduct = "Tarnwell Quellix";

// Per loaded plug-in image: the opened central bundle and its factory; both
// null when the bundle or the export is missing, and after the image unloads.
extern CFBundleRef rPakDepot;
extern CreatePlugDepotProc fpRoutine;
