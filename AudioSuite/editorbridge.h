// What the editor bridge gives the AudioSuite process and group: the bridge
// to a new editor over a process's shell, and the factory of the views
// registered as "NoUIView".
#pragma once

class CCustomView;
class CEffect;
class ICustomUI;
class INoUIProcess;

// A new bridge with its editor, owned by the caller; null when this build
// has no editor.
ICustomUI* CreateCustomUI(INoUIProcess* owner, CEffect* shell);

// A new CNoUIView, owned by the library; null when this build has no editor.
CCustomView* NewNoUIView();
