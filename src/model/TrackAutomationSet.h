#pragma once
// What the model asks of a track's automation set: the automation subsystem's connections of
// one track's parameters. The automation subsystem implements it; a track holds one once that
// subsystem made it (none in tests and before it exists).
// Thread: user-interface thread.
struct ITrackAutomationSet
{
    // The track's output port changed: its MIDI automation follows the port.
    virtual void SetPort(int nPort) = 0;
    // Connections are active exactly while the track is not archived.
    virtual void SetArchived(int bArchived) = 0;

protected:
    ~ITrackAutomationSet() = default;
};
