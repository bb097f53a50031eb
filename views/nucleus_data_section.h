// The data-base part of a nucleus page: its masses, separation energies and
// Q values from the nuclide data base beside those of the user mass file (or
// the formula masses when the data base does not hold it), its half-life or
// abundance, the branching of a two-branch decay, the Q value of its
// production reaction, and the user cross sections entered for it.
#pragma once

#include <QString>

class Celement;

// Appends the data-base section; mechanism is the current reaction
// mechanism (Coulomb fission has no target partner).
void AppendDataBaseSection(QString &page, const Celement &nucleus, int mechanism);
// Appends one line per user cross section of the nucleus, numbered by the
// entry's place in the whole list.
void AppendUserCrossSections(QString &page, const Celement &nucleus);
// Appends the isomeric states of the nucleus when it is in the isomer list:
// the detected gamma fraction, the isomeric-transition rate from the rate
// of all reactions (pps) and one line per gamma line.
void AppendIsomerSection(QString &page, const Celement &nucleus, double allReactionsRate);
