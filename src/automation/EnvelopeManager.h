#pragma once
// The envelope manager of a project: which automatable parameters a track, a bus or a clip
// offers (asked of the song's automation document), the name and default colour of each, and
// the envelope menus of the clips pane, the track header and the bus pane as plain item lists
// that the window layer turns into colour menus. Menu commands come back as ids of the range
// kFirstMenuId..kLastMenuId, which the manager resolves into the choice they stand for.
// Thread: user-interface thread. One per project document.
#include <map>
#include <memory>
#include <vector>

#include "automation/EnvelopeInfo.h"
#include "automation/EnvelopePicks.h"
#include "foundation/ParamFormat.h"
#include "foundation/WArray.h"

class CSeq;
struct IAutomationParam;

// The parameter description a plug-in gives for its parameters; the plug-in hosting answers
// it for the plug-ins of a track.
struct IPlugInParamInfo
{
    virtual int GetParamCount() = 0;
    // FALSE when nParam is not a parameter of the plug-in.
    virtual BOOL GetParamLabel(int nParam, CString& strLabel) = 0;

protected:
    ~IPlugInParamInfo() = default;
};

// One plug-in of a track's effects chain, in chain order; pInfo null for a plug-in that
// describes no parameters (shared, so that the description lives as long as an entry holds it).
struct CTrackPlugIn
{
    GUID classId;
    GUID instance;
    CString strName;
    std::shared_ptr<IPlugInParamInfo> pInfo;
};
// The plug-in hosting lists a track's plug-ins through this hook; without one a track has none.
using PFNTRACKPLUGINS = void (*)(CTrack* pTrack, std::vector<CTrackPlugIn>& plugIns);
void SetTrackPlugInsHook(PFNTRACKPLUGINS pfn);

// The plug-in registry names an installed plug-in by its class id (audio plug-ins first, then
// MIDI plug-ins); false for a class it does not know. Without a hook no plug-in is known, and
// the menus offer no plug-in entries.
using PFNFINDPLUGIN = bool (*)(REFGUID classId, CString& strName);
void SetPlugInLookupHook(PFNFINDPLUGIN pfn);

// The application profile the manager's one setting lives in; the program installs its
// registry-backed profile. Without one the default is read and nothing is written.
struct IEnvelopeProfile
{
    virtual int GetInt(const char* pszSection, const char* pszEntry, int nDefault) = 0;
    virtual void WriteInt(const char* pszSection, const char* pszEntry, int nValue) = 0;

protected:
    ~IEnvelopeProfile() = default;
};
void SetEnvelopeProfile(IEnvelopeProfile* pProfile);

// Envelope parameter ids the menus and the colours tell apart.
namespace EnvelopeParams {
inline constexpr GUID kVolume = PARAMKIND_AudioVolume;
inline constexpr GUID kPan = PARAMKIND_AudioPan;
inline constexpr GUID kAudioMute = PARAMKIND_AudioMute;
inline constexpr GUID kController = PARAMKIND_MidiController;
inline constexpr GUID kRpn = PARAMKIND_Rpn;
inline constexpr GUID kNrpn = PARAMKIND_Nrpn;
// A further MIDI parameter MIDI tracks offer.
inline constexpr GUID kMidiOther = {0xB7BDD95E, 0x001C, 0x11D4, {0x85, 0x44, 0x00, 0x90, 0x27, 0xDC, 0x74, 0x5A}};
inline constexpr GUID kWheel = PARAMKIND_PitchWheel;
inline constexpr GUID kAftertouch = PARAMKIND_ChannelAftertouch;
inline constexpr GUID kVelocity = PARAMKIND_VelocityOffset;
inline constexpr GUID kAuxLevel = PARAMKIND_AuxSendLevel;
inline constexpr GUID kAuxBalance = PARAMKIND_AuxSendPan;
inline constexpr GUID kMidiMute = PARAMKIND_MidiMute;
inline constexpr GUID kMidi7Bit = PARAMKIND_Midi7Bit;
inline constexpr GUID kGain = PARAMKIND_Gain;
inline constexpr GUID kBalance = PARAMKIND_Pan;
inline constexpr GUID kPlugInCategory = PARAMKIND_PluginParam;
}   // namespace EnvelopeParams

