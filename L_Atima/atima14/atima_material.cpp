/*
 * Builds materials element by element while keeping the molar mass in step, and looks up
 * ready-made ones by number. The other constructors go through AtimaAddElement, which fills in
 * missing atomic weights. AtimaMaterialFromList then settles the molar mass once the list is
 * complete.
 */
#include "L_Atima/atima14/atima_material.h"

#include "L_Atima/atima14/atima_material_table.h"
#include "L_Atima/atima14/atima_tables.h"

void AtimaAddElement(AtimaMaterial &m, double A, int Z, double stn)
{
    if (A <= 0) A = AtimaAtomicWeight(Z);
    AtimaElement e;
    e.A = A;
    e.Z = Z;
    e.stn = stn;
    m.elements.push_back(e);
    m.M += A * stn;
}

AtimaMaterial AtimaOneElementMaterial(double A, int Z, double density, double thickness)
{
    AtimaMaterial m;
    m.density = density;
    m.thickness = thickness;
    AtimaAddElement(m, A, Z, 1.0);
    return m;
}

AtimaMaterial AtimaMaterialFromList(const std::vector<AtimaElementSpec> &elements, double density, double I,
                                    double molarMass)
{
    AtimaMaterial m;
    m.density = density;
    m.I = I;
    bool anyAtoms = false;
    for (const AtimaElementSpec &e : elements) {
        AtimaAddElement(m, e.A, e.Z, e.stn);
        // One stn of 1 or more marks the list as atom counts, for which the running sum A*stn is
        // already the molar mass.
        if (e.stn >= 1.0) anyAtoms = true;
    }
    if (molarMass != 0) {
        m.M = molarMass;
    } else if (!anyAtoms && !m.elements.empty()) {
        // All mass fractions: M = 1 / sum(w/A).
        double s = 0;
        // Reads m.elements, not the input list, because missing weights are resolved there. Halves
        // by mass of A = 10 and A = 40 give 1 / (0.05 + 0.0125) = 16.
        for (const AtimaElement &e : m.elements)
            if (e.A > 0) s += e.stn / e.A;
        m.M = s > 0 ? 1.0 / s : 0.0;
    }
    return m;
}

double AtimaElementDensity(int Z)
{
    return (Z >= 1 && Z <= 98) ? AtimaElementDensityTable[Z] : 0.0;
}

AtimaMaterial AtimaMaterialByNumber(int n)
{
    if (n >= 1 && n <= 98) return AtimaOneElementMaterial(0, n, AtimaElementDensityTable[n], 0);
    if (n >= 201 && n <= 344) {
        const AtimaCompoundRow &row = AtimaCompoundTable[n - 201];
        std::vector<AtimaElementSpec> list;
        for (int i = 0; i < row.count; ++i)
            list.push_back({row.elements[i].A, row.elements[i].Z, row.elements[i].stn});
        return AtimaMaterialFromList(list, row.density, 0);
    }
    return AtimaMaterial();
}
