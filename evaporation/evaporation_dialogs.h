// The evaporation calculator and the pick-up file generator as their least
// form, titled with their subject. Their working contents come with the
// evaporation code.
#pragma once

#include "widgets/least_modeless_dialog.h"

class QWidget;

namespace Ui {
class TEvaporationDlg;
class TPickupDlg;
} // namespace Ui

// The evaporation calculator; modeless, frees itself when closed.
class TEvaporationDlg : public LeastModelessDialog<Ui::TEvaporationDlg>
{
    Q_OBJECT
public:
    explicit TEvaporationDlg(QWidget *parent);
    ~TEvaporationDlg() override;
};

// Writes the initial file of the evaporation calculator for nucleon pick-up;
// run modally with OK and Cancel.
class TPickupDlg : public LeastDialog<Ui::TPickupDlg>
{
    Q_OBJECT
public:
    explicit TPickupDlg(QWidget *parent);
    ~TPickupDlg() override;
};

// Shows a list of cross sections by nucleus as a nuclide-chart map: the file
// fileName, or the user cross-section list when it is null; mode 1 cross
// sections, 2 excitation energies; markers: mark the beam's position. So far
// it only reports the request on the debug stream.
void PlotCrossSectionFile(QWidget *parent, const char *fileName, int mode, int markers);
