// The solenoid block (kind 15): one solenoid in the spectrometer chain. Its
// length and first-order map follow from the coil's geometry and field, the
// map computed for the setting fragment at the energy with which it reaches
// the block. Tuning finds the field that minimises a chosen quantity (a beam
// envelope, a ray coordinate or a matrix element) at a reference block
// downstream.
#pragma once

#include "optics/beam.h"
#include "optics/block_apertures.h"
#include "optics/block_optic.h"
#include "optics/solenoid.h"

#include <cstdint>

class Cproj;
class Creglage;

class BLOCK_Sol : public BLOCK_Optic
{
public:
    o_solenoid Coil;                  // "Current", "BfieldMax", "Sstate", ... of "SolenoidSettings"
    ClassCalculateForBlock Reference; // "CalculateForBlock": where the tuning quantity is taken
    int32_t Direction = 1;            // "Direction", +1 or -1
    int32_t FringeCorrections = 1;    // "UseSoftCorrections": non-zero uses the fringe terms
    int32_t UseGlobalMatrix = 1;      // "UseGlobalMatrix": tuning starts from the cumulative map before
    int32_t TuningParameter = 0;      // "TuningParameter" 0..27
    int32_t DriftMode = 0;            // "Drift_mode" (dialog only)
    BEAM InputEnvelope;               // half-widths x, theta, y, phi, l, delta (mm, mrad, %)
    BEAM InputRay;
    // After a tuning calculation elements 4 and 5 of the outputs hold the
    // radius sqrt(x^2 + y^2) and the divergence sqrt(theta^2 + phi^2).
    BEAM OutputEnvelope;
    BEAM OutputRay;
    OPTICAL_MATRIX TuningMatrix;

    // Element mode, no slits or angular acceptances.
    BLOCK_Sol(const char *name, BLOCK *after);

    // First half + second half; the active fraction follows the coil length.
    double GetLength(bool asked) override;
    // The length follows the solenoid's geometry: the value is ignored.
    void SetLength(double value, bool noRecalc) override;
    // 0 for a remote request the block refuses; else the setting matrix, 1.
    int CalcMatrix(bool remote) override;
    void SetConstructionMode(int) override {}
    void TuneToMomentum(double p) override;
    void SetBrho(double) override {}
    double GetBrho() override;

    // The own map for the beam; without one for the setting fragment at the
    // energy it has behind the previous enabled block.
    void CalcSettingMatrix(const Cproj *beam);
    void CalcMatrixForIon(Creglage &ion, double E);
    // Tuning matrix and the output envelope and ray up to the reference
    // block (or the solenoid's exit); returns the output ray's divergence.
    double CalcTuneMatrices(Creglage &ion, double E, bool update, BLOCK *reference);
    // The input envelope and ray, energy (MeV/u), momentum (MeV/c) and
    // their spreads (dp in per cent) of the setting fragment at the previous
    // enabled block: from its distributions carried through the chain, or,
    // when they do not reach it, from the detector observables there. True
    // for the distributions. Defined with the transport it runs.
    bool InputBeamFromChain(double &E, double &dE, double &p, double &dp);
    // kind 0 the output envelope (0..5), 1 the output ray (6..11), 2 the
    // tuning matrix (12..27); index within it.
    static void DecodeTuningParameter(int parameter, int &kind, int &index);
    // The field range (T) a tuning scan around the field B0 covers: from
    // 0.1 (B0 < 0.5) or 0.2 B0 up to 4 B0 (B0 < 1.25) or 5.
    static void TuningScanRange(double B0, double &low, double &high);
    // |quantity| of the tuning parameter after CalcTuneMatrices.
    double TuningValue() const;
};
