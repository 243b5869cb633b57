#pragma once
// The edits an effects bin makes to the chain it shows: a plug-in inserted at a place, an effect
// dragged in from a chain (moved, or copied with its settings) and an effect removed. Each runs
// under the edit guard and answers its status and the selection the bin shows after it, so the
// track view's row of boxes and the console's list edit a chain alike.
// The selection: an edit that brings an effect in selects it where it landed; a removal keeps the
// selected effect selected, and when that was the one removed, selects the one that took its
// place (else the one before it, else none); an edit that changes nothing leaves it as it was.
// Thread: user-interface thread. Borrows the chain, the sequence and the site.
#include "platform/base/Types.h"

class CSeq;
struct CFxInfo;
struct IFxChain;

// What a chain edit needs of the program around the bin: the hardware state and the effects'
// property views belong to the window libraries.
struct IFxEditSite
{
    // The bin's project takes over the hardware state before its chain changes; called under
    // the edit guard, never while the transport plays.
    virtual void TakeHardwareState() = 0;
    // Effect nIndex of pChain is about to leave it: its property view closes.
    virtual void CloseEffectProps(IFxChain* pChain, int nIndex) = 0;

protected:
    ~IFxEditSite() = default;
};

class CFxChainEdit
{
public:
    enum EStatus
    {
        kDone,         // the chain changed
        kNothing,      // no chain, or no effect where the edit pointed: nothing changed
        kRefused,      // a chain refused the edit and changed nothing; the engine's last error says why
        kNotCarried,   // a copy whose settings could not be carried was taken out again
    };
    struct CResult
    {
        EStatus status;
        int nSelection;   // -1 for none
    };

    // pChain may be null (every edit then does nothing); pSeq is the project's sequence the
    // edit guard pauses, null for none.
    CFxChainEdit(IFxChain* pChain, CSeq* pSeq, IFxEditSite& site);

    // nAt is the effect an edit places its effect before, in the numbering before the edit; one
    // that names no effect (-1, or past the last) means the end of the chain. nSelection is the
    // bin's selection before the edit.
    CResult Insert(const CFxInfo& info, int nAt, int nSelection);
    // Moves effect nFrom of pSource (this chain or another of its kind) here, settings kept.
    CResult MoveHere(IFxChain* pSource, int nFrom, int nAt, int nSelection);
    // Inserts a copy of effect nFrom of pSource, described by info, with a new instance id and
    // the source's settings; a copy that cannot take them is removed again (kNotCarried).
    CResult CopyHere(IFxChain* pSource, int nFrom, const CFxInfo& info, int nAt, int nSelection);
    CResult Remove(int nIndex, int nSelection);

private:
    // Where an effect placed before nAt goes: nAt, or the chain's count when nAt names no effect.
    int PlaceOf(int nAt) const;
    void TakeHardwareState();

    IFxChain* m_pChain;
    CSeq* m_pSeq;
    IFxEditSite& m_site;
};
