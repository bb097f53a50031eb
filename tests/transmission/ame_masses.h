// The AME2016 masses as the program's mass tables at start-up level 2 (where
// masses are answered) for the lifetime of the object, so that ion masses
// and the momentum-energy conversions are the physical ones.
#pragma once

#include "core/state/globals.h"
#include "tests/core/nucleardata/ame2016_masses.h"

#include <memory>

class AmeMasses
{
public:
    AmeMasses() : masses(NewAme2016MassTables()), saved(MassTables), savedLevel(InitLevel)
    {
        MassTables = masses.get();
        InitLevel = 2;
    }
    ~AmeMasses()
    {
        MassTables = saved;
        InitLevel = savedLevel;
    }
    AmeMasses(const AmeMasses &) = delete;
    AmeMasses &operator=(const AmeMasses &) = delete;

private:
    std::unique_ptr<MassTableSet> masses;
    MassTableSet *saved;
    int savedLevel;
};
