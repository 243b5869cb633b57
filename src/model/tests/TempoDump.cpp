// Reads tempo maps and queries from standard input and prints the time server's answers, one
// line per query, for the cross-check script beside it. Lines:
//   map                      starts a new map (100.00 BPM at tick 0)
//   tempo <tick> <tempo>     adds a tempo in hundredths of a BPM
//   tick <ticks>             -> tick <ticks> <seconds> <microseconds or "-">
//   seconds <s>              -> seconds <s> <uticks>
//   span <ticks> <origin>    -> span <ticks> <origin> <seconds between origin and origin + ticks>
//   sspan <s> <origin>       -> sspan <s> <origin> <uticks between origin and origin + s seconds>
#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>

#include "model/TempoMap.h"
#include "model/TimeServer.h"

int main()
{
    ITimeServer* pServer = NewTimeServer();
    std::string line;
    while (std::getline(std::cin, line)) {
        std::istringstream in(line);
        std::string command;
        in >> command;
        if (command == "map") {
            pServer->Release();
            pServer = NewTimeServer();
        } else if (command == "tempo") {
            CTempoEntry entry;
            in >> entry.nTick >> entry.nTempo;
            if (!pServer->GetTempoMap()->AddTempo(nullptr, entry, nullptr)) {
                std::fprintf(stderr, "refused: %s\n", line.c_str());
                return 1;
            }
        } else if (command == "tick") {
            LONGLONG nTicks = 0;
            in >> nTicks;
            const double dSeconds = pServer->UTicksToSeconds(nTicks * 65536, 0);
            // Whole microseconds fit the tempo map's 32-bit results up to 2147 seconds.
            if (dSeconds < 2000.0)
                std::printf("tick %lld %.17g %d\n", static_cast<long long>(nTicks), dSeconds,
                            pServer->GetTempoMap()->TicksToTime(static_cast<int>(nTicks), 1000000));
            else
                std::printf("tick %lld %.17g -\n", static_cast<long long>(nTicks), dSeconds);
        } else if (command == "seconds") {
            double dSeconds = 0.0;
            in >> dSeconds;
            std::printf("seconds %.17g %lld\n", dSeconds,
                        static_cast<long long>(pServer->SecondsToUTicks(dSeconds, 0.0)));
        } else if (command == "span") {
            LONGLONG nTicks = 0, nOrigin = 0;
            in >> nTicks >> nOrigin;
            std::printf("span %lld %lld %.17g\n", static_cast<long long>(nTicks), static_cast<long long>(nOrigin),
                        pServer->UTicksToSeconds(nTicks * 65536, nOrigin * 65536));
        } else if (command == "sspan") {
            double dSeconds = 0.0, dOrigin = 0.0;
            in >> dSeconds >> dOrigin;
            std::printf("sspan %.17g %.17g %lld\n", dSeconds, dOrigin,
                        static_cast<long long>(pServer->SecondsToUTicks(dSeconds, dOrigin)));
        } else if (!command.empty()) {
            std::fprintf(stderr, "unknown line: %s\n", line.c_str());
            return 1;
        }
    }
    pServer->Release();
    return 0;
}
