// The drift block (kind 7, letter S): the non-selecting optical block between
// the selecting elements. Its sub-type (mode) makes it a beam-line section
// with a given matrix (0), a field-free drift (1), a magnetic multipole,
// quadrupole plus sextupole (2), an electrostatic quadrupole (3), or a drift
// carrying finger slits (4).
//
// A multipole whose effective length exceeds its iron length (calculated
// effective-length mode) shortens the standard drifts next to it by half the
// excess each, so the length of the line stays the same.
//
// Units: lengths m, apertures cm, magnetic fields kG (pole tip), voltage kV,
// rigidities T m (magnetic) and J/C (electric).
#pragma once

#include "optics/block_optic.h"

#include <cstdint>

// One finger slit: use flag, centre and width (mm); stored "%.2f %.2f %d"
// (centre, width, use) under "Finger1" .. "Finger5".
struct FingerRecord
{
    uint8_t Use = 0;
    double Centre = 0;
    double Width = 4;
};

class BLOCK_Drift : public BLOCK_Optic
{
public:
    enum Mode { BeamLineSection = 0, StandardDrift = 1, Multipole = 2, ElectrostaticQuad = 3, Fingers = 4 };

    int32_t ShowLength = 0;        // "ShowLength": 0 length, 1 rigidity, 2 field, 3 current
    double EffectiveLength = 0;    // "Length_effective": m, used for the matrix
    double LeffCoef = 0.7;         // "Leff_coef": extra effective length per half-aperture
    int32_t LeffMode = 0;          // "Leff_mode": 0 keep, 1 manual, 2 calculated, 3 from a file
    int32_t NeighbourFlags = 0;    // standard drift: 2 shortened by the previous, +1 by the next
    double QuadRadius = 5;         // "Radius": cm
    double QuadField = 0;          // "MagneticField": kG
    double SextRadius = 5;         // "sextRad": cm
    double SextField = 0;          // "sextMagnField": kG
    double Voltage = 0;            // "Voltage": kV
    double CorrespondBrho = 0.001; // "CorrespondBrho": T m the fields were set for
    double CorrespondErho = 0.01;  // "CorrespondErho": J/C the voltage was set for
    int32_t SecondOrderOn = 0;     // "Include 2nd order"
    FingerRecord FingerSlits[5];   // "Finger1" .. "Finger5"
    int32_t ZmQ = 0;               // Z - q of the setting fragment here (set by GetBrho)
    // A multipole's values from the separator's settings printout (not kept
    // in project files): quadrupole field (kG) and the correction factor
    // given beside it, sextupole field (kG); -777 when the printout has none.
    double printoutQuadField = -777;
    double printoutQuadFactor = 1;
    double printoutSextField = -777;
    double scratchQuadField = 0; // a saved copy of QuadField (kG)

    // A standard drift: slits and acceptances off, Element mode, update mode
    // 1, remote calculation allowed.
    BLOCK_Drift(const char *name, BLOCK *after);

    int Mode() const { return driftType; }
    // Stores the mode (0 Section mode, others Element mode; mode 1 allows
    // remote calculation), then recomputes the matrix.
    void SetDriftKind(int mode);
    // -1 unless a multipole; 0 without effective length; else 1 quadrupole,
    // 2 sextupole, 3 both, 0 neither.
    int MultipoleType() const;
    // 1 when a multipole's effective length changed, else 0.
    int CalcEffectiveLength();
    double HalfExtraLength();
    double GetBrho() override;
    double ElectricRigidity();

    int CalcMatrix(bool remote) override;
    void SetConstructionMode(int) override {}
    void TuneToMomentum(double) override { CalcMatrix(false); }
    void CalcMultipoleMatrix();
    void CalcElectrostaticQuadMatrix();

private:
    // q of the setting fragment here; also stores ZmQ.
    int SettingCharge();
    void MultipoleMatrix(double rigidity);
    void ElectrostaticQuadMatrix(double erho);
};

class distribution;

// The transmission probability across the plane of a drift's five finger
// slits: the mask keeps its interval count and spans the used fingers'
// edges (at least -10 .. 10 mm) widened by 4a + 5 mm; it is 1 outside the
// fingers and falls inside each used finger with Fermi edges of softness a
// (mm) to 1/b. Overlapping fingers multiply; every value lies in [1/b, 1].
void FingerProbabilityMask(const FingerRecord fingers[5], distribution &mask, double a, double b);
