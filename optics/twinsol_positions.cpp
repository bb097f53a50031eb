/*
 * Builds the texts of the selector lists and turns an index of the position list back into a path
 * length. The position and parameter lists take their solenoids from InUse, and TwinSolPosition
 * does the same, so an index keeps its meaning only while the Use flags stay as they were when the
 * list was built.
 */
#include "optics/twinsol_positions.h"

#include "optics/solenoid.h"

#include <algorithm>
#include <vector>

namespace {

const char *const PointNames[7] = {"x0 ", "x1L", "x1R", "xC ", "x2L", "x2R", "xF "};

// Indices of the solenoids in use, ascending; a place in this vector is the block number within
// the lists.
std::vector<int> InUse(const TwinSolSystem &system)
{
    std::vector<int> used;
    for (int i = 0; i < 3; ++i)
        if (system.Solenoids[i].Use) used.push_back(i);
    return used;
}

const char *Suffix(int k)
{
    return k == 1 ? "st" : "nd";
}

} // namespace

QStringList TwinSolPositionItems(const TwinSolSystem &system)
{
    QStringList items;
    for (int i : InUse(system))
        for (const char *point : PointNames) items << QString::asprintf("%d-%s solenoid: %s", i + 1, Suffix(i + 1), point);
    items << "Distance to plot rays";
    return items;
}

QStringList TwinSolParameterItems(const TwinSolSystem &system)
{
    // The two parts carry their ordinals as superscripts: the utility plot's
    // axis title and information line render them; the list shows the tags.
    const char *const parameters[6] = {"B_field Max",      "I (Current)",          "Coil Length",
                                       "Effective Radius", "1<sup>st</sup> part", "2<sup>nd</sup> part"};
    QStringList items;
    for (int i : InUse(system))
        for (const char *p : parameters) items << QString::asprintf("%d-%s solenoid: %s", i + 1, Suffix(i + 1), p);
    items << "Fragment energy (MeV/u)";
    return items;
}

QStringList TwinSolFunctionItems()
{
    const char *const coordinates[6] = {"X", "T (X')", "Y", "P (Y')", "R (X&Y)", "A (P&T)"};
    const char *const families[3] = {"beam sigma", "beam ray", "ray trace"};
    const char letters[4] = {'X', 'T', 'Y', 'P'};
    QStringList items;
    int n = 1;
    for (const char *family : families)
        for (const char *c : coordinates) items << QString::asprintf("%02d. %s: %s", n++, family, c);
    for (char row : letters)
        for (char column : letters) items << QString::asprintf("%02d. matrix: %c/%c", n++, row, column);
    // n is already 35 here, after 18 family items and 16 matrix elements; a printed number is thus
    // the item index plus one.
    items << QString::asprintf("%02d. Field: BR", n);
    items << QString::asprintf("%02d. Field: BZ", n + 1);
    return items;
}

double TwinSolPosition(const TwinSolSystem &system, int index, bool *atCoil)
{
    const std::vector<int> used = InUse(system);
    if (atCoil) *atCoil = false;
    if (index < 0 || index >= 7 * int(used.size())) return system.MaxDistance;
    // With solenoids 0 and 2 in use, index 9 gives 9 / 7 = 1, hence Solenoids[2], and 9 % 7 = 2,
    // the point 1 mm past the front coil end.
    const o_solenoid &s = system.Solenoids[used[size_t(index / 7)]];
    const double z0 = s.Offset, F = s.FirstHalf, S = s.SecondHalf, L = s.CoilLength;
    const int point = index % 7;
    if (atCoil) *atCoil = point != 0 && point != 6;
    switch (point) {
    case 0: return z0;
    // The clamp holds the point at the block entrance when the coil reaches ahead of it: F = 0.1
    // and L = 0.3 give -0.051, taken as 0.
    case 1: return std::max(0.0, F - L / 2 - 0.001) + z0;
    case 2: return std::max(0.0, F - L / 2 + 0.001) + z0;
    case 3: return F + z0;
    case 4: return F + L / 2 - 0.001 + z0;
    case 5: return F + L / 2 + 0.001 + z0;
    default: return F + S + z0;
    }
}
