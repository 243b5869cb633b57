#pragma once
// Envelope recordings end on the engine's threads; what they recorded is written into the
// envelopes on the user-interface thread, under the edit guard, through a thread message. The
// project of the song the transport plays is then told that its tracks' events changed, so its
// views show the new nodes and it counts as modified.
// Thread: Install and Remove on the user-interface thread (at engine start and stop).

void InstallRecordedEnvelopeWriter();
void RemoveRecordedEnvelopeWriter();
