#pragma once
// The pictures every console strip shares: the mute, solo, arm, archived, phase and interleave
// buttons and the two pictures of the audio strips, one set for the process, loaded by the first
// live strip and freed with the last (the strips count themselves in and out). A display of 256
// colours or fewer takes the 8-bit set, any other the 24-bit set; both sets hold pictures of the
// same meaning, so the lit phase picture is the lit one at either depth.
// Thread: user-interface thread; the count is not guarded.
#include "platform/ui/CGdiObject.h"

struct CStripBitmaps
{
    CBitmap soloOn;
    CBitmap soloOff;
    CBitmap muteOn;
    CBitmap muteOff;
    CBitmap armOn;
    CBitmap armOff;
    CBitmap archived;
    CBitmap phaseLit;    // shown while the track's phase is inverted
    CBitmap phaseDark;
    CBitmap interleaveStereo;
    CBitmap interleaveMono;
    CBitmap interleaveAutoStereo;
    CBitmap interleaveAutoMono;
    CBitmap audioFirst;    // resource 979, or 992 on deeper displays
    CBitmap audioSecond;   // resource 990, or 991 on deeper displays
};

// The resource names of the set for the display's colour depth, in the order of CStripBitmaps.
constexpr int kStripBitmapCount = 15;
const LPCTSTR* StripBitmapNames(BOOL bFewColors);

// The first call loads the set (bFewColors: the display has 256 colours or fewer); each call
// counts one holder. The last release frees the set.
void AcquireStripBitmaps(BOOL bFewColors);
void ReleaseStripBitmaps();
// How many holders the set has now.
int GetStripBitmapHolders();
// The set; its bitmaps have handles only while it has holders.
CStripBitmaps& GetStripBitmaps();

// The track strips' own pictures: the volume fader's backing and the send enable indicators.
// Loaded by the first live track strip (bFewColors: the 8-bit indicators) and freed with the last.
struct CTrackStripPictures
{
    CBitmap faderBacking;
    CBitmap sendEnableOn;
    CBitmap sendEnableOff;
};
void AcquireTrackStripPictures(BOOL bFewColors);
void ReleaseTrackStripPictures();
CTrackStripPictures& GetTrackStripPictures();

// Registers the pictures under their resource names; RegisterConsoleUiResources calls it.
void RegisterStripBitmaps();

// The hardware-mixer strips' buttons, one set for the process like the strips' own: loaded by
// the first living hardware-mixer strip and freed with the last.
struct CQarvexButtonBitmaps
{
    CBitmap soloOn;
    CBitmap soloOff;
    CBitmap phaseOn;
    CBitmap phaseOff;
    CBitmap muteOn;
    CBitmap muteOff;
    CBitmap sendMuteOff;
    CBitmap sendMuteOn;
    CBitmap auxPre;
    CBitmap auxPost;
};

// The resource names of the set for the display's colour depth, in the order of
// CQarvexButtonBitmaps.
constexpr int kQarvexBitmapCount = 10;
const LPCTSTR* QarvexBitmapNames(BOOL bFewColors);
// The first call loads the set (bFewColors: the 8-bit pictures, else the "_24BIT" ones); each
// call counts one holder. The last release deletes the bitmaps and clears them.
void LoadQarvexButtonBitmaps(BOOL bFewColors);
void ReleaseQarvexButtonBitmaps();
int GetQarvexBitmapHolders();
CQarvexButtonBitmaps& GetQarvexButtonBitmaps();
