#pragma once
// The targets of a parameter of the audio document's automation document: the things one
// parameter drives, each named by a parameter id and an index. Parameters that serve targets
// answer this interface through QueryInterface; copying parameter states between tracks reads
// the first target to find the same parameter on the other track.
// Thread: user-interface thread.
#include "platform/base/Unknown.h"

struct IAutomationParamTargets;
inline constexpr IID IID_IAutomationParamTargets = {0x5E0B7C21, 0x9A3D, 0x4F52,
                                                    {0x8C, 0x61, 0x2B, 0x47, 0xD0, 0x93, 0x1E, 0x6A}};
template <> inline constexpr IID IidOf<IAutomationParamTargets> = IID_IAutomationParamTargets;

struct IAutomationParamTargets : IUnknown
{
    // Target nTarget (0 the first): its parameter id and index. A failure result, the outputs
    // untouched, when there is no such target.
    virtual HRESULT GetTarget(int nTarget, GUID* pParamId, int* pIndex) = 0;

protected:
    ~IAutomationParamTargets() = default;
};
