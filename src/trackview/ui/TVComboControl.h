#pragma once
// The strips' drop-down controls for inputs and outputs: a framed rectangle with a short label,
// the current choice and an arrow. A click on the arrow opens the list of choices as a pop-up
// menu, "+" and "-" step through them, Enter, F2 and a double click open the list (the MIDI input
// a typed entry). They keep no value of their own: every paint, text and list reads the track,
// the engine or the aux strip afresh. A choice goes straight into the track or the engine and
// the views hear of it through the document's hints.
// Thread: user-interface thread.
// Ownership: the strip's site owns its drop-downs.
#include "automation/StripControl.h"

class CMenu;
class CSeq;
class CTrack;

class CTVComboControl : public CTVControl
{
public:
    CTVComboControl(CTVControlSite* pSite, UINT nLabel);

    // What Enter, F2 and a double click do.
    virtual void Open() = 0;
    // Applies the list item nId.
    virtual void OnChoose(int nId);
    // Appends the choices to an empty pop-up menu.
    virtual void FillMenu(CMenu* pMenu) = 0;
    virtual void GetValueText(CString* pText) const = 0;
    virtual void Next() = 0;
    virtual void Previous() = 0;
    virtual void Layout();

    void SetSize(int cx, int cy, bool bRepaint) override;
    void MoveTo(const POINT* pPoint, bool bRepaint) override;
    void Draw(CDC* pDC) override;
    void OnButtonDown(UINT nFlags, int x, int y) override;
    void OnDoubleClick(UINT nFlags, int x, int y) override;
    BOOL OnKeyDown(UINT nKey, UINT nRepeat, UINT nFlags) override;

    // The list as a pop-up menu at the control's lower right corner; applies the choice.
    void ShowList();
    // Whether x lies in the arrow zone: the rightmost arrow width + 2 pixels.
    bool InArrowZone(int x) const;

    const RECT& GetLabelRect() const { return m_rcLabel; }
    const RECT& GetTextRect() const { return m_rcText; }
    const RECT& GetArrowRect() const { return m_rcArrow; }

protected:
    CSeq* GetSeq() const;
    // The strip's track; null when none.
    CTrack* GetTrack() const;
    // The tool tip: the text nPrefix followed by the value text.
    CString PrefixedValueText(UINT nPrefix) const;
    void ShowStatus() const;
    void Repaint();

private:
    RECT m_rcLabel{};
    RECT m_rcText{};
    RECT m_rcArrow{};
};

// The audio input of an audio track: -1 none, else an input of the audio engine.
class CTVAudioSourceCtrl final : public CTVComboControl
{
public:
    explicit CTVAudioSourceCtrl(CTVControlSite* pSite);
    void Open() override { ShowList(); }
    void OnChoose(int nId) override;
    void FillMenu(CMenu* pMenu) override;
    void GetValueText(CString* pText) const override;
    void Next() override;
    void Previous() override;
    void GetToolTipText(CString* pText) const override;
    // Nothing while recording.
    void SetInput(int nInput);
};

// The output of an audio track: the virtual buses as ports -1 .. -N.
class CTVAudioPortCtrl final : public CTVComboControl
{
public:
    explicit CTVAudioPortCtrl(CTVControlSite* pSite);
    void Open() override { ShowList(); }
    void OnChoose(int nId) override;
    void FillMenu(CMenu* pMenu) override;
    void GetValueText(CString* pText) const override;
    void Next() override;
    void Previous() override;
    void GetToolTipText(CString* pText) const override;
    // Nothing while recording.
    void SetPort(int nPort);
};

// The MIDI input mask of a MIDI track, as none, omni or one channel.
class CTVMidiSourceCtrl final : public CTVComboControl
{
public:
    explicit CTVMidiSourceCtrl(CTVControlSite* pSite);
    // A typed number: -1 none, 0 omni, 1..16 a channel.
    void Open() override;
    void OnChoose(int nId) override;
    void FillMenu(CMenu* pMenu) override;
    void GetValueText(CString* pText) const override;
    void Next() override;
    void Previous() override;
    void GetToolTipText(CString* pText) const override;
    // Replaces the whole mask; nothing while recording.
    void SetMask(DWORD dwMask);

private:
    DWORD GetMask() const;
};

// The output port of a MIDI track: the hardware outputs, then the song's soft synths.
class CTVMidiPortCtrl final : public CTVComboControl
{
public:
    explicit CTVMidiPortCtrl(CTVControlSite* pSite);
    void Open() override { ShowList(); }
    void OnChoose(int nId) override;
    void FillMenu(CMenu* pMenu) override;
    void GetValueText(CString* pText) const override;
    void Next() override;
    void Previous() override;
    void GetToolTipText(CString* pText) const override;
    // Moves the track and sends its bank and patch again on the new port.
    void SetPort(int nPort);
    // "n-" and the instrument's or the port's name.
    CString PortText(int nPort) const;
};

// The hardware output that virtual bus nBus plays on; -1 none.
class CTVMainAudioPortCtrl final : public CTVComboControl
{
public:
    CTVMainAudioPortCtrl(CTVControlSite* pSite, int nBus);
    void Open() override { ShowList(); }
    void OnChoose(int nId) override;
    void FillMenu(CMenu* pMenu) override;
    void GetValueText(CString* pText) const override;
    void Next() override;
    void Previous() override;
    void GetToolTipText(CString* pText) const override;
    // Nothing while recording or when the engine refuses.
    void SetDestination(int nDest);

private:
    // False when the engine does not answer for the bus.
    bool GetDestination(int* pnDest) const;

    int m_nBus;
};

// What an aux strip lets its output drop-down read and set: the aux's output port, -1 .. -N.
class IAuxOutputSite
{
public:
    virtual int GetAuxOutputPort(int nSend) const = 0;
    // A port the aux already has is ignored.
    virtual void SetAuxOutputPort(int nSend, int nPort) = 0;

protected:
    ~IAuxOutputSite() = default;
};

// The output bus of aux nSend, through its strip (an IAuxOutputSite).
class CTVAuxPortCtrl final : public CTVComboControl
{
public:
    CTVAuxPortCtrl(CTVControlSite* pSite, int nSend);
    void Open() override { ShowList(); }
    void OnChoose(int nId) override;
    void FillMenu(CMenu* pMenu) override;
    void GetValueText(CString* pText) const override;
    void Next() override;
    void Previous() override;
    void GetToolTipText(CString* pText) const override;
    void SetChoice(int nChoice);

private:
    IAuxOutputSite* GetAuxSite() const;
    int GetPort() const;

    int m_nSend;
};
