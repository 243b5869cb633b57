#pragma once
// Main buses played mono or stereo. A bus's interleave parameter (kind PARAMKIND_BusInterleave:
// 0 mono, 1 stereo) is what its strip's switch, envelopes and the mono playback command set;
// the document's interleave setting is what the mix plays, and an envelope on the parameter
// switches it while envelopes play (AudMixerLevels.h). Whoever sets the parameter's value sets
// the document's setting with it, as the bus strip's switch does, so that the console's switch,
// which sets only the document's, and the parameter never disagree for long.
// Thread: user-interface thread.
class CAudDocument;

// Whether any virtual bus of doc is mono (interleave 1).
bool AudIsAnyBusMono(const CAudDocument& doc);
// Sets every main-bus interleave parameter of doc's automation to dValue (0..1), telling its
// connections, and the interleave of each bus they name to match (2 for at least 0.5, else 1);
// returns how many parameters were set (0 without an automation document).
int AudSetBusInterleaveParams(CAudDocument& doc, double dValue);
