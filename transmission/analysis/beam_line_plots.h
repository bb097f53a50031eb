// Quantities along the beam line: the envelope of one fragment, the
// first-order beam sigmas, first-order matrix elements and the quadrupole
// fields, each as curves over the length along the chain (m) with every block
// as a coloured band. The walk starts at the stripper and ends after the
// first enabled Faraday cup (the cup included); the target is not drawn.
//
// Only numbers here: the plot windows are built from these records in plots/.
#pragma once

#include <QString>

#include <vector>

class BLOCK;
class Ccalc;

struct LineBand
{
    int colour = 0; // block kind, 18 for multipole and electrostatic-quadrupole drifts
    QString label;
    double x1 = 0, x2 = 0;
};

struct LineCurve
{
    QString name;
    std::vector<double> x, y;
    double weight = 1; // -777: hidden (neither drawn nor used for the y range)
};

struct LineSubPlot
{
    double rect[4] = {0, 1000, 1000, 0}; // x1, y1, x2, y2 in the 1000 x 1000 scene, y upward
    QString yTitle, note;
    std::vector<LineCurve> curves;
    double ymin = -1, ymax = 1;
    double markerHalfWidth = 0; // y marker around 0; 0: none
};

struct LinePlot
{
    QString title;
    QString info2; // information line 2; empty for none
    std::vector<LineBand> bands;
    std::vector<LineSubPlot> plots;
    double length = 0;         // L: the exit of the last block of the chain (m)
    int drawing[4] = {1, 1, 1, 1}; // arguments of the curves' drawing
    int sizeMode = 2;
};

// The matrix-element plot's choices (the "MatrixEnvelope" options).
struct MatrixPlotChoice
{
    int xy = 2;        // 0 X only, 1 Y only, 2 both
    int lengthRow = 0; // 1: nine sub-plots with the length row
    int matrix = 0;    // 0 cumulative, 1 per block, 2 both
    int dimension = 0; // 0 mm, 1 cm
    int diagonal = 0;  // 0 within one plane, 1 coupling only, 2 all
};

// Stripper, then every enabled block up to and including the first Faraday cup.
std::vector<BLOCK *> BeamLineBlocks();

// Transports the fragment once with the per-block statistics recorded (no row
// stored; the transport clears the statistics of every block it enters and
// fills those of the blocks the fragment passes). The transport's result.
double RecordEnvelope(Ccalc &fragment);
// Envelope plot from the statistics the blocks hold (RecordEnvelope).
// xyOrientation: the option "XY_orientation"; 0 applies the blocks' frame
// rotations to the transverse values.
LinePlot EnvelopePlot(const QString &fragmentName, int xyOrientation);

// Beam sigmas of beam 1 (BeamEmittance) or 2 (BeamSigmaVector) through the
// cumulative first-order maps of the optical blocks.
LinePlot BeamSigmaPlot(int beam);

// First-order matrix elements, cumulative and per block, in the groups
// "R/R" .. "A/D" (and "L/R" .. "L/D" with the length row).
LinePlot MatrixElementPlot(const MatrixPlotChoice &choice);

// The three quadrupole fields (kG) of the multipole drifts at the centre of
// every optical block: scratch, as read from the settings printout before its
// correction factor (the current field when none was read), current.
LinePlot QuadFieldPlot();
