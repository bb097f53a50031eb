// The atomic number of an ion from its energy loss in a thin detector and
// its velocity, as a particle-identification spectrum gives it: by the
// Bethe formula dE ~ Z^2 d(beta), with
//   d(beta) = ln(5930 beta^2 / (1 - beta^2)) / beta^2 - 1,
// so Z = k sqrt(dE / d(beta)) with a scale k fixed once per fragment (the
// scale that returns the fragment's own Z at its nominal beta and dE).
#pragma once

// d(beta) above; not defined (returns 0) outside 0 < beta < 1.
double EnergyLossVelocityTerm(double beta);

// Z = k sqrt(dE / d(beta)): 0 for beta <= 1e-5; for beta >= 0.99999 d is
// taken at 0.99999 (18.50793...); 0 when d(beta) <= 0; dE below 1e-5 MeV
// counts as 1e-5.
double ChargeFromEnergyLoss(double beta, double dE, double k);

// The scale k itself is Creglage::ChargeScaleFactor, defined with these.
