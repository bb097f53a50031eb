// Fixed-column printout of the first-order transport matrices of the
// spectrometer's optical blocks: own and cumulative matrices in TRANSPORT
// units (cm, mrad) with the beam half-widths after each block and the main
// settings of drifts and dipoles.
#pragma once

#include <QString>

// The printout for the chain's enabled optical blocks after the stripper,
// fitting blocks left out; projectPath heads it. The matrices are printed in
// cm and left in mm as before.
QString FirstOrderMatrixText(const QString &projectPath);
