/*
 * Moves the frame and view makers in and out of the template, and adds one step after the base
 * class's initial update of a frame.
 */
#include "uikit/ui/BaseDocTemplate.h"

#include <utility>

#include "editing/BaseDocument.h"
#include "platform/ui/CDocument.h"
#include "platform/ui/CMDIFrameWnd.h"
#include "platform/ui/CWinThread.h"
#include "uikit/ui/ViewState.h"

CBaseDocTemplate::CBaseDocTemplate(UINT nIDResource, std::function<CDocument*()> newDocument, FrameFactory newFrame,
                                   ViewFactory newView)
    : CMultiDocTemplate(nIDResource, std::move(newDocument), std::move(newFrame), std::move(newView))
{
}

void CBaseDocTemplate::ExchangeCreateInfo(FrameFactory newFrame, ViewFactory newView, FrameFactory* pOldFrame,
                                          ViewFactory* pOldView)
{
    // The old functions move out before the new ones replace them; a caller that passes null here
    // loses the old one and cannot put it back.
    if (pOldFrame)
        *pOldFrame = std::move(m_newFrame);
    if (pOldView)
        *pOldView = std::move(m_newView);
    m_newFrame = std::move(newFrame);
    m_newView = std::move(newView);
}

void CBaseDocTemplate::InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, BOOL bMakeVisible)
{
    CMultiDocTemplate::InitialUpdateFrame(pFrame, pDoc, bMakeVisible);
    // Other document types, or a main window that is no MDI frame, get the base update alone.
    auto* pBaseDoc = dynamic_cast<CBaseDocument*>(pDoc);
    auto* pMain = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd());
    if (pBaseDoc && pMain)
        BringRestoredToFront(pBaseDoc, pMain);
}
