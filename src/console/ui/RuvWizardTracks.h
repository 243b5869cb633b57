#pragma once
// What the guided wizards do to a project's tracks: disarm them all, make one track record from
// the Halbrek Z-9's input through the device's master bus, and route the first eight tracks to
// the device's buses. Each change runs inside the edit guard (the engine paused, the views told
// of the batch by hints 28 and 29) and tells the views of each track it changed.
// Thread: user-interface thread.
class CBaseDocument;

// Every track disarmed and without audio input (MIDI input masks stay); 1.
int ResetWizardTracks(CBaseDocument& doc);
// Track nTrack, created (unmuted) when missing, on the device's master bus with the device's
// input nOffset, armed, and the project on the audio clock. False, after the warning "Cannot
// allocate new track", when the track could not be created.
bool PrepareWizardTrack(CBaseDocument& doc, int nTrack, int nOffset);
// Tracks 0..7 (created when missing) to the device's buses: selector 8 all to the master bus,
// -1 all to the effects bus, otherwise track nSelector to the effects bus and the rest to the
// master bus. 1 on success; 0, after the warning, at the first track that could not be created.
int RouteWizardTracks(CBaseDocument* pDoc, int nSelector);
