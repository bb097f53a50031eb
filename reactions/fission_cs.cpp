#include "reactions/fission_cs.h"

FissionCompare::FissionCompare() : AF_FissileNucleus(92, 146, 0, 0, 0)
{
    SetClassDefaults(*this, 0, nullptr);
}

void FissionCompare::Store(const AF_FissileNucleus *nucleus, bool keepEnergy)
{
    if (nucleus) CopyParameters(*nucleus);
    stored = true;
}

bool FissionCompare::IsUnchanged(const AF_FissileNucleus *nucleus, bool refresh)
{
    if (!nucleus) return false;
    if (!stored) return true;
    if (SameFissileNucleus(*nucleus)) return true;
    if (refresh) Store(nucleus, true);
    return false;
}

bool FissionCompare::SameFissileNucleus(const AF_FissileNucleus &other) const
{
    auto within = [](double stored, double current) {
        return stored <= 1.01 * current && stored >= 0.99 * current;
    };
    return IsSameNucleus(other) && within(weight, other.weight) &&
           within(meanExcitation, other.meanExcitation);
}
