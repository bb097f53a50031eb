// The de-excitation and fission-model settings windows as their least form:
// titled with their subject, run modally with OK and Cancel. Their working
// contents come with the de-excitation code.
//
// The dialogs on one nucleus share an answer word with their caller: on
// entry it holds the mode (above 9 the dialog offers no pick on the chart),
// while open -1, after OK 1, and 2 after "Nuclides", which closes the dialog
// with 0 so that the caller lets the user pick the nucleus on the chart and
// opens a new dialog.
#pragma once

#include "widgets/least_dialog.h"

class Celement;
namespace Ui {
class TApfDlg;
} // namespace Ui

// Settings of the prefragment search and evaporation of a nucleus.
// evaporationOnly 0 (projectile fragmentation, abrasion-fission) offers the
// prefragment part too, any other value the evaporation settings alone.
class TApfDlg : public LeastDialog<Ui::TApfDlg>
{
    Q_OBJECT
public:
    TApfDlg(QWidget *parent, Celement *nucleus, int *result, int evaporationOnly);
    ~TApfDlg() override;

    Celement *Nucleus() const { return nucleus; }

private:
    Celement *nucleus;
};
