#pragma once
// The application services a panel asks for, through the host object its view gives it. The
// widgets use these two; the view's host answers them for the open document.
// Thread: user-interface thread only.

class IPanelorixHostApp
{
public:
    virtual ~IPanelorixHostApp() = default;
    // The properties of the track with this 0-based index changed (views redraw it).
    virtual void TrackChanged(int nTrackIndex) = 0;
    // Whether the document can give the track with this index a clip container at time 0.
    virtual int IsTrackUsable(int nTrackIndex) = 0;
};
