#pragma once
// The audio device on a JACK server, over libjack itself, so that the program's ports carry the
// names the program gives its channels and a server that comes back is found again. The
// program is the client "Tonvale" with one port per output and per input channel, named as
// the program names its channels when they belong to no hardware ("Выход n", "Вход n"); the
// outputs connect in order to the input ports of the client the device names (the chosen
// device, "system" for the machine's hardware), the inputs to that client's output ports. The
// stream runs at the server's rate and buffer length, in 32-bit float, the server's own format.
// A server that stops ends the stream (IsLost); a later Start opens a new client once the
// server is back.
// The client stays open from the first question to the server (a start, or the rate asked while
// the server is looked for) until the server ends it or the device goes: a stop deactivates it
// and takes its ports away. libjack ends a closing client's notification thread by cancelling
// it at any instruction, and one cancelled while it takes in another client's arrival (as when
// a server that comes back is joined by every client at once) leaves the library's lock held,
// so that the program would wait for ever in its next open or close.
// Thread: Start and Stop on the caller's thread; the buffers are taken on JACK's.
#include <memory>

class CAudDevice;
struct CAudDeviceInfo;

// The name the program's client goes by on the server.
inline constexpr const char* kAudJackClientName = "Tonvale";

// The device whose outputs and inputs info gives: strOutputName and strInputName are the
// clients whose ports they connect to (an empty input name: inputs connected to nothing).
std::unique_ptr<CAudDevice> AudCreateJackDevice(const CAudDeviceInfo& info);
