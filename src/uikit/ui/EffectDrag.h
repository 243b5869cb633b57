#pragma once
// What the effects bins of the track view's strips and of the console's strips share to drag an
// effect from one bin to another: offering its block (plugins/FxDragBlock.h) under a bin's
// format, reading the block back on the other side and finding the live chain it names. The
// chain edits a drop makes are plugins/FxChainEdit.h.
// Thread: user-interface thread.
#include "platform/base/Types.h"
#include "plugins/FxDragBlock.h"

class COleDataObject;
class COleDataSource;
struct IFxChain;

namespace EffectDrag {

// Offers effect nIndex of pChain (its record info) under nFormat, the chain as the source's
// process-local id; false, nothing offered, without memory for the block.
bool Offer(COleDataSource& source, UINT nFormat, IFxChain* pChain, int nIndex, const CFxInfo& info);
// The block pData offers under nFormat; false when it offers none or not a whole one.
bool Read(COleDataObject* pData, UINT nFormat, FxDragBlock::CContents* pContents);
// The chain the block names while its drag runs, when its effect at the block's index hands out
// iidKind; null otherwise.
IFxChain* FindSourceChain(const FxDragBlock::CContents& contents, REFIID iidKind);

}   // namespace EffectDrag
