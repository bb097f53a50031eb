/*
 * Builds the oscillator orbitals with their j sub-levels, then walks a fixed filling order and
 * stores in each sub-level the running nucleon total. LevelOfNucleon scans those totals to place a
 * nucleon. The orbitals own the sub-levels; the filling order and the callers hold plain pointers
 * to them, which are good only while the table lives.
 */
#include "core/nucleardata/orbital_table.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

OrbitalTable *ShellOrbitals = nullptr;

namespace {
// The filling order as (n, l, 2j): the oscillator shells with the spin-orbit
// intruder of the next shell (1g9/2, 1h11/2, 1i13/2, 1j15/2, ...) pulled down.
struct OrderEntry
{
    int n, l, twoJ;
};
// Every entry keeps 2(n - 1) + l at most 9, as 5p does with 8 + 1, so that the constructor's
// lookup finds its orbital.
const OrderEntry FillingOrder[] = {
    {1, 0, 1},  {1, 1, 3},  {1, 1, 1}, {1, 2, 5}, {2, 0, 1},  {1, 2, 3},  {1, 3, 7},  {2, 1, 3},
    {1, 3, 5},  {2, 1, 1},  {1, 4, 9}, {1, 4, 7}, {2, 2, 5},  {2, 2, 3},  {3, 0, 1},  {1, 5, 11},
    {1, 5, 9},  {2, 3, 7},  {2, 3, 5}, {3, 1, 3}, {3, 1, 1},  {1, 6, 13}, {2, 4, 9},  {3, 2, 5},
    {1, 6, 11}, {2, 4, 7},  {4, 0, 1}, {3, 2, 3}, {1, 7, 15}, {1, 7, 13}, {2, 5, 11}, {2, 5, 9},
    {3, 3, 7},  {3, 3, 5},  {4, 1, 3}, {4, 1, 1}, {1, 8, 17}, {1, 8, 15}, {2, 6, 13}, {2, 6, 11},
    {3, 4, 9},  {3, 4, 7},  {4, 2, 5}, {4, 2, 3}, {5, 0, 1},  {1, 9, 19}, {1, 9, 17}, {2, 7, 15},
    {2, 7, 13}, {3, 5, 11}, {3, 5, 9}, {4, 3, 7}, {4, 3, 5},  {5, 1, 3},  {5, 1, 1}};
constexpr int FillingOrderCount = sizeof(FillingOrder) / sizeof(FillingOrder[0]);
static_assert(FillingOrderCount == 55, "the filling order has 55 sub-levels");

std::unique_ptr<ShellSubLevel> MakeSubLevel(ShellOrbital *orbital, int twoJ)
{
    auto level = std::make_unique<ShellSubLevel>();
    std::snprintf(level->name, sizeof(level->name), "%s %d/2", orbital->name, twoJ);
    level->j = twoJ / 2.0;
    level->capacity = twoJ + 1;
    level->orbital = orbital;
    return level;
}
} // namespace

OrbitalTable::OrbitalTable()
{
    orbitals.reserve(OrbitalCount);
    for (int N = 0; N <= 9; ++N) {
        for (int l = N % 2; l <= N; l += 2) {
            auto orbital = std::make_unique<ShellOrbital>();
            orbital->oscillatorNumber = N;
            orbital->l = l;
            orbital->radialNumber = (N - l) / 2 + 1;
            // The sub-levels build their names from this one, so it is set before they are made.
            std::snprintf(orbital->name, sizeof(orbital->name), "%d %c", orbital->radialNumber,
                          OrbitalLetters[l]);
            if (l > 0) orbital->lowerJ = MakeSubLevel(orbital.get(), 2 * l - 1);
            orbital->upperJ = MakeSubLevel(orbital.get(), 2 * l + 1);
            orbitals.push_back(std::move(orbital));
        }
    }

    order.reserve(OrderRoom);
    int occupation = 0;
    for (const OrderEntry &e : FillingOrder) {
        ShellOrbital *orbital = FindOrbital(e.n, e.l);
        // For l = 0 the test reads 1 < 0 and picks upperJ, the only sub-level an s orbital has.
        ShellSubLevel *level = e.twoJ < 2 * e.l ? orbital->lowerJ.get() : orbital->upperJ.get();
        occupation += level->capacity;
        level->cumulativeOccupation = occupation;
        order.push_back(level);
    }
    lastOrderIndex = static_cast<int>(order.size()) - 1;
}

ShellOrbital *OrbitalTable::FindOrbital(int n, int l) const
{
    for (const auto &orbital : orbitals)
        if (orbital->radialNumber == n && orbital->l == l) return orbital.get();
    return nullptr;
}

ShellSubLevel *OrbitalTable::LevelOfNucleon(int k)
{
    if (k <= 0 || k > 200) return nullptr;
    for (int i = 0; i <= lastOrderIndex; ++i) {
        ShellSubLevel *level = order[i];
        // The first total not below k marks the level: for k = 20 the totals up to 16 are passed
        // and 1d3/2, ending at 20, is taken, with place 20 - 16 = 4.
        if (level->cumulativeOccupation < k) continue;
        const int place = i == 0 ? k : k - order[i - 1]->cumulativeOccupation;
        char text[64];
        // Starts from the orbital's name, not the level's, so that repeated calls don't pile up
        // places. The result goes into the shared sub-level and lasts until the next call that
        // lands there.
        std::snprintf(text, sizeof(text), "%s %d/2     [%d/%d]", level->orbital->name, level->capacity - 1,
                      place, level->capacity);
        const size_t length = std::min(std::strlen(text), sizeof(level->name) - 1);
        std::memcpy(level->name, text, length);
        level->name[length] = 0;
        return level;
    }
    return nullptr;
}
