#pragma once
// A sequence (song): the root of the song tree sequence > track > stream > event. It owns the
// tracks by number, the song-wide settings records, the information texts, the time server
// with its tempo and meter maps, the marker list and pitch markers, the system-exclusive banks,
// the soft-synth outputs, the MIDI-effect inserts and host context, and its audio document
// with the bridge that keeps the document's tracks in step with its own. Each open project
// owns one; a complete copy (Clone) serves the audio processing commands.
// Thread: user-interface thread, under the edit guard that pauses playback; the engine reads
// the play sequence from its own threads, so operations that would disturb it refuse while the
// engine plays this sequence.
// Ownership: owns its tracks, banks, outputs, markers, audio document and bridge, and one
// reference each to its time server, pitch markers, MIDI-effect inserts, host context and MIDI
// automation host (the last two shared with sequences made from this one).
#include <memory>
#include <set>

#include "foundation/Dict.h"
#include "foundation/WArray.h"
#include "model/BaseSeqCont.h"
#include "model/SeqBag.h"
#include "model/SeqRecords.h"
#include "model/TempoMap.h"
#include "model/TimeServerSlot.h"
#include "platform/base/CString.h"
#include "platform/base/Types.h"

class CAudDocument;
class CAudEvent;
class CFile;
class CMarkerList;
class CMeterMap;
class CStream;
class CSysxBank;
class CTrack;
struct CParamQuery;
struct IAutomationDoc;
struct IFxChain;
struct IFxInsert;
struct IFxLoop;
struct IFxMaster;
struct IInstrument;
struct IMidiAutomationHost;
struct IMidiOutSoftware;
struct IPitchMarkers;
struct ISeqAudBridge;
struct ITimeServer;
struct IUnknown;

class CSeq : public CXContainer<CTrack>, public ISeqTempoSink
{
public:
    enum EInfoText
    {
        Title, Subtitle, Instructions, Author, Copyright, Keywords, Notes, kInfoTextCount
    };
    // Clock sources.
    enum { kClockInternal, kClockMidi, kClockSmpte, kClockAudio };

    // A new song; with pSource, one that shares pSource's time server, filter graph, automation
    // document and MIDI automation host. Null, with nothing left behind, when any part cannot be
    // made. A new song without source becomes the play sequence while the engine is stopped.
    static CSeq* Create(CSeq* pSource = nullptr);
    // As Create(pSource), with an automation document of its own: a song file read into it
    // neither takes pSource's track levels for its own nor makes pSource's automation new.
    static CSeq* CreateForReading(CSeq* pSource);
    // A complete copy: audio document, time server, markers, settings, tracks with their
    // streams and effect inserts, the effects of loops and masters, banks and soft-synth
    // outputs. Null, with nothing left behind, on any failure.
    CSeq* Clone();
    // Does nothing while the engine plays pSeq; a stopped play sequence is detached first.
    static void Destroy(CSeq* pSeq);

    // Tracks and counts.
    ITimeServer* GetTimeServer() const { return m_pServer; }
    CTempoMap* GetTempoMap() const;
    CMeterMap* GetMeterMap() const;
    CDict<int, CTrack*>& GetTrackDict() { return m_tracks; }
    CTypedCollection<CTrack*>* GetChildren() override { return &m_tracks; }
    CTrack* GetTrack(int nNumber) const;
    // How many streams of track nTrack carry the clip id guid; 0 when there is no such track.
    int CountStreamsWithClipGuid(int nTrack, const GUID& guid) const;
    // Add 1 when bUp is non-zero, else subtract 1.
    void ChangeSoloCount(BOOL bUp) { m_nSoloCount += bUp ? 1 : -1; }
    void ChangeArmedCount(BOOL bUp) { m_nArmedCount += bUp ? 1 : -1; }
    void ChangeMutedCount(BOOL bUp) { m_nMutedCount += bUp ? 1 : -1; }
    BOOL IsSoloActive() const { return m_nSoloCount != 0; }
    int GetSoloCount() const { return m_nSoloCount; }
    int GetArmedCount() const { return m_nArmedCount; }
    int GetMutedCount() const { return m_nMutedCount; }
    // Every track takes its bank select method again after the instrument assignments changed.
    void ResolveBankSelMethods();
    // The latest visible event tick over the tracks; 0 without events.
    int GetLastEventTick();
    // The latest track end (clip ends with bClipEnd, else events' ends), in tick form; never
    // before 0.
    CXTime GetEndTime(BOOL bClipEnd);
    int GetEndTicks(BOOL bClipEnd);

