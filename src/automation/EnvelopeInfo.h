#pragma once
// One envelope choice: an automatable parameter of a track, a bus, a clip or a plug-in that an
// envelope stream can drive, as the envelope menus list it. Copied by value between lists and
// callers; holds a reference to the connection it was read from.
// Thread: user-interface thread.
#include "foundation/WComPtr.h"
#include "platform/audioengine/DocParamCollection.h"
#include "platform/audioengine/ParamConnection.h"
#include "platform/base/CString.h"

class CStream;
class CTrack;

// Target types of envelope choices (the index is the track or bus number; a clip is named by
// the instance, its 16-byte id).
namespace EnvelopeTargets {
inline constexpr GUID kTrack = kTrackOwnerClass;
inline constexpr GUID kAuxBus = kAuxBusOwnerClass;
inline constexpr GUID kMainBus = kMainBusOwnerClass;
inline constexpr GUID kClip = kClipOwnerClass;
// A control that takes no part in automation: a parameter it is connected to is never offered.
inline constexpr GUID kNoAutomationKind = {0x86FB67FF, 0x6838, 0x415D, {0xAA, 0xDE, 0xE4, 0x8E, 0x4E, 0x03, 0xE5, 0xF7}};
inline constexpr int kNoIndex = static_cast<int>(0x80000000);
}   // namespace EnvelopeTargets

class CEnvelopeInfo
{
public:
    GUID kind = GUID_NULL;
    GUID targetType = GUID_NULL;
    int nTargetIndex = EnvelopeTargets::kNoIndex;
    GUID targetInstance = GUID_NULL;
    GUID category = GUID_NULL;
    GUID classId = GUID_NULL;
    GUID paramId = GUID_NULL;
    int nParamNumber = -1;
    // For a plug-in parameter, the position (from 1) of its plug-in among the track's plug-ins
    // of the same class.
    int nOrdinal = -1;
    CWComPtr<IParamConnection> pConnection;
    CString strName;
    CStream* pStream = nullptr;   // the envelope already bound to this choice; not owned
    // Every connection of the parameter is an envelope: nothing else owns it any more.
    bool bUnsupported = false;

    // Copies kind, target, class and parameter from pSource and keeps a reference to it.
    HRESULT FillFromConnection(IParamConnection* pSource);
    // The binding of pSource's envelope connection, pSource as the stream. E_FAIL when it has
    // no connection.
    HRESULT ReadFromStream(CStream* pSource);
    // The parameter's own connection describes a plug-in's parameter (any category but the
    // one that matches every category).
    bool IsPlugInParam() const;
    // Binds the envelope connection of pStream to this choice's parameter. E_FAIL without a
    // stream.
    HRESULT AssignToStream();
    // Empties the choice, as a newly made one.
    void InitEnvelopeTarget();
    bool IsClipChoice() const { return targetType == EnvelopeTargets::kClip; }
};

// The envelope stream of pTrack bound to (paramId, nNumber) that has a connection; a given
// pInstance, pType and nIndex (other than EnvelopeTargets::kNoIndex) must match as well. Null
// when there is none.
CStream* FindEnvelopeStream(CTrack* pTrack, REFGUID paramId, int nNumber, const GUID* pInstance = nullptr,
                            const GUID* pType = nullptr, int nIndex = EnvelopeTargets::kNoIndex);
