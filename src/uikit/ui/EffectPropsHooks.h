#pragma once
// The property views of effects for the window libraries that hold effects bins but do not
// link the plug-in host's windows: the program installs the plug-in host's opening and closing
// here at start-up.
// Thread: user-interface thread.
#include "platform/base/Types.h"

struct CFxInfo;
struct IFxChain;
struct IUnknown;
class CBaseDocument;

// Whose chain an effect sits in.
constexpr int kEffectOwnerTrack = 0;
constexpr int kEffectOwnerFxLoop = 1;
constexpr int kEffectOwnerMaster = 2;
constexpr int kEffectOwnerOther = 3;   // not saved with the project

// Opens the property view of pEffect (its IUnknown identity, whose reference the hook takes
// over), whose chain holds the record info, in pDoc; or brings its open view forward.
using ShowPlugInPropsHook = BOOL (*)(CBaseDocument* pDoc, IUnknown* pEffect, const CFxInfo& info, int nOwnerKind);
// Closes the property view of pEffect (the effect's identity), if one is open.
using ClosePlugInPropsHook = void (*)(IUnknown* pEffect);
void SetPlugInPropsHooks(ShowPlugInPropsHook pShow, ClosePlugInPropsHook pClose);

// The view of effect nIndex of pChain, owned as nOwnerKind says; FALSE when no opening is
// installed, the chain has no effect there or the view cannot be made.
BOOL ShowPlugInProps(CBaseDocument* pDoc, IFxChain* pChain, int nIndex, int nOwnerKind);
// The view of pEffect (any of its interfaces; no reference taken) described by info, for effects
// outside the engine's chains (a hardware mixer's inserts); FALSE when no opening is installed
// or the view cannot be made.
BOOL ShowPlugInProps(CBaseDocument* pDoc, IUnknown* pEffect, const CFxInfo& info, int nOwnerKind);
// Closes the view of effect nIndex of pChain before the effect leaves the chain.
void ClosePlugInProps(IFxChain* pChain, int nIndex);
