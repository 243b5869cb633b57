#pragma once
// The deferred send queue: MCI commands, system-exclusive bank events and plug-in
// system-exclusive data that rendering meets ahead of time and that must go out only when the
// now time reaches their tick, because they block (bank sends pace themselves, MCI commands
// wait for their device) and so cannot go through the driver's play buffers. Entries run in
// tick order; entries of one tick run in the order they were scheduled. The queue grows as
// needed, so a dense song loses none of them.
// Thread: scheduled into by the thread that renders play buffers and by the user-interface
// thread; run and discarded on the user-interface thread. One lock guards the table; an entry
// is executed after it has been taken out, with the lock released.
// Ownership: the queue keeps its own copy of each event and one reference on each buffer.
#include <memory>
#include <vector>

#include "model/Event.h"
#include "platform/base/Types.h"

// A plug-in's system-exclusive bytes, shared read-only between the copies that hold them.
using CSysxBuffer = std::shared_ptr<const std::vector<BYTE>>;

struct CDeferredSend
{
    enum Type { kEvent = 0, kPluginData = 1 };
    LONG nTime = 0;           // the tick at which it is due
    int nType = kEvent;
    CEvent event;             // kEvent: an MCI command or a system-exclusive bank event
    int nPort = -1;           // kPluginData: the output port
    CSysxBuffer pBuffer;      // kPluginData: the bytes
    DWORD dwLength = 0;       // kPluginData: how many of them are sent
};

// Queues a copy of event (the event's own time is not looked at) for nTick.
void ScheduleDeferredEvent(LONG nTick, const CEvent& event);
// Queues the first dwLength bytes of pBuffer for port nPort at nTick.
void ScheduleDeferredSysx(LONG nTick, int nPort, CSysxBuffer pBuffer, DWORD dwLength);
// Stores entry after every entry due at or before its time.
void InsertDeferred(CDeferredSend entry);
// Drops the first entry unrun; nothing when the queue is empty.
void RemoveFirstDeferred();
// Takes the first entry out and executes it: an MCI command goes to the command-string
// interface; a bank event sends the play sequence's bank of that number; plug-in data goes to
// the hardware output of its port while there is a play sequence. What cannot be sent (no
// bank, no sequence, no device, a buffer shorter than its length) is dropped. Nothing when the
// queue is empty.
void RunFirstDeferred();
// Runs the entries due at or before nNow, in order.
void RunDueDeferred(LONG nNow);
void RunAllDeferred();
// Drops every entry unrun.
void DiscardDeferred();
bool IsDeferredEmpty();
