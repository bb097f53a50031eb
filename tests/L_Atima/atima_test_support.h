// Small helpers shared by the energy-loss library tests.
#pragma once

#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "L_Atima/atima14/atima_material.h"
#include "L_Atima/atima14/atima_records.h"

inline std::string AtimaTestDataPath(const std::string &relative)
{
    return std::string(WAVO_SOURCE_DIR) + "/data/sources/stopping/" + relative;
}

// Rows (first column, column `col`) of a whitespace table; lines that do not
// start with a number are skipped.
inline std::vector<std::pair<double, double>> ReadColumns(const std::string &path, int col)
{
    std::vector<std::pair<double, double>> rows;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream s(line);
        std::vector<double> v;
        double x;
        while (s >> x) v.push_back(x);
        if (static_cast<int>(v.size()) > col) rows.emplace_back(v[0], v[col]);
    }
    return rows;
}

inline AtimaProjectile MakeIon(double A, double Z, double T = 0)
{
    AtimaProjectile p;
    p.A = A;
    p.Z = Z;
    p.Q = Z;
    p.T = T;
    return p;
}

inline AtimaMaterial Water(double I = 0)
{
    return AtimaMaterialFromList({{0, 1, 2}, {0, 8, 1}}, 1.0, I);
}
