// Optical blocks: the common base of every optical kind with its transfer
// maps (own, cumulative from the start of the chain and in the laboratory
// frame, to first and second order, plus high-order terms), the beam envelope
// at the block, and the chain-wide recalculation of the optics.
//
// Maps follow the TRANSPORT order x, theta, y, phi, l, delta; cumulative work
// is done with positions in mm (unit flag 0). Second-order matrix i holds the
// coefficient of x_j x_k of output i; cumulative ones in the lower triangle.
#pragma once

#include "optics/beam.h"
#include "optics/block.h"
#include "optics/magnet_matrices.h"
#include "optics/matrix.h"

#include <cstdint>
#include <vector>

class BlockMatrixFeature
{
public:
    OPTICAL_MATRIX Own;          // the block's own first-order map ("optics", row1..row6)
    OPTICAL_MATRIX Cumulative;   // from the start of the chain to the block's exit
    OPTICAL_MATRIX Laboratory;   // the cumulative map in the frame before all beam rotations
    OPTICAL_MATRIX OwnSecond[6]; // own second-order maps ("optics2", row11..row66)
    OPTICAL_MATRIX CumulativeSecond[6];
    BEAM Envelope;                     // half-widths of the beam at the block
    double EnvelopeRadius = 0;         // sqrt(x^2 + y^2) of the envelope
    std::vector<MapCoefficient> Terms; // terms of order three and more ("optics3")
    BLOCK *Owner = nullptr;
    uint8_t SecondOrder = 0; // "SecondOrder"
    uint8_t HighOrder = 0;   // "ThirdOrder"
    double Spare[2] = {0, 0};
    // Cached elements of the own map.
    double OwnXX = 1, OwnYY = 1, OwnXD = 0, OwnYD = 0, OwnTT = 1, OwnPP = 1, OwnTD = 0, OwnPD = 0;
    // Cached elements of the laboratory-frame map.
    double LabXX = 1, LabYY = 1;
    double LabSpareBeforeDispersion[2] = {0, 0};
    double LabXD = 0, LabYD = 0;
    double LabSpareAfterDispersion[4] = {0, 0, 1, 1};

    explicit BlockMatrixFeature(BLOCK *owner);
    BlockMatrixFeature(const BlockMatrixFeature &) = delete;
    BlockMatrixFeature &operator=(const BlockMatrixFeature &) = delete;

    // Both order flags off, second-order maps zero, no high-order terms.
    void Reset();
    void SetSecondOrder(bool on) { SecondOrder = on ? 1 : 0; }
    void SetHighOrder(bool on) { HighOrder = on ? 1 : 0; }
    // 1, 2 with the second-order flag; with the high-order flag the largest
    // order of the terms, at least 3.
    int MaxOrder() const;
    // Own and cumulative maps (and, with the high-order flag, the terms) to
    // positions in cm (1) or mm (0). The laboratory map is recomputed instead.
    void ChangeUnits(int unit);
    // Envelope = the cumulative map applied to the half-widths of beam.
    BEAM &CalcEnvelope(const BEAM &beam);
    // Cumulative and laboratory maps from the own map and the previous
    // block's cumulative map; then the second order.
    void Update();
    void UpdateSecondOrder();
};

// One fit variable of a block: bounds, use flag and gate.
struct FitVariable
{
    double Lower = -100;
    double Upper = 100;
    double Values[2] = {0, 0};
    int32_t Use = 0;
    int32_t Gate = 0;
};

