#!/usr/bin/env python3
"""Derives the linear high-energy correction pairs of the Hubert helium fits.

Above 150 MeV/u the Ziegler (1977) helium fits that the Hubert method scales drift away from the Bethe
stopping; the method multiplies them by (slope * E + intercept). Five pairs (Z2 = 4, 6, 29, 79, 92) are
published; the other 31 targets of the list are derived here:

 1. For every target the ratio R(E) = S_Bethe(E) / S_fit(E) of 4He is fitted by a straight line over
    150..1000 MeV/u (61 equidistant points, least squares). S_Bethe is the Bethe formula with the exact
    maximum energy transfer and the Sternheimer density effect (R.M. Sternheimer, M.J. Berger,
    S.M. Seltzer, At. Data Nucl. Data Tables 30 (1984) 261, parameters and I-values from
    data/sources/stopping/sternheimer1984_density_effect_elements.dat); S_fit is the helium fit
    exp(A6 + A7 x + A8 x^2 + A9 x^3), x = ln(1/(4E)) (J.F. Ziegler, Helium: Stopping Powers and Ranges in
    All Elemental Matter, Pergamon 1977; data/sources/stopping/hubert_ziegler/
    ziegler1977_helium_stopping_coefficients.dat).
 2. The same fit at the five published targets differs from their pairs by about 1 % (the terms the plain
    Bethe formula leaves out); that difference, in slope and intercept, is interpolated linearly in Z2
    between the published targets (held constant beyond them) and added to the derived pairs, so that the
    table joins the published pairs without steps.

The published pairs are kept as published. Writes data/sources/stopping/hubert_ziegler/
hubert_high_energy_pairs.dat; scripts/generate_hubert_ziegler_tables.py compiles it.
Run from anywhere:  python3 scripts/derive_hubert_high_energy_pairs.py
"""
import math
import os

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
STOP = os.path.join(ROOT, "data", "sources", "stopping")
OUT = os.path.join(STOP, "hubert_ziegler", "hubert_high_energy_pairs.dat")

TARGETS = [4, 6, 12, 13, 14, 20, 22, 24, 26, 28, 29, 32, 34, 38, 40, 42, 45, 47, 50, 52, 56, 57, 59, 62, 64,
           67, 69, 71, 73, 75, 77, 79, 82, 83, 90, 92]
PUBLISHED = {4: ("0.000255371677", "0.948742092"), 6: ("0.00024922681", "0.960157335"),
             29: ("0.000221771479", "0.960942566"), 79: ("0.00021208571", "0.951571226"),
             92: ("0.000218969886", "0.959143162")}
E_LOW, E_HIGH, POINTS = 150.0, 1000.0, 61

U_MEV = 931.49410242  # CODATA 2018
ME_MEV = 0.51099895000
HE4_MASS_U = 4.001506179  # nuclear mass of 4He (CODATA 2018)
K_BETHE = 0.307075  # 4 pi N_A r_e^2 m_e c^2, MeV cm2/mol


def rows(path):
    with open(path) as f:
        for line in f:
            if line.strip() and not line.startswith("#"):
                yield line.split()


HELIUM = {int(t[0]): [float(v) for v in t[8:12]] for t in rows(
    os.path.join(STOP, "hubert_ziegler", "ziegler1977_helium_stopping_coefficients.dat"))}
# I (eV), Cbar, X0, X1, a, m, delta0
DENSITY = {int(t[0]): [float(v) for v in t[2:9]] for t in rows(
    os.path.join(STOP, "sternheimer1984_density_effect_elements.dat"))}


def helium_fit(e, z):
    """Ziegler's helium fit, eV/(1e15 atoms/cm2), e in MeV/u."""
    a = HELIUM[z]
    x = math.log(1.0 / (4.0 * e))
    return math.exp(a[0] + a[1] * x + a[2] * x * x + a[3] * x ** 3)


def bethe(e, z):
    """Bethe stopping of 4He with the density effect, eV/(1e15 atoms/cm2), e in MeV/u."""
    i_ev, cbar, x0, x1, a, m, delta0 = DENSITY[z]
    gamma = 1.0 + e / U_MEV
    b2 = 1.0 - 1.0 / gamma ** 2
    ratio = ME_MEV / (HE4_MASS_U * U_MEV)
    tmax = 2.0 * ME_MEV * b2 * gamma ** 2 / (1.0 + 2.0 * gamma * ratio + ratio ** 2)
    x = math.log10(math.sqrt(b2) * gamma)
    if x >= x1:
        delta = 4.6052 * x - cbar
    elif x >= x0:
        delta = 4.6052 * x - cbar + a * (x1 - x) ** m
    else:
        delta = delta0 * 10.0 ** (2.0 * (x - x0))
    log_term = 0.5 * math.log(2.0 * ME_MEV * 1e6 * b2 * gamma ** 2 * tmax * 1e6 / i_ev ** 2) - b2 - delta / 2
    # MeV cm2 per atom = K / N_A; eV per 1e15 atoms/cm2 = that x 1e6 x 1e15
    per_atom = K_BETHE / 6.02214076e23 * 1e21
    return per_atom * 4.0 * z * log_term / b2


def line_fit(xs, ys):
    n = len(xs)
    mx, my = sum(xs) / n, sum(ys) / n
    slope = sum((a - mx) * (b - my) for a, b in zip(xs, ys)) / sum((a - mx) ** 2 for a in xs)
    return slope, my - slope * mx


def derived(z):
    es = [E_LOW + (E_HIGH - E_LOW) * k / (POINTS - 1) for k in range(POINTS)]
    return line_fit(es, [bethe(e, z) / helium_fit(e, z) for e in es])


def main():
    raw = {z: derived(z) for z in TARGETS}
    anchors = sorted(PUBLISHED)
    offset = {z: (float(PUBLISHED[z][0]) - raw[z][0], float(PUBLISHED[z][1]) - raw[z][1]) for z in anchors}

    def offset_at(z, k):
        if z <= anchors[0]:
            return offset[anchors[0]][k]
        if z >= anchors[-1]:
            return offset[anchors[-1]][k]
        for lo, hi in zip(anchors, anchors[1:]):
            if lo <= z <= hi:
                t = (z - lo) / (hi - lo)
                return offset[lo][k] + t * (offset[hi][k] - offset[lo][k])
        raise ValueError(z)

    with open(OUT, "w") as out:
        out.write("# Table: linear high-energy correction (slope * E + intercept, E in MeV/u, used above 150 MeV/u)\n"
                  "#        of the Ziegler (1977) helium fits in the Hubert stopping method, 36 targets Z2.\n"
                  "# Origin: P = published pair; D = derived by scripts/derive_hubert_high_energy_pairs.py (Bethe\n"
                  "#        formula with the Sternheimer density effect against the helium fit over 150..1000 MeV/u,\n"
                  "#        joined to the published pairs; see that script).\n"
                  "# Columns: Z2  slope(per MeV/u)  intercept  origin\n")
        for z in TARGETS:
            if z in PUBLISHED:
                s, c = PUBLISHED[z]
                out.write("%3d  %s  %s  P\n" % (z, s, c))
            else:
                s = raw[z][0] + offset_at(z, 0)
                c = raw[z][1] + offset_at(z, 1)
                out.write("%3d  %.9g  %.9g  D\n" % (z, s, c))


if __name__ == "__main__":
    main()
