#pragma once
// MIDI input connections: CMidiInConnection lets one kind of incoming MIDI message move an
// automation parameter. It is filed with the song's MIDI-in connection manager, which hands it
// the matching input; an input mode turns the message into a value 0..1 (absolute, a toggle on
// a trigger value, relative steps or factors from a table) and the connection sets the
// parameter. CRemoteSyncMidiConnection also sends the parameter's value back to the device
// (motorised faders, LED rings) and ignores input for a hold-off time after each send, so the
// device's echo of the value just sent does not fight the user.
// Thread: input arrives on the MIDI-input thread inside the manager's lock; the connection's
// own (recursive) lock is taken inside it, never the other way round, and is released before
// the parameter is set, so the parameter's notifications (to this connection too, with
// notify-self) never hold one connection's lock while taking another's. Registration and the
// setters run on the user-interface thread and hold no connection lock while they call the
// manager. OnNotify runs on whatever thread changed the parameter. The connection does not own
// its manager; the manager holds a reference to each connection it files.
#include "automation/MidiConnection.h"

class CMidiInConnectionMgr;

class CMidiInConnection : public CBaseMidiConnection
{
public:
    enum eInputMode
    {
        kAbsolute = 0,
        kToggle = 1,          // flips between 0 and 1 on the trigger value
        kRelativeSteps = 2,   // adds the step table's entry for the data value
        kRelativeFactors = 3, // multiplies by the factor table's entry
    };

    // A new connection registered with pDoc (a new id), initialised, unregistered and
    // suspended, on pMgr; *ppConnection gets the only reference. E_POINTER for a null out or
    // document, E_UNEXPECTED without a manager; the manager starts observing MIDI input when
    // it has not yet, and a failure to do so is returned (the connection is then gone).
    static HRESULT Create(CMidiInConnection** ppConnection, IUnknown* pDoc, CMidiInConnectionMgr* pMgr,
                          IUnknown* pOuter = nullptr);

    // A short-message event the manager found for this connection's kind, channel and number;
    // nothing happens while suspended or without a parameter.
    virtual HRESULT OnShortMessage(CEvent& event);
    // A system-exclusive data event: TRUE when it has this connection's layout (also while
    // suspended), else FALSE.
    virtual BOOL OnSysxMessage(CEvent& event);
    // A note-off of nKey on nChannel: a momentary note connection of that key and channel
    // sets its parameter to 0.
    virtual HRESULT OnNoteOff(int nKey, int nChannel);
    // 1: a value from input is set without a sender, so this connection hears it too; 0: this
    // connection is the sender. SetNotifySelf returns the old value.
    LONG GetNotifySelf();
    LONG SetNotifySelf(LONG bNotifySelf);

    // S_FALSE when already registered (or, for Unregister, not registered), E_FAIL without a
    // manager, else the manager's add or remove result.
    HRESULT Register();
    HRESULT Unregister();
    BOOL IsRegistered();

    HRESULT SetMsgType(WORD nType) override;
    HRESULT SetControllerNum(WORD nNumber) override;
    HRESULT SetNoteKey(WORD nKey) override;
    HRESULT SetRpnNum(WORD nNumber) override;
    HRESULT SetNrpnNum(WORD nNumber) override;
    HRESULT SetChannel(WORD nChannel) override;
    HRESULT SetPort(WORD nPort) override;
    HRESULT SetSysxPrefix(const BYTE* pBytes, int nLength) override;
    // A registered connection leaves its manager first; the connection always ends
    // unregistered. E_FAIL when a read came short.
    HRESULT Load(CFile* pFile, int* pStatus) override;

    // Re-files a registered connection, like the message setters.
    HRESULT SetAllChannels(BOOL bAllChannels);
    BOOL IsAllChannels();
    void SetInputMode(LONG nMode);
    void SetBuiltIn(BOOL bBuiltIn);
    BOOL IsBuiltIn();
    void SetAux(double dAux);
    double GetAux();
    // Under the lock. AddStepEntry replaces the step of a data value already there; 1 on
    // success, 0 when memory fails.
    BOOL AddStepEntry(WORD nData, float fStep);
    void ClearStepTable();
    // True unless the kind is one of the system-exclusive ones.
    bool IsContinuousKind();

