/*
 * Fills two spin boxes from a nucleus and writes the confirmed choice back, reporting the outcome
 * through *result.
 */
#include "dialogs/nucleus/nucleus_chooser.h"

#include "core/nuclei/element.h"

#include <QPushButton>
#include <QSpinBox>

NucleusChooser::NucleusChooser(QWidget *parent, Celement *nucleus, int *result)
    : QDialog(parent), nucleus(nucleus), result(result)
{
}

void NucleusChooser::Bind(QSpinBox *z, QSpinBox *a, QPushButton *pick, const QString &title)
{
    spinZ = z;
    spinA = a;
    setWindowTitle(title);
    if (nucleus) {
        spinZ->setValue(nucleus->Z);
        spinA->setValue(nucleus->A);
    }
    connect(pick, &QPushButton::clicked, this, &NucleusChooser::PickOnChart);
}

void NucleusChooser::TakeNucleus(int Z, int A)
{
    // The neutron number is A - Z and the charge is Z: carbon-12 gives Set(6, 6, 6).
    nucleus->Set(Z, A - Z, Z);
}

int NucleusChooser::ChosenZ() const
{
    return spinZ->value();
}

int NucleusChooser::ChosenA() const
{
    return spinA->value();
}

void NucleusChooser::accept()
{
    const int Z = ChosenZ();
    const int A = ChosenA();
    if (A < Z) return; // no nucleus with fewer nucleons than protons
    // An unchanged Z and A skips TakeNucleus, so the nucleus keeps its present charge.
    if (nucleus && (nucleus->Z != Z || nucleus->A != A)) TakeNucleus(Z, A);
    Apply();
    if (result) *result = 1;
    done(1);
}

void NucleusChooser::PickOnChart()
{
    if (result) *result = 2;
    // Ends like a cancelled dialog; only *result tells the two apart.
    done(0);
}