    // Now time; 0 without time server.
    int GetNowTicks() const;
    CXTime GetNowTime() const;
    void SetNowTicks(int nTicks);
    void SetNowTime(const CXTime& time);
    // To the loop start when rewinding to it or looping, unless already there; else to 0.
    // Nothing while the engine plays this sequence.
    void GoToStart();
    BOOL IsNowMoved() const { return m_settings.bNowMoved; }
    void SetNowMoved(BOOL bMoved) { m_settings.bNowMoved = bMoved; }

    // Settings.
    int GetClock() const { return m_settings.nClock; }
    // Stores the clock source unless the engine plays this sequence; returns nKind.
    int SetClock(int nKind);
    // Display resolution of the time server: 48..960 and a multiple of 24, else E_INVALIDARG.
    HRESULT SetTicksPerQuarter(int nTicks);
    // Ticks per quarter of the data as loaded.
    int GetTimebase() const { return m_settings.nTimebase; }
    void SetTimebase(int nTicks) { m_settings.nTimebase = nTicks; }
    int GetFileKind() const { return m_settings.nFileKind; }
    void SetFileKind(int nKind) { m_settings.nFileKind = nKind; }
    BOOL GetMarkForMediaPlayer() const { return m_settings.bMarkForMediaPlayer; }
    void SetMarkForMediaPlayer(BOOL bMark) { m_settings.bMarkForMediaPlayer = bMark; }
    int GetTimerIndex() const { return m_settings.nTimerIndex; }
    void SetTimerIndex(int nIndex) { m_settings.nTimerIndex = nIndex; }
    int GetTimerValue(int nIndex) const { return m_settings.timerValues[nIndex]; }   // 0..2
    void SetTimerValue(int nIndex, int nValue) { m_settings.timerValues[nIndex] = nValue; }
    const CString& GetInfoText(EInfoText text) const { return m_settings.infoTexts[text]; }
    void SetInfoText(EInfoText text, const char* pszText) { m_settings.infoTexts[text] = pszText; }
    BOOL GetShowNotesOnOpen() const { return m_settings.bShowNotesOnOpen; }
    void SetShowNotesOnOpen(BOOL bShow) { m_settings.bShowNotesOnOpen = bShow; }
    BOOL GetHoldsAudio() const { return m_settings.bHoldsAudio; }
    void SetHoldsAudio(BOOL bHolds) { m_settings.bHoldsAudio = bHolds; }
    // The program version that saved the song, and the text kept with it.
    const CString& GetVersionText(int nIndex) const { return m_versionTexts[nIndex]; }   // 0..1
    void SetVersionText(int nIndex, const char* pszText) { m_versionTexts[nIndex] = pszText; }
    // The version of the program that saved the song ("major.minor"), as the file gave it.
    void CopyNameString(CString& strVersion) const { strVersion = m_versionTexts[0]; }
    // A song read from an older version has its stored levels given to the parameters once per
    // object (track, bus): true the first time nObject asks, so strips made again later keep
    // what the user changed since.
    bool ClaimOldLevels(int nObject) { return m_oldLevelsClaimed.insert(nObject).second; }
    // Stores the loop record; the audio bridge follows it, and while this is the play sequence
    // so does the driver.
    void SetLoopInfo(const LoopInfo& loop);
    // Stores the pair; while this is the play sequence the driver records through it.
    void SetRecordFilter(const RecordFilter& filter);
    // The records, stored whole by their owners.
    LoopInfo* GetLoopRecord() { return &m_settings.loop; }
    MetronomeInfo& GetMetronome() { return m_settings.metronome; }
    SyncSettings& GetSyncSettingsRecord() { return m_settings.sync; }
    MidiThruInfo& GetMidiThruRecord() { return m_settings.thru; }
    RecordFilter& GetRecordFilterRecord() { return m_settings.filter; }
    InputAssignment& GetInputAssignment() { return m_inputAssignment; }
    // Recording: 0 sound on sound, 1 overwrite; the second setting is only kept.
    int GetRecordMode() const { return m_nRecordMode; }
    void SetRecordMode(int nMode) { m_nRecordMode = nMode; }
    int GetRecordSetting2() const { return m_nRecordSetting2; }
    void SetRecordSetting2(int nValue) { m_nRecordSetting2 = nValue; }
    BOOL GetAutoPunch() const { return m_bAutoPunch; }
    void SetAutoPunch(BOOL bAutoPunch) { m_bAutoPunch = bAutoPunch; }
    // Punch points in uticks; setting one also gives the audio document its sample position.
    LONGLONG GetPunchInTime() const { return m_nPunchIn; }
    void SetPunchInTime(LONGLONG nUTicks);
    LONGLONG GetPunchOutTime() const { return m_nPunchOut; }
    void SetPunchOutTime(LONGLONG nUTicks);
    // 1 when the song holds audio (by its flag or its audio tracks).
    BOOL HasAudioData();
    // Loop, filter, sync, metronome and thru records, now time, clock, timebase, file kind,
    // options, timer setting, information texts and flags, and the audio document's settings.
    // The copy's now time moves no parameter: a copy shares the automation of its original.
    void CopySettingsTo(CSeq* pOther);
    void SwapSettings(CSeq* pOther);
    // 1 and the name when the bank has a SoundFont file.
    BOOL GetSoundFontForBank(int nBank, CString& strName) const;
    // 1; 0 when memory fails (the old name is gone then).
    BOOL SetSoundFontForBank(int nBank, const char* pszName);
    void RemoveSoundFontForBank(int nBank);

