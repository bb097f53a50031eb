// Empirical projectile-fragmentation cross sections (mb): EPAX 1.00
// (Suemmerer et al. 1990), EPAX 2.15 (Suemmerer and Blank 2000, with the
// corrections of code version 2.15), EPAX 3.1a (Suemmerer 2012) and FRACS 1.1
// (Mei 2017). Each is a mass yield times a charge distribution around the most
// probable charge of the fragment's isobar. Ap, Zp projectile; At, Zt target
// nucleus; Af, Zf fragment; E beam energy in MeV/u. No argument is checked: the
// fragment must not hold more protons or neutrons than the projectile.
#pragma once

double Epax1CrossSection(double Ap, double Zp, double At, double Zt, double Af, double Zf);
// Most probable charge of the isobar Af in EPAX 1.00.
double Epax1ChargeCentroid(double Ap, double Zp, double Af);
// Width parameter R of the EPAX 1.00 charge distribution.
double Epax1WidthParameter(double Ap, double Af);
// userFlag = 1 takes the user parameters EPAX_p_* (normalisation and the
// exponents of the charge distribution), any other value the published ones.
double Epax2CrossSection(double Ap, double Zp, double At, double Zt, double Af, double Zf, int userFlag);
double Epax3CrossSection(double Ap, double Zp, double At, double Zt, double Af, double Zf);
double FracsCrossSection(double Ap, double Zp, double At, double Zt, double Af, double Zf, double E);
