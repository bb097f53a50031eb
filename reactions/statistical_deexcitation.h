// Statistical de-excitation of excited nuclei: numerical helpers shared with
// the distribution code.
#pragma once

// exp(x) that never overflows: exp(x) up to x = 200, above that
// exp(min(200 + x/100, 300)).
double SafeExp(double x);

// Radius term (fm) of the evaporation barrier of a particle and its daughter
// of together A nucleons: tun_a2 x^2 + tun_a1 x + tun_a0 with x = A^(1/3).
double EvaporationRadiusTerm(double A);
