#pragma once
// The audio device on a JACK server, over libjack itself, so that the program's ports carry the
// names the program gives its channels and a server that comes back is found again. The
// program is one client, "Tonvale", with one port per output and per input channel, named as
// the program names its channels when they belong to no hardware ("Выход n", "Вход n"); the
// outputs connect in order to the input ports of the client the device names (the chosen
// device, "system" for the machine's hardware), the inputs to that client's output ports. The
// stream runs at the server's rate and buffer length, in 32-bit float, the server's own format.
// The ports, and every connection made to them, last while a device on the server is there:
// they are made with the first device (as soon as the server answers) and go with the last, so
// that a musician's own connections survive play and stop, which only start and stop the
// sound. A device made in place of another moves only the connections the program made itself,
// to the client it names. The client is the only one the program opens on the server: the
// devices are listed through it too, never through clients opened for a question and closed.
// libjack ends a closing client's notification thread by cancelling it at any instruction, and
// one cancelled while it takes in another client's arrival (as when a server that comes back is
// joined by every client at once) leaves the library's lock held, so that the program would wait
// for ever in its next open or close: the client is therefore never closed while its server runs.
// One its server ended is closed by libjack itself when a client is next opened in the program.
// A server that stops ends the stream (IsLost); a later question or start opens a new client
// once the server is back, and the ports are made again on it.
// Thread: any caller's thread (one at a time per device); the buffers are taken on JACK's.
#include <memory>
#include <string>
#include <vector>

class CAudDevice;
struct CAudDeviceInfo;

// The name the program's client goes by on the server.
inline constexpr const char* kAudJackClientName = "Tonvale";

// A client on the server with audio ports that the program can play into or record from.
struct CAudJackPeer
{
    std::string strName;
    int nPlayback = 0;      // ports that take sound: the program's outputs connect to them
    int nCapture = 0;       // ports that give sound: the program's inputs connect from them
};

// The clients with audio ports on the server, in the order the server lists their ports, the
// program's own left out; none when no server answers. Asked through the program's client.
std::vector<CAudJackPeer> AudListJackPeers();

// The device whose outputs and inputs info gives: strOutputName and strInputName are the
// clients whose ports they connect to (an empty input name: inputs connected to nothing).
std::unique_ptr<CAudDevice> AudCreateJackDevice(const CAudDeviceInfo& info);
