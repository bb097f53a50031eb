// The secondary-reaction and fragment-production-in-material windows as their
// least form (titled with their subject; OK and Cancel where they run
// modally), and the Coulomb-fission plots (coulomb_fission_plots.h). Their
// working contents come with the fission and secondary-reaction code. The
// initial-fissile-nuclei analyser (initfn_af_dlg.h) is included for its callers.
#pragma once

#include "dialogs/fission/coulomb_fission_plots.h"
#include "dialogs/fission/initfn_af_dlg.h"
#include "widgets/least_dialog.h"

class Celement;
namespace Ui {
class TSecReactDlg;
class TSecondaryTargetDlg;
} // namespace Ui

// Secondary reactions in the target; run modally.
class TSecReactDlg : public LeastDialog<Ui::TSecReactDlg>
{
    Q_OBJECT
public:
    explicit TSecReactDlg(QWidget *parent);
    ~TSecReactDlg() override;
};

// Options of fragment production in material (wedge); run modally. OK tells
// the main window that the results are stale and the set-up must be redrawn.
class TSecondaryTargetDlg : public LeastDialog<Ui::TSecondaryTargetDlg>
{
    Q_OBJECT
public:
    explicit TSecondaryTargetDlg(QWidget *parent);
    ~TSecondaryTargetDlg() override;

public slots:
    void accept() override;

signals:
    void sendClearCalculation();
    void sendRedrawSetup();
};
