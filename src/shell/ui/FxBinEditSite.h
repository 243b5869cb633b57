#pragma once
// The program's side of an effects bin's chain edits (plugins/FxChainEdit.h) for the bins of a
// project's windows: the project takes the hardware state, and an effect's property view closes
// before the effect leaves its chain.
// Thread: user-interface thread. The document is borrowed.
#include "plugins/FxChainEdit.h"

class CBaseDocument;

class CFxBinEditSite final : public IFxEditSite
{
public:
    // pDoc may be null or a document that is not a project: the hardware state then stays.
    explicit CFxBinEditSite(CBaseDocument* pDoc) : m_pDoc(pDoc) {}

    void TakeHardwareState() override;
    void CloseEffectProps(IFxChain* pChain, int nIndex) override;

private:
    CBaseDocument* m_pDoc;
};
