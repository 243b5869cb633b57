#pragma once
// A view that draws nothing, for the tests of frames and documents that only need one to be there.
#include "platform/ui/CView.h"

class CPlainView : public CView
{
protected:
    void OnDraw(CDC*) override {}
};
