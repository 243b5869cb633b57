#pragma once
// The root of every class that receives messages or commands. Command routing (OnCmdMsg and
// the command-UI updates) is added here together with the frames that route commands.
// Thread: user-interface thread.
class CCmdTarget
{
public:
    CCmdTarget() = default;
    CCmdTarget(const CCmdTarget&) = delete;
    CCmdTarget& operator=(const CCmdTarget&) = delete;
    virtual ~CCmdTarget() = default;
};
