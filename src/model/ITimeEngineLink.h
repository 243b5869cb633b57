#pragma once
// What the time service asks of the playback engine and of the audio engine library: the
// playing song's driver position and clock, the driver's tempo, the clock source's timer
// resolution and the audio transport's SMPTE settings. The engine installs its link when it
// starts and removes it when it stops. Without a link nothing plays: time servers keep their
// own now time and tempo maps only store their settings.
// Thread: installed and removed on the user-interface thread while no song plays; read from
// any thread.
struct ITimeServer;

struct ITimeEngineLink
{
    // The time server of the sequence the transport is playing; null while nothing plays.
    virtual ITimeServer* GetPlayingTimeServer() = 0;
    // The driver's current play position in ticks.
    virtual int GetDriverPosition() = 0;
    // Whether the playing sequence runs on the internal clock (clock source 0).
    virtual bool IsPlayingOnInternalClock() = 0;
    // Hands a tempo in hundredths of a beat per minute to the driver at once.
    virtual void SetDriverTempo(int nTempo) = 0;
    // A tempo map's timer setting changed to nValue: the transport passes it to its clock
    // source when pServer belongs to its play sequence and a clock source is attached.
    virtual void OnTimerSettingChanged(ITimeServer* pServer, int nValue) = 0;
    // The audio transport's SMPTE format (0 24, 1 25, 2 29.97 drop-frame, 3 30 fps) and its
    // SMPTE start offset.
    virtual void SetSmpteFormat(int nFormat) = 0;
    virtual void SetSmpteOffset(int nHours, int nMinutes, int nSeconds, int nFrames) = 0;

protected:
    ~ITimeEngineLink() = default;
};

// pLink stays the caller's; null removes the link.
void SetTimeEngineLink(ITimeEngineLink* pLink);
ITimeEngineLink* GetTimeEngineLink();
