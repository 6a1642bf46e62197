// The editor bridge as the AudioSuite process makes it: a new bridge with its
// editor over the process's shell.
#pragma once

class CEffect;
class ICustomUI;
class INoUIProcess;

// Owned by the caller; null without a shell (no effect, no editor).
ICustomUI* CreateCustomUI(INoUIProcess* owner, CEffect* shell);
