// A limit on the address space of the test process, for tests of the counts
// a file or a dialog can set: at its largest accepted value each must work
// within 2 GiB more than the process already holds (an unbounded count asked
// for terabytes and ended in std::bad_alloc). The limit is restored when it
// goes out of scope. Under AddressSanitizer, whose shadow memory reserves
// far more address space, no limit is set: the sanitizer reports an
// allocation beyond its own limit instead.
#pragma once

#include <cstdio>
#include <cstring>
#include <sys/resource.h>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define WAVO_TEST_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define WAVO_TEST_ASAN 1
#endif

class AddressSpaceLimit
{
public:
    static constexpr unsigned long long Extra = 2ULL << 30;

    AddressSpaceLimit()
    {
#if !defined(WAVO_TEST_ASAN)
        getrlimit(RLIMIT_AS, &Saved);
        rlimit limit = Saved;
        limit.rlim_cur = rlim_t(HeldBytes() + Extra);
        if (Saved.rlim_max != RLIM_INFINITY && limit.rlim_cur > Saved.rlim_max) limit.rlim_cur = Saved.rlim_max;
        Set = setrlimit(RLIMIT_AS, &limit) == 0;
#endif
    }
    ~AddressSpaceLimit()
    {
        if (Set) setrlimit(RLIMIT_AS, &Saved);
    }
    AddressSpaceLimit(const AddressSpaceLimit &) = delete;
    AddressSpaceLimit &operator=(const AddressSpaceLimit &) = delete;

    // The address space the process holds now (VmSize), in bytes.
    static unsigned long long HeldBytes()
    {
        unsigned long long kib = 0;
        if (FILE *f = std::fopen("/proc/self/status", "r")) {
            char line[256];
            while (std::fgets(line, sizeof line, f))
                if (std::strncmp(line, "VmSize:", 7) == 0) {
                    std::sscanf(line + 7, "%llu", &kib);
                    break;
                }
            std::fclose(f);
        }
        return kib * 1024;
    }

private:
    rlimit Saved{};
    bool Set = false;
};
