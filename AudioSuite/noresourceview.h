// CNoResourceView: the process's plug-in view, a library view built without
// view resources; the CNoUIView inside it shows the editor.
#pragma once

#include "customview.h"

class CNoResourceView : public CCustomView {
public:
    CNoResourceView() {}
    ~CNoResourceView() override {}
};
