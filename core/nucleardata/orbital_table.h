// Spherical shell-model picture of the nucleon orbitals: the oscillator
// orbitals up to oscillator number 9, each split by the spin-orbit force into
// its two j sub-levels, filled in one fixed order (the one that reproduces the
// magic numbers 2, 8, 20, 28, 50, 82, 126 and 184). The proton-emission
// half-life takes the orbital angular momentum of the last proton from here.
#pragma once

#include <memory>
#include <vector>

struct ShellOrbital;

// One j sub-level of an orbital.
struct ShellSubLevel
{
    char name[32] = {};              // "1 s 1/2"; LevelOfNucleon appends the place "     [p/capacity]"
    double j = 0;                    // total angular momentum
    int capacity = 0;                // 2j + 1
    int cumulativeOccupation = 0;    // nucleons filling every sub-level up to this one in the filling order
    ShellOrbital *orbital = nullptr; // parent orbital
};

// One oscillator orbital (N, l) with its two sub-levels.
struct ShellOrbital
{
    int oscillatorNumber = 0;              // N
    int radialNumber = 0;                  // n = (N - l) / 2 + 1
    int l = 0;                             // orbital angular momentum
    char name[8] = {};                     // "%d %c" of n and the letter of l: "1 s", "2 p"
    std::unique_ptr<ShellSubLevel> lowerJ; // j = l - 1/2; none for l = 0
    std::unique_ptr<ShellSubLevel> upperJ; // j = l + 1/2
};

class OrbitalTable
{
public:
    static constexpr int OrbitalCount = 30;
    static constexpr int OrderRoom = 70;
    // The letters of l = 0, 1, 2, ...
    static constexpr const char *OrbitalLetters = "spdfghijlmn";

    // Orbitals in the order (0,0), (1,1), (2,0), (2,2), (3,1), (3,3), ..., (9,9).
    std::vector<std::unique_ptr<ShellOrbital>> orbitals;
    // The filling order: 55 sub-levels used of room for 70.
    std::vector<ShellSubLevel *> order;
    int lastOrderIndex = 0; // number of order entries after the first (54)

    OrbitalTable();
    OrbitalTable(const OrbitalTable &) = delete;
    OrbitalTable &operator=(const OrbitalTable &) = delete;

    // The sub-level in which nucleon number k (counted from 1 in the filling
    // order) sits; its name is rewritten with the nucleon's place, e.g. for
    // k = 11 "1 d 5/2     [3/6]". None for k <= 0 or k > 200. The parent
    // orbital gives l.
    ShellSubLevel *LevelOfNucleon(int k);

private:
    ShellOrbital *FindOrbital(int n, int l) const;
};

// The program's one table (built at start-up; null before).
extern OrbitalTable *ShellOrbitals;
