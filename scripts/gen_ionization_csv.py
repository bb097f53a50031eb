#!/usr/bin/env python3
"""Generates data/wavocfg/ionization.csv, the ionisation energies read at
start-up, from the NIST ASD table in data/sources/ionization/.

One line per ionisation: Z, number of electrons before ionisation, energy in
eV, configuration flag 1 and the ground-shell configuration of the ion.
Theoretical "( )" and semi-empirical "[ ]" values are taken as they are; the
uncertainty digits in parentheses are dropped. Z = 1..103 (the table has no
more). Run from the project root: python3 scripts/gen_ionization_csv.py
"""
import os
import re

root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
src = os.path.join(root, 'data', 'sources', 'ionization', 'nist_asd_ionization_energies.txt')
out = os.path.join(root, 'data', 'wavocfg', 'ionization.csv')

number = re.compile(r'[-+]?\d+(?:\.\d*)?(?:[eE][-+]?\d+)?')
rows = []
with open(src) as f:
    for line in f:
        cols = [c.strip() for c in line.split('|')]
        if len(cols) < 9 or not cols[0].isdigit():
            continue
        z = int(cols[0])
        charge = int(cols[2].replace('+', ''))
        text = cols[8].lstrip('([').strip()
        m = number.match(text)
        if not m:
            continue
        energy = m.group(0)
        config = cols[5].replace(',', ' ')
        rows.append((z, z - charge, energy, config))

with open(out, 'w') as f:
    f.write('! Ionisation energies in eV: Z, electrons before ionisation, energy, flag, configuration\n')
    f.write('! Source NIST Atomic Spectra Database, Ionization Energies (Kramida, Ralchenko, Reader et al.)\n')
    for z, electrons, energy, config in rows:
        f.write('%d,%d,%s,1,%s\n' % (z, electrons, energy, config))
print('%d lines written to %s' % (len(rows), out))
