// SuitePlugin without an editor: no bridge is made, so the process gives the
// library no plug-in view and the host shows its own controls. The editor's
// build replaces this file.
#include "editorbridge.h"

ICustomUI* CreateCustomUI(INoUIProcess*, CEffect*)
{
    return nullptr;
}
