// The driver of one nucleus: whether it is calculated, its production cross
// sections, the abrasion-fission classes in turn, and, with the charge-state
// mode, the enumeration of its charge-state combinations over the
// charge-changing stages of the separator. One result row per combination.
#pragma once

#include "reactions/fragment_cross_sections.h"

#include "matter/global/charge_exchange.h"

class BLOCK;
class Ccalc;
class Celement;
class ProgressGauge;
class QObject;

// The row of the abrasion-fission class the user selected, and the class
// states (mechanisms 4, 5, 6: 0 selected, 1 to calculate, 2 calculated
// without rate, 3 with a rate, 4 not enabled) with the saved value of the
// secondary-reaction switch.
extern Ccalc *AbrasionFissionBackup;
extern int AbrasionFissionState[4];

// Calculates CurrentFragment for the options' mechanism into WorkingRow and
// the result table; mode 2 does nothing. classStep: an internal call for the
// next abrasion-fission class.
void TransmitFragment(QObject *parent, int mode, bool classStep);

// The fragment's production cross sections (its target and stripper columns)
// for the given mechanism, taken from a row of the same nucleus and mechanism
// or computed (Ccalc::FetchCrossSections); the options' mechanism is set for
// the call and restored.
void CrossSectionsForMechanism(Ccalc &fragment, int mechanism);

// The charge-state combinations from stage depth on: the fragment with its
// energy (MeV/u) behind the block to continue from, the fraction table
// (stages x Z), the cumulative probability so far, the chosen fraction and
// the charge-changing block of each stage. The success percentage, or -1
// (the fragment stops in matter), -2 (stop requested), -7 (Cancel pressed).
double TransmitChargeStateCombinations(int depth, Ccalc &fragment, double energy, double *fractions,
                                       BLOCK *from, double cumulative, double *chosen,
                                       ChargeStateSetRecord &stats, BLOCK **stageBlocks, ProgressGauge *gauge);