// One item of an envelope menu; id 0 is a separator.
struct CEnvelopeMenuItem
{
    static constexpr COLORREF kNoColor = 0xFFFFFFFF;   // drawn in the menu's own text colour
    UINT nId;
    CString strText;
    COLORREF color;
    bool bChecked;
};

// The popups of a track's or a bus's envelope menu; the clip popup is empty without a clip.
struct CEnvelopeMenus
{
    std::vector<CEnvelopeMenuItem> show;
    std::vector<CEnvelopeMenuItem> create;
    std::vector<CEnvelopeMenuItem> clip;
};

// The name the engine's parameter-name service gives id; empty when it has none.
CString GetParamServiceName(REFGUID id);
// The display name of a choice of pTrack (null for a bus or with no track).
CString FormatEnvelopeName(CEnvelopeInfo& choice, CTrack* pTrack);
// The colour an envelope of (paramId, nNumber) is drawn in by default.
COLORREF GetDefaultEnvelopeColor(REFGUID paramId, int nNumber);
// The colour of an envelope at position nPosition of a list that has no colour of its own.
COLORREF GetEnvelopePaletteColor(int nPosition);
// Menu order: aux bus levels and balances by bus number, every other choice by name, without
// case.
void SortEnvelopeChoices(std::vector<CEnvelopeInfo>& choices);

// What the value of an envelope stream means, by the parameter id of its connection.
bool EnvelopeIsNotDecibel(CStream* pStream);
bool EnvelopeIsNotPan(CStream* pStream);
bool EnvelopeIsNotController(CStream* pStream);
bool EnvelopeIsNotRpn(CStream* pStream);
bool EnvelopeIsNotWheel(CStream* pStream);
// For a shape stream bound to a parameter: every connection of the parameter is an envelope.
bool EnvelopeHasOnlyEnvelopes(CStream* pStream);

// Whether pan envelopes of MIDI tracks draw left at the top ("Envelopes" profile section,
// default on); read once, written only when changed.
BOOL GetDisplayLeftOnTop();
void SetDisplayLeftOnTop(BOOL bLeftOnTop);

class CEnvelopeManager
{
public:
    static constexpr UINT kFirstMenuId = 0xD800;
    static constexpr UINT kLastMenuId = 0xD9FF;
    // The create menu's last item on MIDI tracks.
    static constexpr UINT kMidiEnvelopeCommand = 33480;
    enum eMenuForId
    {
        kClipItem = 0,
        kCreateItem = 1,
        kShowItem = 2,
    };

    explicit CEnvelopeManager(CSeq* pSeq) : m_pSeq(pSeq) {}
    ~CEnvelopeManager();
    CEnvelopeManager(const CEnvelopeManager&) = delete;
    CEnvelopeManager& operator=(const CEnvelopeManager&) = delete;

    // The manager that built a menu last (the one a menu on screen shows), null once it is
    // gone: the main frame's status bar takes the prompts of the menu's ids from it.
    static const CEnvelopeManager* GetLastMenuBuilder();
    CSeq* GetSeq() const { return m_pSeq; }

    // The choices of a track: its parameters in the song's automation, filtered for a MIDI or
    // an audio track. An audio track offers the volume and pan of the bus its output port
    // feeds, numbered as its envelopes bind them (-1 when the port feeds no bus).
    HRESULT CollectTrackChoices(CTrack* pTrack, std::vector<CEnvelopeInfo>& choices);
    HRESULT CollectBusChoices(int nBus, bool bAux, std::vector<CEnvelopeInfo>& choices);
    // Velocity for a MIDI track, volume and pan for an audio track.
    void CollectClipChoices(CTrack* pTrack, REFGUID clipId, std::vector<CEnvelopeInfo>& choices);