    // Audio engine.
    CAudDocument* GetAudDocument() const { return m_pDocument; }
    // Null without audio bridge.
    ISeqAudBridge* GetAudBridge() const { return m_pAudBridge; }
    // Puts pBridge in place of the sequence's bridge (which is ended); the sequence ends it in
    // turn.
    void SetAudBridge(ISeqAudBridge* pBridge);
    void DestroyAudioBridge();
    int GetSampleRate() const;
    int GetBitDepth() const;
    // For a negative key the audio document's current value of (nLow, nHigh); else -1.
    int GetCurrentCtrlValue(int nKey, int nLow, int nHigh) const;
    // The audio document's effects loops; its master buses, 0 without audio bridge.
    int GetFxLoopCount() const;
    int GetFxMasterCount() const;
    // Through the audio bridge; 0 and null outputs without.
    BOOL GetFxLoop(int nIndex, IFxLoop** ppLoop, IFxChain** ppChain);
    BOOL GetFxMaster(int nIndex, IFxMaster** ppMaster, IFxChain** ppChain);
    // An aux bus now returns to another main bus: every envelope of the bus pseudo-track
    // pBusTrack takes its connection out of the automation and puts it back, attaching again to
    // the parameter its binding names now. 0 when pBusTrack is not the bus pseudo-track, else 1.
    BOOL RefreshBusTrackStreams(CTrack* pBusTrack);
    // Hand nState to every parameter of the audio document matching query, stopping at the
    // first failure (its result returned); S_FALSE when nothing matches, E_FAIL without a
    // parameter collection.
    HRESULT SetTrackParamsState(LONG nState, const CParamQuery& query);
    // *pbOff 1 when a matching parameter's state is 0; results as above.
    HRESULT IsAnyTrackParamStateOff(BOOL* pbOff, const CParamQuery& query);
    // Empties the automation document and gives it the default groups (a new project, or a file
    // from before songs kept one). The tracks already made attach again to the parameters they
    // name, as tracks made after would: left without, the first switch of a track's automation
    // (every undo step does one) would make those parameters and change the song. Each track
    // keeps the volume and pan it was given. E_FAIL without automation document, else the
    // emptying's result.
    HRESULT ResetAutomationDocument();
    CMarkerList* GetMarkerList() const { return m_pMarkers.get(); }
    IPitchMarkers* GetPitchMarkers() const { return m_pPitchMarkers; }

