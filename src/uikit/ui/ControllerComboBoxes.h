#pragma once
// Three combo boxes with which a dialog chooses a kind of MIDI value, its controller, RPN or
// NRPN number, and a channel. Kinds: 0 velocity, 1 wheel, 2 channel aftertouch, 3 controller,
// 4 RPN, 5 NRPN. A dialog fills the kind box, then fills the number and channel boxes for the
// chosen kind, and fills them again whenever the kind changes. The number box names the
// numbers from the instrument of a track's output port and channel.
// Thread: user-interface thread. The boxes borrow the document; it must outlive them.
#include "platform/ui/Controls.h"

class CBaseDocument;
class CFont;
class CNameList;
struct IInstrument;

constexpr UINT IDS_CONTROLLER_KIND_VELOCITY = 17193;
constexpr UINT IDS_CONTROLLER_CHANNEL = 17194;
constexpr UINT IDS_CONTROLLER_ALL_CHANNELS = 18079;

// The kinds of value, velocity offered first only on request. The box fills itself when its
// window is made.
class CControllerTypeComboBox : public CComboBox
{
public:
    void SetOfferVelocity(BOOL bOffer) { m_bOfferVelocity = bOffer; }
    // Resets the list to the kinds: "Скорость" (with the flag), "Wheel", "ChanAft",
    // "Control", "RPN", "NRPN".
    void Fill();
    // The width of the widest kind's text in pFont, velocity's included, for a box made to show
    // every kind whole.
    static int WidestKindWidth(CFont* pFont);
    // The chosen kind; without a choice -1 with the velocity entry, 0 without it.
    int GetKind() const;
    // Chooses nKind when its entry is in the list; otherwise the choice stays.
    void SetKind(int nKind);

protected:
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;

private:
    BOOL m_bOfferVelocity = TRUE;
};

// Controller, RPN or NRPN numbers, by name where the track's instrument names them; the user
// may type a name or a number as well.
class CControllerComboBox : public CComboBox
{
public:
    // nTrack is read at each fill: the box follows the number it refers to.
    CControllerComboBox(CBaseDocument* pDoc, const int& nTrack) : m_pDoc(pDoc), m_nTrack(nTrack) {}

    // The instrument that names the numbers when the track gives none (no such track, or no
    // instrument on its port and channel); null for none. Not counted: it must outlive the box.
    void SetDefaultInstrument(IInstrument* pInstrument) { m_pDefaultInstrument = pInstrument; }

    // Kinds 0-2 have no number: the box is disabled and empty. Kinds 3-5 enable it and list
    // the names of the instrument's list for the kind, the first chosen; an empty list shows
    // the number 0; without a list the box stays empty. Other kinds leave the box empty.
    void Fill(int nKind);
    // As Fill, but the entry named for nNumber is chosen; without one the box shows nNumber
    // (the controller pane's box, which follows the pane's number).
    void Fill(int nKind, int nNumber);
    // Shows nNumber as the list's name for it, else as a number (a controller's in decimal,
    // a parameter's by the MSB:LSB display setting).
    void ShowNumber(int nNumber);
    // The number of a listed name (any letter case), else the text read as a number (0-127 for
    // controllers, 0-16383 for RPN and NRPN, as MSB:LSB or plain by the display setting); -1
    // for text that is neither.
    int GetNumber() const;
    // The instrument's name list for nKind, with a reference for the caller; null for kinds
    // without names or when the track or its instrument has none.
    CNameList* GetNameList(int nKind) const;

private:
    // Resets the box for nKind and lists the kind's names; false when the kind has no number or
    // the track has no name list (the box then stays empty).
    bool FillNames(int nKind);

    CBaseDocument* m_pDoc;
    const int& m_nTrack;
    IInstrument* m_pDefaultInstrument = nullptr;
    int m_nKind = -1;
};

// Channels 1-16 ("Канал %d"), after "Все каналы" when all channels are offered.
class CControllerChannelComboBox : public CComboBox
{
public:
    void SetOfferAllChannels(BOOL bOffer) { m_bOfferAll = bOffer; }
    // With bEnable the box is enabled and filled, its first entry chosen; else disabled and empty.
    void Fill(BOOL bEnable);
    // 0-15, or -1 for all channels.
    int GetChannel() const;
    // The width of the widest entry's text in pFont, "all channels" included, for a box made to
    // show every entry whole.
    static int WidestChannelWidth(CFont* pFont);

private:
    BOOL m_bOfferAll = TRUE;
};
