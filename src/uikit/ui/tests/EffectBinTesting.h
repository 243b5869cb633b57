#pragma once
// Test support for the effects bins of the track view's and the console's strips: a MIDI effect
// that does nothing with events, the state of a chain's effect as its saved bytes, the record of
// a test effect, and a drop delivered to a bin's window the way a desktop drag delivers it.
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QWidget>

#include <string>

#include "engine/PlxMidiEffect.h"
#include "platform/audioengine/AudFx.h"
#include "platform/base/Persist.h"
#include "platform/base/Stream.h"
#include "platform/ui/OleData.h"
#include "plugins/FxDragBlock.h"

// A MIDI effect (TBase answers IPlxEventFilter) that takes every call and changes nothing.
template <class TBase>
class CQuietMidiEffect : public TBase
{
public:
    HRESULT Connect(IUnknown*) override { return S_OK; }
    HRESULT Disconnect() override { return S_OK; }
    HRESULT OnStart(LONG, IPlxEventQueue*) override { return S_OK; }
    HRESULT OnLoop(LONG, LONG, IPlxEventQueue*) override { return S_OK; }
    HRESULT OnStop(LONG, IPlxEventQueue*) override { return S_OK; }
    HRESULT OnEvents(LONG, LONG, IPlxEventQueue*, IPlxEventQueue*) override { return S_OK; }
    HRESULT OnInput(IPlxDataQueue*, IPlxDataQueue*) override { return S_OK; }
};

// The state of effect nIndex of pChain: what it saves.
inline std::string StateOf(IFxChain* pChain, int nIndex)
{
    IUnknown* pEffect = nullptr;
    if (!pChain->GetUnknown(nIndex, &pEffect))
        return "<none>";
    IPersistStream* pPersist = nullptr;
    pEffect->QueryInterface(IID_IPersistStream, reinterpret_cast<void**>(&pPersist));
    pEffect->Release();
    IStream* pStream = nullptr;
    CreateStreamOnMemory(nullptr, 0, &pStream);
    pPersist->Save(pStream, FALSE);
    pPersist->Release();
    const LARGE_INTEGER start{};
    pStream->Seek(start, STREAM_SEEK_SET, nullptr);
    std::string state;
    char ch = 0;
    ULONG cbRead = 0;
    while (SUCCEEDED(pStream->Read(&ch, 1, &cbRead)) && cbRead == 1)
        state += ch;
    pStream->Release();
    return state;
}

// Loads state into effect nIndex of pChain.
inline void SetStateOf(IFxChain* pChain, int nIndex, const std::string& state)
{
    IStream* pStream = nullptr;
    CreateStreamOnMemory(state.data(), state.size(), &pStream);
    IUnknown* pEffect = nullptr;
    pChain->GetUnknown(nIndex, &pEffect);
    IPersistStream* pPersist = nullptr;
    pEffect->QueryInterface(IID_IPersistStream, reinterpret_cast<void**>(&pPersist));
    pPersist->Load(pStream);
    pPersist->Release();
    pEffect->Release();
    pStream->Release();
}

inline CFxInfo BinInfo(const CLSID& clsid, const char* pszName)
{
    CFxInfo info;
    info.dwVersion = 2;
    info.clsid = clsid;
    SetFxInfoName(&info, pszName);
    return info;
}

// Drags pData over pWidget to point and drops it there, with Ctrl held or not: the effect the
// drop chose, DROPEFFECT_NONE when the widget refused the data while it was dragged over.
inline DROPEFFECT DropByEvents(QWidget* pWidget, QPoint point, QMimeData* pData, bool bCtrl)
{
    const Qt::KeyboardModifiers modifiers = bCtrl ? Qt::ControlModifier : Qt::NoModifier;
    const Qt::DropActions allowed = bCtrl ? Qt::CopyAction : Qt::MoveAction;
    QDragEnterEvent enter(point, allowed, pData, Qt::LeftButton, modifiers);
    QCoreApplication::sendEvent(pWidget, &enter);
    QDragMoveEvent move(point, allowed, pData, Qt::LeftButton, modifiers);
    QCoreApplication::sendEvent(pWidget, &move);
    if (!move.isAccepted() || move.dropAction() == Qt::IgnoreAction)
        return DROPEFFECT_NONE;
    QDropEvent drop(QPointF(point), allowed, pData, Qt::LeftButton, modifiers);
    QCoreApplication::sendEvent(pWidget, &drop);
    if (!drop.isAccepted())
        return DROPEFFECT_NONE;
    return drop.dropAction() == Qt::CopyAction ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
}
