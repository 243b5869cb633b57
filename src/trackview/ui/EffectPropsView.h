#pragma once
// The property view of an effect in a strip's bin. The plug-in windows show it and install how
// when they start, so the strips need not know them; until one is installed nothing opens.
// Thread: user-interface thread.
#include "platform/base/Types.h"

class CBaseDocument;
class CTVFXChainControl;
struct CFxInfo;
struct IUnknown;

// The view's form for the effects of an aux bus and of a main bus.
inline constexpr int kEffectPropsAuxForm = 1;
inline constexpr int kEffectPropsMainForm = 2;

// Shows pEffect, described by info, of pDoc's project in form nForm. Null removes the view.
using ShowEffectPropsFn = void (*)(CBaseDocument* pDoc, IUnknown* pEffect, const CFxInfo& info, int nForm);
void SetEffectPropsView(ShowEffectPropsFn pfn);
// Opens the view of pBin's selected effect; FALSE when none is selected, its chain does not
// answer for it or no view is installed.
BOOL ShowSelectedBinEffect(CTVFXChainControl* pBin, CBaseDocument* pDoc, int nForm);
