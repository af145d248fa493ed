// A limit on the size of files this process writes, so that a write fails as on a full disk
// (also for root); the previous limit comes back with the object.
#pragma once

#include <signal.h>
#include <sys/resource.h>

namespace fixtures {

class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes) {
        m_previousSignal = signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_previous);
        rlimit limit = m_previous;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &m_previous);
        signal(SIGXFSZ, m_previousSignal);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  private:
    rlimit m_previous{};
    sighandler_t m_previousSignal;
};

}  // namespace fixtures