    // Fills menus for pTrack with ids from nFirstId; clipId GUID_NULL leaves the clip popup
    // out. bMidi ends the create popup with kMidiEnvelopeCommand.
    HRESULT BuildTrackMenu(CTrack* pTrack, bool bMidi, REFGUID clipId, UINT nFirstId, CEnvelopeMenus& menus);

    // Fills the show and create popups of bus nBus (an aux bus with bAux), whose envelopes live
    // in pBusTrack; plug-in parameters and unsupported ones are not offered for creation.
    HRESULT BuildBusMenu(CTrack* pBusTrack, int nBus, bool bAux, UINT nFirstId, CEnvelopeMenus& menus);

    // The items that move pStream's envelope to another parameter of its track: sorted, ids
    // from nFirstId, " *" after a parameter that has an envelope, pStream's own checked. A
    // clip envelope gets none.
    HRESULT BuildAssignMenu(CStream* pStream, UINT nFirstId, std::vector<CEnvelopeMenuItem>& items);

    // FALSE when nId is not below the end id or names no choice.
    BOOL GetChoice(UINT nId, CEnvelopeInfo& choice) const;
    // The plug-in entry of a menu id; FALSE when the id names none.
    BOOL GetEnvelopeInfo(UINT nId, CPlugInEntry& entry) const;
    // The choices of the menu built last, in menu order.
    const std::vector<CEnvelopeInfo>& GetChoices() const { return m_choices; }
    // Appends one "name ordinal ..." item per plug-in instance whose parameters the current
    // choices hold, after a separator, with ids from the end id on; the walk ends at a plug-in
    // the registry does not know.
    void AppendPlugInEntries(std::vector<CEnvelopeMenuItem>& menu);
    BOOL FindChoiceOfStream(CStream* pStream, CEnvelopeInfo& choice) const;
    // The status-bar text of a menu id; empty for an id of no envelope item.
    CString GetMenuPrompt(UINT nId) const;
    UINT GetEndId() const { return m_nEndId; }

    // The track's envelope of that parameter exists, has nodes and is shown; *ppStream (when
    // given) receives it when it exists.
    BOOL IsEnvelopeShown(CTrack* pTrack, REFGUID paramId, int nNumber, REFGUID instance, REFGUID type,
                         int nIndex, CStream** ppStream = nullptr);
    void SetEnvelopeShown(CTrack* pTrack, REFGUID paramId, int nNumber, BOOL bShown, REFGUID instance,
                          REFGUID type, int nIndex);
    // Shows or hides every envelope of pTrack (or of every track) whose binding matches: null
    // GUIDs, the index EnvelopeTargets::kNoIndex and the number -1 match anything.
    void SetEnvelopeColor(BOOL bShown, CTrack* pTrack, REFGUID paramId, int nNumber, REFGUID type, int nIndex,
                          REFGUID instance, REFGUID category);
    void SetEnvelopeColor(BOOL bShown, REFGUID paramId, int nNumber, REFGUID type, int nIndex, REFGUID instance,
                          REFGUID category);

    // Appends the song's automation envelopes (streams bound to a track, bus or plug-in
    // parameter; clip envelopes belong to their clip and are left out), track by track; FALSE
    // when memory fails.
    BOOL CollectAutomationEnvelopes(CWArray<CStream*>& streams);

private:
    HRESULT CollectChoices(REFGUID type, int nIndex, bool bLastDescribes, std::vector<CEnvelopeInfo>& choices);
    void Clear();
    // Gives the sorted choices ids from nFirstId and sorts them into the popups, the streams of
    // pTrack telling which have envelopes.
    void FillMenus(CTrack* pTrack, UINT nFirstId, CEnvelopeMenus& menus);
    void AddItem(std::vector<CEnvelopeMenuItem>& menu, eMenuForId kind, UINT nId, const CEnvelopeInfo& choice,
                 bool bChecked);

    CSeq* m_pSeq;
    std::map<UINT, eMenuForId> m_kinds;
    UINT m_nEndId = 0;
    std::vector<CEnvelopeInfo> m_choices;
    std::map<UINT, CEnvelopeInfo> m_choiceOfId;
    std::map<UINT, CPlugInEntry> m_entryOfId;
};
