#pragma once
// The property windows of effects for the window libraries that hold effects bins but do not
// link the plug-in host's windows: the program installs the plug-in host's opening and closing
// here at start-up.
// Thread: user-interface thread.
#include "platform/base/CString.h"
#include "platform/base/Types.h"

struct IFxChain;
struct IUnknown;
class CWnd;

// Opens the property window of effect nIndex of pChain, or brings its open one forward. The
// window's title names the effect, its owner (strOwner, left out when empty) and the document.
using ShowPlugInPropsHook = BOOL (*)(IFxChain* pChain, int nIndex, const CString& strOwner,
                                     const CString& strDocument, CWnd* pParent);
// Closes the property window of pEffect (the effect's identity), if one is open.
using ClosePlugInPropsHook = void (*)(IUnknown* pEffect);
void SetPlugInPropsHooks(ShowPlugInPropsHook pShow, ClosePlugInPropsHook pClose);

// FALSE when no opening is installed or the chain has no effect there.
BOOL ShowPlugInProps(IFxChain* pChain, int nIndex, const CString& strOwner, const CString& strDocument,
                     CWnd* pParent);
// Closes the window of effect nIndex of pChain before the effect leaves the chain.
void ClosePlugInProps(IFxChain* pChain, int nIndex);
