#pragma once
// The template of project documents as view factories use it: the frame and view classes of
// its next frame can be swapped in and put back, so one template makes the frames of every
// view kind. After a document's first frame is updated, the frames restored for it come to
// the top of the MDI client in the order they were restored.
// Thread: user-interface thread.
#include <functional>

#include "platform/ui/CDocTemplate.h"

class CBaseDocTemplate : public CMultiDocTemplate
{
public:
    using FrameFactory = std::function<CFrameWnd*()>;
    using ViewFactory = std::function<CView*()>;

    CBaseDocTemplate(UINT nIDResource, std::function<CDocument*()> newDocument, FrameFactory newFrame,
                     ViewFactory newView);

    // Makes the next frames with newFrame and newView; the classes used so far go to the out
    // arguments that are given.
    void ExchangeCreateInfo(FrameFactory newFrame, ViewFactory newView, FrameFactory* pOldFrame, ViewFactory* pOldView);

    void InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, BOOL bMakeVisible = TRUE) override;
};
