#pragma once
// Where an effect of a project sits and how its property view names it: the owner whose chain
// holds it (a track, an effects loop or a master bus) found by searching those chains for the
// effect's identity, the texts of the effect and its owner, whether one of its parameters is
// armed for automation recording, and the view's title built from them.
// Thread: user-interface thread.
#include "platform/base/CString.h"
#include "platform/base/Types.h"

class CSeq;
struct CFxInfo;
struct IAutomationParam;
struct IFxChain;
struct IUnknown;

// The owner kinds: 0 a track, 1 an effects loop, 2 a master bus, 3 none of these.
struct CEffectOwner
{
    int nKind = 3;
    int nIndex = -1;        // track number, loop index or master-bus index
    int nChainIndex = -1;   // the effect's place in the owner's chain
};

// The chain of owner nIndex of kind nKind, without a reference (it lives as long as its owner);
// null when there is none (a track without a chain is given none).
IFxChain* GetEffectOwnerChain(CSeq* pSeq, int nKind, int nIndex);
// Searches the chains of every owner of kind nKind for pEffect (compared by IUnknown identity);
// FALSE, owner unchanged, when no chain holds it.
BOOL FindEffectOwner(CSeq* pSeq, IUnknown* pEffect, int nKind, CEffectOwner& owner);

// The whole name of the installed plug-in (its group's caption and its label), else the
// record's name; "%d-%s" with the port number + 1 for a soft synth the song plays.
CString EffectText(CSeq* pSeq, IUnknown* pEffect, const CFxInfo& info);
// A track: "%d: %s" with its number + 1 and its name, or pszUnnamedTrack ("Трек %d") without a
// name; a loop: its name; a master bus: the audio document's description of the bus. Empty for
// other owners.
CString EffectOwnerText(CSeq* pSeq, const CEffectOwner& owner, const char* pszUnnamedTrack);
// Whether the automation document of the song holds a parameter of the effect (by owner, the
// record's instance and class ids and the parameter number) armed for recording.
BOOL IsEffectArmed(CSeq* pSeq, IUnknown* pEffect, const CEffectOwner& owner, const CFxInfo& info);
// The song's automation parameter of the effect's parameter nParam (what its strips, envelopes
// and the console move), with a reference; null when the song holds none.
IAutomationParam* FindEffectParam(CSeq* pSeq, IUnknown* pEffect, const CEffectOwner& owner, const CFxInfo& info,
                                  int nParam);
// "Effect [Owner]" (the owner left out when empty), then pszArmed (" [Armed] - ") when armed,
// else " - ", then the document's title.
CString EffectPropsTitle(const CString& strEffect, const CString& strOwner, BOOL bArmed, const char* pszArmed,
                         const CString& strDocument);