    // Soft synths and MIDI effects.
    int GetSoftSynthCount() const { return m_softSynths.GetCount(); }
    IMidiOutSoftware* GetSoftSynthOutput(int nIndex) const { return m_softSynths.GetAt(nIndex); }
    // Hardware output count + index of the output of pSynth; -1 when absent.
    int FindSoftSynthPort(IUnknown* pSynth) const;
    // The number of hardware MIDI outputs, as the engine's link tells it (0 without one): port
    // numbers below it are hardware ports, the soft synths' ports follow in their order.
    int GetHardwareOutCount() const;
    // The audio document tells of soft synths joining and leaving its graph. Removing one
    // moves every track on its port or above one port down.
    HRESULT OnSoftSynthAdded(const char* pszName, IUnknown* pSynth, const GUID& id);
    HRESULT OnSoftSynthRemoved(IUnknown* pSynth);
    // The insert of track nTrack with a reference added, and its chain without (either output
    // may be null); bCreate makes a missing one. 1, or 0 when absent or not made.
    BOOL FindMidiFxInsert(int nTrack, IFxInsert** ppInsert, IFxChain** ppChain, BOOL bCreate);
    void RekeyMidiFxInsert(int nOld, int nNew);
    void RemoveMidiFxInsert(int nTrack);
    // Null when the plug-in hosting is not installed.
    IUnknown* GetMidiFxContext() const { return m_pFxContext; }
    // Tracks on nPort (every port up to the last soft synth when negative), the bus track
    // aside, send their automated values again; then the MIDI automation host does.
    void ResendParamValues(int nPort);
    IMidiAutomationHost* GetMidiAutomationHost() const { return m_pHost; }
    // The system-exclusive banks by number; the engine makes them.
    CDict<int, CSysxBank*>& GetSysxBanks() { return m_sysxBanks; }
    // Sends every bank marked for automatic sending.
    void SendSysxBanks();

    // Song-wide conversions (model/SeqConvert.h). ConvertResolution scales every musical time
    // of the song from the current timebase to nTicks per quarter note; nothing happens for
    // the sequence the engine plays. The splits return 0 or the first failure (E_FAIL,
    // E_OUTOFMEMORY); events moved before a failure stay moved.
    void ConvertResolution(int nTicks, BOOL bQuiet);
    HRESULT SplitMixedStreams();
    HRESULT SplitStreamsByKey(CWArray<class CStream*>& streams, int nMode);

    // A sequence has no parent and always starts at zero.
    CBaseSeqCont* GetParent() const override { return nullptr; }
    void SetParent(CBaseSeqCont*) override {}
    BOOL IsDetached() const override { return TRUE; }

    // The tempo map recalculated its times: the audio bridge places the audio tracks again.
    void OnTempoMapRecalc(int nFirstTick) override;

    // Older files' audio-event envelopes: the envelope streams read for the song, by the engine
    // audio event they belong to, until the older-file conversion moves them to their places.
    // The song does not own the streams; whoever deletes one takes its entry out.
    CDict<CAudEvent*, CStream*>& GetOldEnvelopeIndex() { return m_oldEnvelopes; }

    // Playback: set when the sequence becomes the play sequence, cleared by the first start
    // rendered after that (which sends the tracks' patches and chases wherever it starts).
    BOOL GetFirstStartAfterAttach() const { return m_bFirstStartAfterAttach; }
    void SetFirstStartAfterAttach(BOOL bSet) { m_bFirstStartAfterAttach = bSet; }

    // Song files, through the link the file library installs (model/SongFileLink.h; without
    // it both answer kSongFileNoLink). ReadFile recognises the kind of file at the file's
    // position and loads it into this (empty) sequence; pszPath, when the data came from a named
    // file, or null. WriteFile saves in the kind the song was loaded as. Both answer a work-file
    // status (fileio/WorkFileStatus.h): kWfOk, a warning (IsWorkFileWarning) or a failure.
    int ReadFile(CFile* pFile, const char* pszPath);
    int WriteFile(CFile* pFile);
    // The named blobs kept with the song and written back unchanged.
    CSeqBagArray& GetBags() { return m_bags; }

    // Undo data: a copy of a song keeps tempo and meter maps of its own.
    // Gives the song, its tracks, streams, markers and audio document pServer, taking a
    // reference to it and dropping the one held to the old server. Null does nothing. The
    // tracks and streams are rebound in place: while this song plays, the caller holds the
    // engine's play thread for the call.
    void ReplaceTimeServer(ITimeServer* pServer);

