#pragma once
// The console's strips as the console view makes them: a strip per MIDI or audio track, the
// group that holds one strip per aux bus, and a strip per main bus. Each shows its name box and
// its number; the controls of each kind are added by the strips' own work on top of these.
// Thread: user-interface thread. The console view owns the strips; a group owns its aux strips.
#include <memory>
#include <vector>

#include "console/ui/ConsoleStrip.h"

// What every strip of the application's console answers beyond the base.
class CZentConsoleStrip : public CBaseConsoleStrip
{
public:
    static constexpr int kStripWidth = 64;

    CZentConsoleStrip(CConsoleStripHost* pView, int nKind);

    BOOL CreateControls(BOOL bWithNameBox) override;
    void OnUpdate(CWnd* /*pSender*/, LPARAM /*lHint*/, void* /*pHint*/) override {}
    BOOL SetSectionState(int /*nSection*/, int /*nState*/) override { return FALSE; }
    void AddFaderControls(std::vector<CBaseConsoleControl*>& /*list*/) override {}
    void AddControls(std::vector<CBaseConsoleControl*>& /*list*/) override {}
    CBaseConsoleControl* GetControl(int /*nControlId*/) override { return nullptr; }
    void* GetControlObject(int /*nControlId*/) override { return nullptr; }
    // The strip's effects bin, or null while it has none.
    virtual CWnd* GetEffectsBin() { return nullptr; }
    void OnPaint() override;

protected:
    // The text under the name box: the strip's number as the user counts.
    virtual CString GetNumberText() = 0;
    int GetLineHeightOrDefault();
};

// A MIDI or audio track's strip.
class CTrackStrip : public CZentConsoleStrip
{
public:
    CTrackStrip(CConsoleStripHost* pView, int nKind, int nTrack);

    void SetTrack(int nTrack) override;
    int GetTrackNumber() override { return m_nTrack; }
    int GetStripNumber() override { return m_nTrack; }
    // Lets go of the controls bound to the track before the strip takes another number.
    virtual void DetachControls(BOOL /*bRedraw*/) {}

protected:
    CString GetNumberText() override;

private:
    int m_nTrack;
};

class CMidiTrackStrip : public CTrackStrip
{
public:
    CMidiTrackStrip(CConsoleStripHost* pView, int nTrack) : CTrackStrip(pView, kMidiTrackStrip, nTrack) {}
};

class CAudioTrackStrip : public CTrackStrip
{
public:
    CAudioTrackStrip(CConsoleStripHost* pView, int nTrack) : CTrackStrip(pView, kAudioTrackStrip, nTrack) {}
    // -1 while the strip has no audio input.
    virtual int GetAudioInput() { return -1; }
    // The console's record meter refresh while armed.
    virtual void UpdateRecordMeters() {}
};

class CAuxStripContainer;

// One aux bus; it lives inside its group.
class CAuxStrip : public CZentConsoleStrip
{
public:
    CAuxStrip(CConsoleStripHost* pView, CAuxStripContainer* pGroup, int nBus);

    int GetStripNumber() override { return m_nBus; }
    CAuxStripContainer* GetGroup() const { return m_pGroup; }

protected:
    CString GetNumberText() override;

private:
    CAuxStripContainer* m_pGroup;   // not owned
    int m_nBus;
};

// The group of the aux-bus strips: one strip in the console's row, of a fixed size, holding the
// aux strips side by side.
class CAuxStripContainer : public CZentConsoleStrip
{
public:
    explicit CAuxStripContainer(CConsoleStripHost* pView);
    ~CAuxStripContainer() override;

    // The group owns the strip from now on; its window is made with the group's.
    void AddAuxStrip(std::unique_ptr<CAuxStrip> pStrip);
    BOOL CreateControls(BOOL bWithNameBox) override;
    BOOL HasFixedSize() override { return TRUE; }
    std::pair<int, int> GetFixedSize() override;
    void SetTrack(int nTrack) override { m_nReservedTrack = nTrack; }
    // The reserved track number it was told, else -1.
    int GetStripNumber() override { return m_nReservedTrack; }
    int GetAuxCount() const { return static_cast<int>(m_auxStrips.size()); }
    CAuxStrip* GetAuxStrip(int nBus) const;
    // The aux strip after (before) pStrip, null at the end.
    CAuxStrip* GetNextAuxStrip(CAuxStrip* pStrip, BOOL bForward) const;
    CBaseConsoleControl* GetAuxControl(int nBus, int nControlId) const;
    CWnd* GetAuxEffectsBin(int nBus) const;
    void OnUpdate(CWnd* pSender, LPARAM lHint, void* pHint) override;

protected:
    CString GetNumberText() override { return CString(); }

private:
    std::vector<std::unique_ptr<CAuxStrip>> m_auxStrips;
    int m_nReservedTrack = -1;
};

// One main (virtual) bus.
class CMainStrip : public CZentConsoleStrip
{
public:
    CMainStrip(CConsoleStripHost* pView, int nBus);

    void SetTrack(int nTrack) override { m_nReservedTrack = nTrack; }
    int GetStripNumber() override { return m_nBus; }
    int GetTrackNumber() override { return m_nReservedTrack; }
    // Which main bus it shows; the description is the name.
    void SetBus(int nBus) { m_nBus = nBus; }

protected:
    CString GetNumberText() override;

private:
    int m_nBus;
    int m_nReservedTrack = -1;
};
