// Physics of stripper foils under a beam: the beam spot's density.
#pragma once

// The radial density of a two-dimensional Gaussian beam spot of the given
// sigma holding norm particles: norm / (2 pi sigma^2) exp(-r^2 / (2 sigma^2))
// times the ring length 2 pi r, so that its integral over r from 0 to
// infinity is norm. With sigma 1 and norm 1 it is r exp(-r^2 / 2).
// 0 when r < 0, sigma < 1e-10 or the density is not positive.
double GaussianRadialDensity(double r, double sigma, double norm);
