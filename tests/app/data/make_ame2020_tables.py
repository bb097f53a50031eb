#!/usr/bin/env python3
"""Makes the two AME2020 test tables of the mass-table converter tests.

Usage: make_ame2020_tables.py <mass.mas20> <output folder>

ame2020_even_even.dmass: the even-even nuclei (Z >= 2) with experimental
masses in the five-column facility format, Z, N, -B = ME - Z x 7.2889705 -
N x 8.0713171 MeV and two pairing gaps of 12/sqrt(A) MeV.
ame2020_mass_excess.txt: Z, N and the experimental mass excess (keV) of every
nucleus with Z >= 1. Estimated ('#') values are left out of both.
"""
import math
import sys

HM, NM = 7.2889705, 8.0713171
CITE = """! Source: AME2020, file mass.mas20 (experimental values only; estimated '#' values left out):
!   W.J. Huang, M. Wang, F.G. Kondev, G. Audi, S. Naimi, "The Ame2020 atomic mass evaluation (I)",
!   Chinese Physics C45, 030002 (2021); M. Wang, W.J. Huang, F.G. Kondev, G. Audi, S. Naimi,
!   "The Ame2020 atomic mass evaluation (II)", Chinese Physics C45, 030003 (2021).
"""


def read_ame(path):
    rows = []
    with open(path) as f:
        lines = f.readlines()
    start = [i for i, l in enumerate(lines) if l.startswith('1N-Z')][0] + 2
    for l in lines[start:]:
        if len(l) < 50:
            continue
        N, Z, A = int(l[4:9]), int(l[9:14]), int(l[14:19])
        me = l[28:42].strip()
        if '#' in me or '*' in me:
            continue
        rows.append((Z, N, A, float(me)))
    return sorted(rows)


def main():
    rows = read_ame(sys.argv[1])
    out = sys.argv[2].rstrip('/') + '/'
    with open(out + 'ame2020_even_even.dmass', 'w') as f:
        f.write("! Mass table of the even-even nuclei with experimental masses, in the five-column\n")
        f.write("! facility format: Z, N, total binding energy as a negative number (MeV),\n")
        f.write("! proton and neutron pairing gaps (MeV).\n")
        f.write(CITE)
        f.write("!   -B = ME - Z x 7.2889705 - N x 8.0713171 MeV (hydrogen atom and neutron mass excesses).\n")
        f.write("! Pairing gaps 12/sqrt(A) MeV: A. Bohr, B.R. Mottelson, Nuclear Structure, Vol. I (1969).\n")
        f.write("Z    N    HFB_Energy_LN  Pairing_gap_P  Pairing_gap_N\n")
        for Z, N, A, me in rows:
            if Z < 2 or Z % 2 or N % 2:
                continue
            g = 12 / math.sqrt(A)
            f.write("%3d %4d %14.4f %8.4f %8.4f\n" % (Z, N, me / 1000 - Z * HM - N * NM, g, g))
    with open(out + 'ame2020_mass_excess.txt', 'w') as f:
        f.write("! Experimental mass excesses: Z, N, mass excess (keV).\n")
        f.write(CITE)
        for Z, N, A, me in rows:
            if Z >= 1:
                f.write("%d %d %.4f\n" % (Z, N, me))


if __name__ == '__main__':
    main()
