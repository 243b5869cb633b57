#pragma once
// The loop-remix edits of an audio clip (a Tessik-Clip): its slice markers, its window, its
// looping (a loop of a number of beats that follows the song's tempo) and stretching (a loop at
// its own source tempo), and its tempo, pitch and slicing properties. Every such change is one
// undoable command of a kind; a run operation per kind fills the edit record, runs the command
// and files it on the document's undo list.
// Thread: user-interface thread; the command runs under the edit guard.
#include "editing/Command.h"
#include "platform/base/CString.h"

class CBaseDocument;
class CStream;
class CStreamLoopRemix;

enum class ELoopRemixKind : int
{
    kAddMarker = 0,
    kEraseMarker = 1,
    kDisableMarker = 2,
    kEnableMarker = 3,
    kMoveMarker = 4,
    kResetMarkers = 5,
    kCrop = 6,
    kLength = 7,
    kLooping = 8,
    kStretching = 9,
    kFollowPitch = 10,
    kBeats = 11,
    kRootPitch = 12,
    kTempo = 13,
    kPitch = 14,
    kSlicing = 15,
    kAllProperties = 16,
};

// What an edit asks for; each kind reads its own fields. Times are uticks.
struct CLoopRemixRecord
{
    int bLooping = 0;
    int bStretching = 0;
    int bFollowPitch = 0;
    DWORD nBeats = 0;
    double dSourceTempo = 0.0;     // beats per minute
    int nRefPitch = 0;
    double dPitch = 0.0;           // ratio
    int nSliceResolution = 0;
    int nSensitivity = 0;
    int nMarkerIndex = -1;
    LONGLONG nTime = -1;           // a marker's time, or the trim offset
    LONGLONG nWindowStart = -1;
    LONGLONG nLength = -1;
    LONG nClipValue = 0;           // the clip's anchor offset, samples
    CString strName;
    COLORREF color = 0;
};

class CCmdLoopRemix final : public CCommand
{
public:
    CCmdLoopRemix(ELoopRemixKind kind, const CLoopRemixRecord& record);

    CString GetName() override;
    // Each rebuilds the loop data of the restored clip, so that playback follows it.
    BOOL Undo() override;
    BOOL Redo() override;
    CString GetScriptKeyword() override { return CString(); }
    UINT GetCommandId() override { return 0; }
    BOOL Prepare(CSelection* pSelection, CDuperSwapper* pUndoData) override;
    BOOL DoIt(CSelection* pWorking) override;
    // Runs the edit on pStream over pDoc's selection under the edit guard; the success flag.
    BOOL Run(CStream* pStream, CBaseDocument* pDoc);

private:
    void DoMarkers(CStreamLoopRemix* pRemix);
    void SetLooping(CStream* pStream);
    void SetStretching(CStream* pStream);
    void ApplyAllProperties(CStream* pStream);

    CStream* m_pStream = nullptr;      // the song's
    CStream* m_pDuplicate = nullptr;   // what the command changes
    ELoopRemixKind m_kind;
    CLoopRemixRecord m_record;
};

// The run operations. Each returns 0, nothing changed, for a stream without audio events, and
// when the edit cannot run or be filed; the marker, crop, looping, stretching and property
// operations then select the clip whole (looping only with bReselect).
BOOL AddTessikSliceMarker(CStream* pStream, LONGLONG nTime, CBaseDocument* pDoc);
BOOL EraseTessikSliceMarker(CStream* pStream, int nIndex, CBaseDocument* pDoc);
BOOL DisableTessikSliceMarker(CStream* pStream, int nIndex, CBaseDocument* pDoc);
BOOL EnableTessikSliceMarker(CStream* pStream, int nIndex, CBaseDocument* pDoc);
BOOL MoveTessikSliceMarker(CStream* pStream, int nIndex, LONGLONG nTime, CBaseDocument* pDoc);
BOOL ResetTessikSliceMarkers(CStream* pStream, CBaseDocument* pDoc);
BOOL CropTessikClip(CStream* pStream, LONGLONG nOffset, LONGLONG nLength, CBaseDocument* pDoc);
BOOL SetTessikClipLength(CStream* pStream, LONGLONG nLength, CBaseDocument* pDoc);
BOOL SetTessikClipLooping(CStream* pStream, BOOL bOn, CBaseDocument* pDoc, BOOL bReselect);
BOOL SetTessikClipStretching(CStream* pStream, BOOL bOn, CBaseDocument* pDoc);
BOOL SetTessikClipFollowPitch(CStream* pStream, BOOL bFollow, CBaseDocument* pDoc);
BOOL SetTessikClipBeats(CStream* pStream, DWORD nBeats, double dTempo, CBaseDocument* pDoc);
BOOL SetTessikClipRootPitch(CStream* pStream, int nPitch, CBaseDocument* pDoc);
BOOL SetTessikClipTempo(CStream* pStream, double dTempo, CBaseDocument* pDoc);
BOOL SetTessikClipPitch(CStream* pStream, double dRatio, CBaseDocument* pDoc);
BOOL SetTessikClipSlicing(CStream* pStream, int nResolution, int nSensitivity, CBaseDocument* pDoc);
BOOL ApplyTessikClipProperties(CStream* pStream, const CLoopRemixRecord& record, CBaseDocument* pDoc);

// The document's commands over the selected audio clips: looping on for a clip that is not
// looping (when its measured beats and tempo allow, else the user is told why) and off for one
// that is; the pitch of each looping clip a half step up or down, one undo step each.
void ToggleTessikClipLooping(CBaseDocument* pDoc);
void ShiftTessikClipPitch(CBaseDocument* pDoc, bool bUp);
// Some selected clip holds audio.
bool HasSelectedAudioClip(CBaseDocument* pDoc);
