/*
 * Carries an effect between bins as a small memory block that names its chain by a local id and
 * the effect by its index. Offer writes the block on the dragging side; on the other side Read
 * unpacks it, and FindSourceChain turns its contents back into a chain.
 */
#include "uikit/ui/EffectDrag.h"

#include <cstring>

#include "platform/audioengine/AudFx.h"
#include "platform/base/Global.h"
#include "platform/ui/OleData.h"

namespace EffectDrag {

bool Offer(COleDataSource& source, UINT nFormat, IFxChain* pChain, int nIndex, const CFxInfo& info)
{
    const DWORD_PTR nId = source.AddLocalObject<IFxChain>(pChain);
    const auto block = FxDragBlock::Write(nIndex, static_cast<DWORD>(nId), info);
    HGLOBAL hBlock = GlobalAlloc(GHND, block.size());
    if (!hBlock) {
        // The chain was registered before the allocation, so the source is emptied.
        source.Empty();
        return false;
    }
    std::memcpy(GlobalLock(hBlock), block.data(), block.size());
    GlobalUnlock(hBlock);
    source.CacheGlobalData(static_cast<CLIPFORMAT>(nFormat), hBlock);
    return true;
}

bool Read(COleDataObject* pData, UINT nFormat, FxDragBlock::CContents* pContents)
{
    const auto cf = static_cast<CLIPFORMAT>(nFormat);
    if (!pData || !pData->IsDataAvailable(cf))
        return false;
    HGLOBAL hBlock = pData->GetGlobalData(cf);
    if (!hBlock)
        return false;
    const auto* pBytes = static_cast<const BYTE*>(GlobalLock(hBlock));
    // GlobalSize may exceed the size asked for, so the reader must accept trailing bytes.
    const bool bRead = pBytes && FxDragBlock::Read(pBytes, GlobalSize(hBlock), pContents);
    GlobalUnlock(hBlock);
    GlobalFree(hBlock);
    return bRead;
}

IFxChain* FindSourceChain(const FxDragBlock::CContents& contents, REFIID iidKind)
{
    IFxChain* pSource = FindLocalObject<IFxChain>(contents.nChainId);
    IUnknown* pEffect = nullptr;
    if (!pSource || !pSource->GetUnknown(contents.nIndex, &pEffect))
        return nullptr;
    const bool bOfKind = AnswersInterface(pEffect, iidKind);
    // Gives back GetUnknown's reference whether or not the kind matches.
    pEffect->Release();
    return bOfKind ? pSource : nullptr;
}

}   // namespace EffectDrag
