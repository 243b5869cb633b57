#pragma once
// The application services a panel asks for, through the host object its view gives it; the
// view's host answers them for the open document.
// Thread: user-interface thread only.
#include <string>

class IPanelorixHostApp
{
public:
    virtual ~IPanelorixHostApp() = default;
    // The properties of the track with this 0-based index changed (views redraw it).
    virtual void TrackChanged(int nTrackIndex) = 0;
    // The panel's name or modified state changed: the view's title follows.
    virtual void TitleChanged() = 0;
    // A body was read: the view takes back its placement and modes from the panel.
    virtual void RestoreView() = 0;
    // The document's current track number, stored in panel files.
    virtual int GetCurrentTrack() = 0;
    // Whether the document can give the track with this index a clip container at time 0.
    virtual int IsTrackUsable(int nTrackIndex) = 0;
    virtual void SetDocumentModified() = 0;
    // The name of the panel file being opened (its title without the extension).
    virtual std::string GetPendingPanelName() = 0;
    // The program's settings every panel copies when it is made (see CPanel's program-wide
    // settings).
    virtual int GetMaxPanelUndoSteps() = 0;
    virtual int GetBaseOctave() = 0;
    virtual int GetShowWidgetBitmaps() = 0;
};
