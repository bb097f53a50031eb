// Equilibrium mean charge of a heavy ion from the GLOBAL charge-state code.
#pragma once

// Mean equilibrium charge of an ion of atomic number Zp in a target element
// Zt at E MeV/u, for Zp > 28 and 30 <= E <= 2000 MeV/u; -1 outside that
// domain (no answer).
double GlobalMeanCharge(double Zp, double Zt, double E);