class BLOCK_Optic : public BLOCK
{
public:
    BlockMatrixFeature Maps;
    int32_t AcceptanceShape = 1; // 0 rectangle, 1 ellipse ("Shape")
    int32_t QuadsBefore = 0;     // "Before_Quad"
    int32_t QuadsAfter = 0;      // "After_Quad"
    int32_t QuadsBeforeHidden = 0;
    int32_t QuadsAfterHidden = 0;
    int32_t DialogValue = 0;
    double ActiveFraction = 1.0; // share of the length that carries the field
    int32_t UpdateMode = 1;      // 0 nothing, 1 keep the matrix, 2 keep the field ("CalculateAuto")
    int32_t RemotePermission = 0;
    FitVariable FieldFit;  // "B-fitting"
    FitVariable SecondFit; // "S-fitting"
    char *CalibrationFile = nullptr;
    char *MatrixFile = nullptr; // with a file the first-order map is read, not computed
    double SavedSetting = 0;
    int32_t SavedElectrons = 0; // Z - q kept beside the saved setting
    int32_t ConstructionMode = 0; // 0 Section ("S-block"), 1 Element ("E-block")

    // Category from the kind (3 selecting, 2 otherwise); slits shown, used
    // and symmetric in both planes.
    BLOCK_Optic(int kind, const char *name, BLOCK *after);
    ~BLOCK_Optic() override;

    BlockMatrixFeature *MatrixFeature() override { return &Maps; }

    // 1 when the block recomputed its own first-order map.
    virtual int CalcMatrix(bool remote);
    virtual void SetConstructionMode(int mode);
    virtual void TuneToMomentum(double p);
    virtual void SetBrho(double brho);
    virtual double GetBrho();
    virtual double SaveSetting();
    virtual void RestoreSetting();

    // Momentum of the setting fragment at the block (MeV/c).
    double SettingMomentum();
    bool AllowsRemoteCalc() const;
    int VaryFlags(int group) const;
    void SetCalibrationFile(char *text);
    void SetMatrixFile(char *text);
    // Re-reads the transfer-map listing the block is linked to (its matrix
    // file, relative to the working folder) into its own maps; the number of
    // term lines read, or -1 no file, -2 no term line, -3 a faulty term line
    // (see optics/transfer_map.h).
    int ReloadMatrixFile();

    // (x|delta) of plane 0 or (y|delta) of plane 1, own or cumulative.
    double Dispersion(int plane, bool cumulative) const;
    void EnsureDispersion(int plane, bool cumulative);
    double PositionPerMomentum(int plane, const Creglage &ion, double p, double energy);
    double AnglePerMomentum(int plane, const Creglage &ion, double p, double energy);
    double BrhoPerMillimetre(int plane, bool cumulative);
    double MomentumPerMillimetre(int plane, bool cumulative, const Creglage &ion, double p, double energy);
    double MillimetrePerMomentum(int plane, bool cumulative, const Creglage &ion, double p, double energy);
    double EntrancePosition(double exitPosition, double delta, int plane, const Creglage &ion, double energy);
};

// Set while the chain's optics must be recomputed (start-up, changes).
extern bool OpticsRecalcPending;
// The cumulative first-order map of the last optical block of the chain.
extern OPTICAL_MATRIX TotalMatrix;
// Error code of CheckEffectiveLengths.
extern int EffectiveLengthError;
// Half-widths of the beam at the start of the chain (x, theta, y, phi, l,
// delta in mm, mrad and per cent); null until start-up makes it.
extern BEAM *BeamEmittance;
// The beam's standard deviations (mm, mrad, per cent) and the offsets of its
// axis at the start of the chain.
extern BEAM BeamSigmaVector;
extern BEAM BeamAxisOffset;

// Recomputes the maps of the whole chain up to the first Faraday cup.
void RecalcBlockOptics();
// The first drift whose effective length does not fit the line, or null;
// EffectiveLengthError receives the reason: 1 a negative effective length;
// for a multipole longer than its iron, 2 (3) the block before it is not a
// drift (not a standard drift), 4 (5) the same for the block after it.
BLOCK *CheckEffectiveLengths();

// Charge of an ion at a block's charge-state stage: its charge state there,
// else its own charge (Z when none is given).
int ChargeAtStage(const Creglage &ion, int stage);
double CosOrCosh(double x, bool focusing);
double SinOrSinh(double x, bool focusing);
