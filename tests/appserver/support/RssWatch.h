#pragma once
// The resident memory of a process, sampled every few milliseconds on a
// thread of its own while a test runs: the highest seen above the first
// sample tells how much the process took on under the test.

#include <atomic>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>

namespace testserver
{

// VmRSS of the process in KiB; 0 when it cannot be read.
inline long residentKib(long long pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    return 0;
}

class RssWatch
{
public:
    explicit RssWatch(long long pid) : m_pid(pid), m_start(residentKib(pid)), m_peak(m_start)
    {
        m_thread = std::thread([this] {
            while (!m_done) {
                const long now = residentKib(m_pid);
                if (now > m_peak)
                    m_peak = now;
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        });
    }
    ~RssWatch()
    {
        m_done = true;
        m_thread.join();
    }
    // The most the process grew by since the watch began, in MiB.
    long grownMib() const { return (m_peak - m_start) / 1024; }

    RssWatch(const RssWatch &) = delete;
    RssWatch &operator=(const RssWatch &) = delete;

private:
    long long m_pid;
    long m_start;
    std::atomic<long> m_peak;
    std::atomic<bool> m_done{false};
    std::thread m_thread;
};

} // namespace testserver
