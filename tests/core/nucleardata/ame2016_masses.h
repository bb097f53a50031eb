// Test helper: an effective mass table of the AME2016 measured masses
// (M. Wang et al., Chin. Phys. C 41 (2017) 030003; data/sources/mass16.txt).
#pragma once

#include "core/nucleardata/mass_tables.h"

#include <fstream>
#include <string>

// mass16.txt: Fortran format a1,i3,i5,i5,i5,1x,a3,a4,1x,f13.5,f11.5 after 39
// header lines; '#' marks estimated (non-experimental) values, left out.
inline MassTableSet *NewAme2016MassTables()
{
    auto *masses = new MassTableSet(0, 2, 0);
    masses->effectiveTable.extrapolate = false; // unmeasured nuclei stay missing
    std::ifstream in(std::string(WAVO_SOURCE_DIR) + "/data/sources/mass16.txt");
    std::string line;
    for (int i = 0; std::getline(in, line); ++i) {
        if (i < 39 || line.size() < 52) continue;
        const std::string value = line.substr(28, 13), error = line.substr(41, 11);
        if (value.find_first_of("#*") != std::string::npos) continue;
        const int N = std::stoi(line.substr(4, 5)), Z = std::stoi(line.substr(9, 5));
        masses->effectiveTable.SetValue(Z + N, Z, std::stod(value) / 1000, std::stod(error) / 1000);
    }
    return masses;
}