    // Opens an edit gesture on the parameter for this connection (BeginEdit), so automation
    // recording sees one movement until EndTouch; S_FALSE when one is open already.
    HRESULT BeginTouch();
    // Closes it (EndEdit) and clears the touch flag when that succeeds; S_FALSE when there was
    // nothing to end.
    HRESULT EndTouch();

    // The base copy, then input mode, channel scope, built-in flag, aux value and both tables.
    // A registered target is taken out of its manager for the copy and filed again after it.
    HRESULT CopyInputTo(CMidiInConnection* pTarget);
    // A new input connection on pDoc and this connection's manager, with this one copied into
    // it; null on failure.
    CMidiInConnection* CloneAsInput(IUnknown* pDoc);

    // The parameter changed: its value becomes the last value.
    HRESULT OnNotify(double dValue) override;

protected:
    CMidiInConnection() = default;
    ~CMidiInConnection() override = default;

    // Create for this class and the remote-sync class.
    template <class TConnection>
    static HRESULT Make(TConnection** ppConnection, IUnknown* pDoc, CMidiInConnectionMgr* pMgr, IUnknown* pOuter);
    EMidiConnectionClass GetRecordClass() const override { return EMidiConnectionClass::kInput; }

private:
    friend class CMidiInConnectionMgr;

    // Runs change between leaving the manager and coming back, when registered.
    template <class Change>
    HRESULT Refiled(Change change);
    // The value a short message of this connection's kind gives; false when it gives none
    // (suspended, another kind, a value the mode ignores).
    bool ShortMessageValueLocked(CEvent& event, double* pValue);
    // Gives dValue (clamped to 0..1) to the parameter and keeps it as the last value. The
    // lock is not held while the parameter notifies its connections: each takes its own.
    void GiveToParam(double dValue);
    // The step or factor for nData; false when the table has none.
    static bool FindEntry(const std::vector<CMidiConnectionRecord::CTableEntry>& table, int nData, float* pValue);
    // The manager marks the connection filed or not, and forgets itself when it goes.
    void MarkRegistered(BOOL bRegistered);
    void DetachManager();

    CMidiInConnectionMgr* m_pMgr = nullptr;   // not owned; guarded by m_lock
    LONG m_bTouched = 0;                      // guarded by m_lock
    LONG m_bNotifySelf = 1;                   // guarded by m_lock
};

class CRemoteSyncMidiConnection final : public CMidiInConnection
{
public:
    static HRESULT Create(CRemoteSyncMidiConnection** ppConnection, IUnknown* pDoc, CMidiInConnectionMgr* pMgr,
                          IUnknown* pOuter = nullptr);

    // Input passes only when the hold-off has run out since the last send.
    HRESULT OnShortMessage(CEvent& event) override;
    BOOL OnSysxMessage(CEvent& event) override;
    HRESULT OnNoteOff(int nKey, int nChannel) override;
    // Sends the value (with the inset applied, through the output curve) to the connection's
    // port and channel unless suspended; the result is the build's.
    HRESULT OnNotify(double dValue) override;
    // Sends the stored value.
    HRESULT OnReset() override;

private:
    friend class CMidiInConnection;   // Make builds it
    CRemoteSyncMidiConnection() = default;
    ~CRemoteSyncMidiConnection() override = default;

    HRESULT Initialize() override;
    // Whether input may pass now; compared in unsigned 32-bit milliseconds, so it holds
    // across the wrap of the tick counter.
    bool HoldOffOver();

    DWORD m_dwHoldOff = 500;   // milliseconds; guarded by m_lock
    DWORD m_dwSendStamp = 0;   // GetTickCount at the last send; guarded by m_lock
};
