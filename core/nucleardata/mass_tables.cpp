#include "core/nucleardata/mass_tables.h"

#include "core/nuclei/element.h"
#include "files/globals.h"

#include <algorithm>

MassTableSet *MassTables = nullptr;

namespace {
const double kNeutronMassExcess = 8.0713171; // MeV
const float kEmpty = -777.0f;
inline int CellIndex(int Z, int N)
{
    return Z * NuclideValueTable::NCount + N;
}
} // namespace

NuclideValueTable::NuclideValueTable(MassTableSet *owner_, int kind_, bool keepSourceFlags_)
    : keepSourceFlags(keepSourceFlags_), owner(owner_), kind(kind_), values(ZCount * NCount),
      errors(ZCount * NCount), entryCount(0), extrapolate(true)
{
    if (keepSourceFlags) sourceFlags.resize(ZCount * NCount);
    Clear();
}

void NuclideValueTable::Clear()
{
    std::fill(std::begin(highestA), std::end(highestA), -777);
    std::fill(std::begin(lowestA), std::end(lowestA), -777);
    std::fill(values.begin(), values.end(), kEmpty);
    std::fill(errors.begin(), errors.end(), kEmpty);
    std::fill(sourceFlags.begin(), sourceFlags.end(), 0);
    entryCount = 0;
}

bool NuclideValueTable::InRange(int A, int Z)
{
    return A >= 1 && A <= 700 && Z >= 0 && Z <= 200 && A - Z >= 0 && A - Z <= 500;
}

double NuclideValueTable::Value(int A, int Z, double *error) const
{
    const int N = A - Z;
    if (Z == 0) {
        if (error) *error = 0.0;
        return N * kNeutronMassExcess;
    }
    if (InitLevel < 2) return A;
    if (N > 500) return 0.0;
    if (Z < 0 || Z > 200 || N < 0) return -777.0;
    const int cell = CellIndex(Z, N);
    if (error) *error = errors[cell];
    return values[cell];
}

double NuclideValueTable::ValueOf(const Celement &nucleus, double *error) const
{
    return Value(nucleus.A, nucleus.Z, error);
}

void NuclideValueTable::SetValue(int A, int Z, double value, double error)
{
    if (!InRange(A, Z)) return;
    const int cell = CellIndex(Z, A - Z);
    values[cell] = static_cast<float>(value);
    errors[cell] = static_cast<float>(error);
    if (highestA[Z] == -777 || A > highestA[Z]) highestA[Z] = A;
    if (lowestA[Z] == -777 || A < lowestA[Z]) lowestA[Z] = A;
}

int NuclideValueTable::SourceFlag(int A, int Z) const
{
    if (!keepSourceFlags) return -777;
    if (!InRange(A, Z)) return 0;
    return sourceFlags[CellIndex(Z, A - Z)];
}

void NuclideValueTable::CopyFrom(const NuclideValueTable &other)
{
    if (&other == this) return;
    std::copy(std::begin(other.highestA), std::end(other.highestA), std::begin(highestA));
    std::copy(std::begin(other.lowestA), std::end(other.lowestA), std::begin(lowestA));
    values = other.values;
    errors = other.errors;
    if (!keepSourceFlags) return;
    if (other.keepSourceFlags) {
        sourceFlags = other.sourceFlags;
    } else {
        for (size_t i = 0; i < values.size(); ++i) sourceFlags[i] = values[i] != kEmpty ? 1 : 0;
    }
}

MassTableSet::MassTableSet(int a, int b, int c)
    : dataBaseTable(this, 0, true), userTable(this, 1, true), effectiveTable(this, 2, true), formulaFlag(a),
      baseTable(b), variant(c), pendingCode(MethodCode(a, b, c))
{
}

int MassTableSet::MethodCode(int a, int b, int c)
{
    a = std::clamp(a, 0, 1);
    b = std::clamp(b, 0, 2);
    c = std::clamp(c, 0, 2);
    return a * 10000 + b * 100 + c;
}

double MassTableSet::TableMassExcess(int A, int Z, double *error, int tableIndex) const
{
    if (tableIndex == 1) return userTable.Value(A, Z, error);
    if (tableIndex == 2) return effectiveTable.Value(A, Z, error);
    return dataBaseTable.Value(A, Z, error);
}
