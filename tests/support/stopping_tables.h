// Reading the evaluated stopping tables under data/sources/stopping/ (NIST PSTAR/ASTAR, MSTAR, ...)
// in tests.
#pragma once

#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

inline std::string StoppingDataPath(const std::string &relative)
{
    return std::string(WAVO_SOURCE_DIR) + "/data/sources/stopping/" + relative;
}

// Rows of a whitespace table (lines that do not start with numbers are skipped).
inline std::vector<std::vector<double>> ReadNumberRows(const std::string &path)
{
    std::vector<std::vector<double>> rows;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream s(line);
        std::vector<double> v;
        double x;
        while (s >> x) v.push_back(x);
        if (!v.empty()) rows.push_back(v);
    }
    return rows;
}

// (first column, column `col`) of the rows that reach column `col`.
inline std::vector<std::pair<double, double>> ReadColumns(const std::string &path, int col)
{
    std::vector<std::pair<double, double>> pairs;
    for (const std::vector<double> &v : ReadNumberRows(path))
        if (static_cast<int>(v.size()) > col) pairs.emplace_back(v[0], v[col]);
    return pairs;
}
