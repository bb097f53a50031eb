// The delay block (kind 16): a bookkeeping block for what happens to the
// fragments between the separator and their use: decay losses during a
// drift or hold-up time, a regular detection or extraction efficiency, and an
// efficiency that depends on the rate reaching the block.
//
// Each of the three is an efficiency record (EffStruct) of three mass
// regions; the rate-dependent one reads its curve from an efficiency file
// (EfficiencyFile, ".cal").
#pragma once

#include "core/distributions/distribution2.h"
#include "optics/block_optic.h"

#include <QString>

#include <cstdint>
#include <memory>

class Celement;

// A function given by a table read from a text file. First line: the point
// count N, the log-x and the log-y flags; then N lines "x y". A log flag
// means the table holds log10 of the argument (x) or of the result (y).
class EfficiencyFile
{
public:
    int32_t PointCount = 0;
    int32_t LogX = 0;
    int32_t LogY = 0;
    std::unique_ptr<distribution2> Table; // only after a successful Load
    QString FileName;                     // as given: absolute, or relative to the calibrations folder

    EfficiencyFile() = default;
    // Copies the counts, flags, name and table; never reads the file.
    EfficiencyFile(const EfficiencyFile &other) { Assign(other); }
    EfficiencyFile &operator=(const EfficiencyFile &other)
    {
        Assign(other);
        return *this;
    }
    void Assign(const EfficiencyFile &other);

    // Stores the name cut at its first newline and drops the table (an empty
    // text: no name). With a name and load: Load's code, else 1.
    int SetFileName(const QString &text, bool load);
    // 1 read; -1 the file cannot be opened; -2 / -3 the first or the second
    // token of the first line is missing or ends the line; -4 N below 2; -5
    // the file ends before N data lines; -6 a data line without a token, or
    // whose values are not two finite numbers (x, and y, not negative unless
    // given as log10) (Problem says why). The points may come in any order,
    // and an x may be listed twice. The table exists afterwards only for 1.
    int Load();
    // What made the last Load return -2 to -6 (the line and why); empty
    // otherwise.
    QString Problem;
    // The message under which a Load code is reported ("" for 1).
    static const char *ErrorText(int code);
    // The path the name resolves to: relative names in the calibrations folder.
    QString Path() const;
    // 1 for x <= 0 or without a table; else the table at x (held constant
    // beyond its ends, three-point interpolation inside).
    double Value(double x) const;
};

// One mass region: up to mass number A, the value v (a time in seconds or an
// efficiency in per cent by the record) and an efficiency file.
class EfficiencyTerm
{
public:
    EfficiencyFile File;
    int32_t A = 500;
    double v = 100;

    EfficiencyTerm() = default;
    EfficiencyTerm(int A_, double v_) : A(A_), v(v_) {}
    void Assign(const EfficiencyTerm &other) { *this = other; }
};

// An efficiency record of three mass regions with a use flag.
class EffStruct
{
public:
    uint8_t Use = 0; // "Available"
    EfficiencyTerm Terms[3] = {EfficiencyTerm(50, 100), EfficiencyTerm(150, 100), EfficiencyTerm(500, 100)};

    void Assign(const EffStruct &other) { *this = other; }
    // Region 0 for A <= A0, else 1 for A <= A1, else 2 (A2 is not consulted).
    int Region(int A) const;
    const EfficiencyTerm &TermFor(int A) const { return Terms[Region(A)]; }
};

class BLOCK_Delay : public BLOCK_Optic
{
public:
    EffStruct TimeRecord;           // hold-up time per mass region, seconds ("Time")
    EffStruct RateRecord;           // efficiency-versus-rate file per mass region ("Rate")
    EffStruct EfficiencyRecord;     // regular efficiency per mass region, per cent ("Eff")
    double SurvivorCoefficient = 1; // column +5 "Surviver coefficient   (%)"
    double RegularEfficiency = 1;   // column +6 "Regular Efficiency     (%)"
    double EfficiencyFromRate = 1;  // column +7 "Efficiency from Rate   (%)"

    // Non-selecting, no slits or acceptances; hold-up times 1e-6 s.
    BLOCK_Delay(const char *name, BLOCK *after);

    double Transmission(double *row) override;
    double ResetTransmission() override;
    void SetConstructionMode(int) override {}
    // Rigidity of the setting fragment at the block's charge (Z minus ZmQ),
    // which becomes the fragment's charge.
    double GetBrho() override;

    // exp(-0.693 t / T) for a hold-up time t and a half-life T (s); 0 for
    // T <= 0, which includes an unknown half-life (-777).
    static double SurvivalFraction(double t, double halfLife);
    // The factors for a fragment of mass number A, each only when its record
    // is in use (otherwise it keeps its value): the survival over the region's
    // hold-up time, the regular efficiency limited to 0..1, and the region's
    // efficiency file at the rate up to the block.
    void CalcSurvivorCoefficient(int A, double halfLife);
    // With the half-life estimate of the nuclear data (source 2).
    void CalcSurvivorCoefficient(const Celement &fragment);
    void CalcRegularEfficiency(int A);
    void CalcEfficiencyFromRate(int A, double rate);
    // All three for a fragment reaching the block at the given rate.
    void FillFactors(const Celement &fragment, double rate);
};
