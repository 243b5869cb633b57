#pragma once
// The percussion bindings page: which staff position, notehead, articulation and circle each
// MIDI key of a drum track is drawn with, and the default used for keys bound to nothing. It
// edits the track's map in place (the host keeps a packed copy to restore on Cancel) and offers
// the map as its preset. Keys played on a MIDI input select themselves while a list has the
// focus.
// Thread: user-interface thread. Track and map are borrowed and must outlive the page.
#include <vector>

#include "model/PercussionMap.h"
#include "notation/ui/PercussionKey.h"
#include "uikit/ui/GenDialog.h"

class CTrack;

// The class under which the page's presets are filed.
inline constexpr GUID kPercussionBindingsPresets = {0x3E2B9A41, 0x7C55, 0x4F0E,
                                                    {0x9A, 0x61, 0x2D, 0x83, 0x4B, 0x17, 0xC2, 0x58}};

class CPercussionBindingsPage : public CGenPropertyPage
{
public:
    // The position list's pitches: the naturals from 53 to 91.
    static constexpr int kFirstPosition = 53;
    static constexpr int kLastPosition = 91;

    // nLines: the track's first staff row's line count (1 or 5), for the preview.
    CPercussionBindingsPage(CTrack* pTrack, CPercussionMap& map, int nLines);

    BOOL OnInitDialog() override;

    // The page's (empty) base data, then a u32 byte count and the packed map; loading refills
    // the lists.
    HRESULT Load(IStream* pStm) override;
    HRESULT Save(IStream* pStm, BOOL fClearDirty) override;
    HRESULT GetSizeMax(ULARGE_INTEGER* pcbSize) override;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnTimer(UINT_PTR nIDEvent) override;
    // The line from the selected key to its selected position.
    void OnPaint() override;

private:
    int SelectedKey() const;
    // The middle of the selected line's edge nearest the other list, in page coordinates;
    // FALSE without a selection or when it is scrolled out of sight.
    BOOL SelectedLineEdge(int nList, BOOL bRightEdge, CPoint* pPoint) const;
    // The display pitch of the selected position, -1 without one.
    int SelectedPosition() const;
    // The key list's line: its mark, pitch name and instrument note name.
    CString KeyLine(int nKey) const;
    void FillLists();
    void RefreshKeyLine(int nKey);
    void RefreshPositionLine(int nPitch);
    void FillDefaultList();
    void ShowFields(int nHead, int nArtic, BOOL bCircle);
    void ReadFields(int* pnHead, int* pnArtic, BOOL* pbCircle) const;
    void ShowRecommendation(int nPitch);
    void UpdateButtons();

    void OnKeySelected();
    void OnPositionSelected();
    void OnPositionDoubleClicked();
    void OnDefaultFocused();
    void OnFieldChanged();
    void OnBind();
    void OnUnbind();
    void OnDefault();
    void OnClear();
    void OnListFocus(int nID, BOOL bFocus);

    CTrack* m_pTrack;
    CPercussionMap& m_map;
    std::vector<CString> m_keyNames;   // by key; the instrument's note names, read once
    CPercussionKey m_preview;
    int m_nFocusList = 0;   // the list that has the focus, 0 none
};
