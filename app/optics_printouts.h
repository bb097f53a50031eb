// Fixed-column printouts of the spectrometer's optical blocks: the
// first-order transport matrices (own and cumulative, in TRANSPORT units cm
// and mrad, with the beam half-widths after each block and the main settings
// of drifts and dipoles), and the table of multipole and dipole settings,
// angular-acceptance switches, slits and apertures.
#pragma once

#include <QString>

// The printout for the chain's enabled optical blocks after the stripper,
// fitting blocks left out; projectPath heads it. The matrices are printed in
// cm and left in mm as before.
QString FirstOrderMatrixText(const QString &projectPath);

// The settings table "Quads & Dipoles settings": 23 columns per enabled
// optical block after the stripper (fitting blocks included) and the notes.
QString SettingsTableText(const QString &projectPath);
