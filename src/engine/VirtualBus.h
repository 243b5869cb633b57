#pragma once
// Output port numbers: 0 and up are MIDI ports, negative ports the audio engine's virtual
// main buses, counted down from -1 (bus 0).

// The virtual bus of nPort: -1 - nPort for a negative port while the audio engine offers
// virtual buses (HasVirtualBuses, engine/MidiPort.h); otherwise -1 (none).
int PortToVirtualBus(int nPort);

// Gives the model this port table's answer for the buses that envelopes bind to.
void InstallVirtualBusLookup();
