// A limit on the size of every file the test process writes, for tests of
// failed saves: a write past the limit fails (EFBIG) as on a full disk, also
// for root, whom a read-only folder does not stop. The signal SIGXFSZ that
// such a write raises is ignored while the limit holds; the limit and the
// signal's handler are restored when it goes out of scope.
#pragma once

#include <algorithm>
#include <csignal>
#include <sys/resource.h>
#include <vector>

class FileSizeLimit
{
public:
    explicit FileSizeLimit(long long bytes)
    {
        getrlimit(RLIMIT_FSIZE, &Saved);
        Handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = Saved;
        limit.rlim_cur = rlim_t(std::max(0LL, bytes));
        if (Saved.rlim_max != RLIM_INFINITY) limit.rlim_cur = std::min(limit.rlim_cur, Saved.rlim_max);
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &Saved);
        std::signal(SIGXFSZ, Handler);
    }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    rlimit Saved{};
    void (*Handler)(int) = SIG_DFL;
};

// The two places a save is made to fail: early, after about a hundred bytes,
// and late, a few hundred bytes before the end of a file of fullSize bytes
// (where only the last flush of a save fails).
inline std::vector<long long> EarlyAndLateFailures(long long fullSize)
{
    return {100, std::max(1LL, fullSize - 300)};
}