    // Engine threads: a reference to the time server in force, held over one stretch of work
    // (a rendered buffer) so that a server replaced meanwhile stays valid until it ends.
    CWComPtr<ITimeServer> HoldTimeServer() const;

    // Sync settings: stores the record; while this is the play sequence the engine applies it
    // (model/SyncSettingsLink.h).
    void SetSyncSettings(const SyncSettings& sync);

private:
    // SetNowTime; the automation's parameters take their values at the new time only with
    // bTellParams.
    void PlaceNowTime(const CXTime& time, bool bTellParams);
    // A musical time as a sample position of the time server.
    LONG PunchSamples(LONGLONG nUTicks) const;
    // Whether ResetAutomationDocument may leave the tracks' unbuilt automation sets unbuilt:
    // an emptying that keeps them gives the song the parameters and levels a full one would.
    bool CanSetsStayUnbuiltThroughReset(IAutomationDoc* pAutomation);
    class CSoftSynthAdvise;

    // What CopySettingsTo carries.
    struct CSettings
    {
        LoopInfo loop;
        RecordFilter filter;
        SyncSettings sync;
        MetronomeInfo metronome;
        MidiThruInfo thru;
        BOOL bNowMoved = TRUE;
        int nClock = kClockInternal;
        int nTimebase = 960;
        int nFileKind = 0;
        BOOL bMarkForMediaPlayer = FALSE;
        BOOL bCopyright = FALSE;   // the song came from a file with a copyright notice
        int nTimerIndex = 1;
        int timerValues[3] = {32, 64, 128};
        CString infoTexts[kInfoTextCount] = {"untitled"};
        BOOL bShowNotesOnOpen = FALSE;
        BOOL bHoldsAudio = FALSE;
    };

    CSeq();
    ~CSeq() override;
    static CSeq* CreateImpl(CSeq* pSource, bool bOwnAutomation = false);
    void SetTimeServer(ITimeServer* pServer);
    bool MakeMarkers(const CMarkerList* pSourceList);
    bool ShareHost(IMidiAutomationHost* pHost);
    bool MakeFxContext();
    // Frees whatever has been made, in the order of destruction.
    void Teardown();

    ISeqAudBridge* m_pAudBridge = nullptr;   // owned
    CAudDocument* m_pDocument = nullptr;     // owned
    CDict<int, IFxInsert*> m_fxInserts;      // one reference each
    CDict<int, CTrack*> m_tracks;            // owned, by number
    CDict<int, CSysxBank*> m_sysxBanks;      // owned
    std::unique_ptr<CMarkerList> m_pMarkers;
    CTimeServerSlot m_pServer;               // one reference, published to the engine
    IPitchMarkers* m_pPitchMarkers = nullptr; // one reference
    CSettings m_settings;
    InputAssignment m_inputAssignment;
    CString m_versionTexts[2] = {"not available"};
    std::set<int> m_oldLevelsClaimed;
    CDict<int, CString*> m_soundFonts;       // owned copies
    int m_nArmedCount = 0;
    int m_nMutedCount = 0;
    int m_nSoloCount = 0;
    int m_nRecordMode = 0;
    int m_nRecordSetting2 = 0;
    BOOL m_bAutoPunch = FALSE;
    LONGLONG m_nPunchIn = 0;
    LONGLONG m_nPunchOut = 0;
    IMidiAutomationHost* m_pHost = nullptr;  // one reference
    CWArray<IMidiOutSoftware*> m_softSynths; // owned
    IUnknown* m_pFxContext = nullptr;        // one reference
    std::unique_ptr<CSoftSynthAdvise> m_pAdvise;
    CDict<CAudEvent*, CStream*> m_oldEnvelopes;   // not owned
    // Playback.
    BOOL m_bFirstStartAfterAttach = FALSE;
    CSeqBagArray m_bags;   // song files

    // Copyright notice read from a standard MIDI file; copies of the song carry it.
public:
    BOOL GetCopyrightFlag() const { return m_settings.bCopyright; }
    void SetCopyrightFlag(BOOL bCopyright) { m_settings.bCopyright = bCopyright; }
};

// The instrument of an output port and channel: a soft-synth port of the play sequence answers
// its synth's own instrument, any other port the instrument map's. Not counted; null when none.
IInstrument* GetPortInstrument(int nPort, int nChannel);
