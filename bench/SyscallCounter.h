#pragma once
// Counts the system calls the calling thread makes between Start and Stop, through the kernel's
// raw_syscalls:sys_enter tracepoint (perf_event_open). Where the machine does not allow it (no
// tracefs, perf_event_paranoid, a container without perf events) IsAvailable is false and
// GetProblem says why, so a benchmark can print that beside its times instead of a count.
#include <linux/perf_event.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>

class CSyscallCounter
{
public:
    CSyscallCounter()
    {
        const long nTracepoint = TracepointId();
        if (nTracepoint < 0) {
            m_strProblem = "no raw_syscalls:sys_enter tracepoint (tracefs not mounted)";
            return;
        }
        perf_event_attr attr{};
        attr.size = sizeof attr;
        attr.type = PERF_TYPE_TRACEPOINT;
        attr.config = static_cast<uint64_t>(nTracepoint);
        attr.disabled = 1;
        // This thread only, on whichever processor it runs.
        m_fd = static_cast<int>(syscall(SYS_perf_event_open, &attr, 0, -1, -1, 0));
        if (m_fd < 0)
            m_strProblem = std::string("perf_event_open refused: ") + std::strerror(errno);
    }
    ~CSyscallCounter()
    {
        if (m_fd >= 0)
            close(m_fd);
    }
    CSyscallCounter(const CSyscallCounter&) = delete;
    CSyscallCounter& operator=(const CSyscallCounter&) = delete;

    bool IsAvailable() const { return m_fd >= 0; }
    const std::string& GetProblem() const { return m_strProblem; }

    void Start()
    {
        ioctl(m_fd, PERF_EVENT_IOC_RESET, 0);
        ioctl(m_fd, PERF_EVENT_IOC_ENABLE, 0);
    }
    // The calls since Start (the ioctl that stops counting among them).
    uint64_t Stop()
    {
        ioctl(m_fd, PERF_EVENT_IOC_DISABLE, 0);
        uint64_t nCount = 0;
        if (read(m_fd, &nCount, sizeof nCount) != static_cast<ssize_t>(sizeof nCount))
            return 0;
        return nCount;
    }

private:
    static long TracepointId()
    {
        for (const char* pszRoot : {"/sys/kernel/tracing", "/sys/kernel/debug/tracing"}) {
            std::ifstream file(std::string(pszRoot) + "/events/raw_syscalls/sys_enter/id");
            long nId = -1;
            if (file >> nId)
                return nId;
        }
        return -1;
    }

    int m_fd = -1;
    std::string m_strProblem;
};
