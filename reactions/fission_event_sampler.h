// Monte-Carlo generator of single fission events of the fission systematics:
// one random binary split of a fissile nucleus (Z, A) at excitation energy E
// into two fragments with their charges, masses and excitation energies.
// Heavy, neutron-rich nuclei that are not too hot split by three modes (two
// shell modes near the neutron numbers 83 and 90 and the symmetric
// liquid-drop mode); the others by a simple symmetric path.
#pragma once

// Rounds x to an integer, favouring even results by the amount delta: the
// window of x that rounds to an odd number shrinks by the factor 1 + delta
// about its centre (for delta below 0.001 plain rounding half up). The
// result is returned and, when given, stored in *result.
int OddEvenRounding(double x, double delta, int *result);

// Which path drew an event.
enum FissionEventMode {
    FissionRefused = -1,     // Z below 10: no event (results untouched)
    FissionSimplePath = 0,   // the simple symmetric path
    FissionShellMode1 = 1,   // shell mode near N 83
    FissionShellMode2 = 2,   // shell mode near N 90
    FissionSymmetricMode = 3 // the liquid-drop mode of the three-mode path
};

// One random binary fission of (Z, A) at excitation energy E (MeV) into
// (Z1, A1) and (Z2, A2) with excitation energies E1, E2 (MeV); Z1 + Z2 = Z
// and A1 + A2 = A. On the three-mode path the charges and masses are whole
// numbers; on the simple path Z1 and Z2 are not rounded and E1 + E2 = E.
// Every redraw loop (fragment charge, neutron number, excitation energies)
// gives up after a bounded number of draws and then takes the nearest
// allowed value. Returns the path and mode (FissionEventMode).
int FissionEventSampler(double A, double Z, double E, double *A1, double *Z1, double *E1, double *A2,
                        double *Z2, double *E2);
