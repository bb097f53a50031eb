// The secondary-reaction, fragment-production-in-material and
// initial-fissile-nuclei windows as their least form (titled with their
// subject; OK and Cancel where they run modally), and the command of the
// electromagnetic-excitation plots. Their working contents come with the
// fission and secondary-reaction code.
#pragma once

#include "widgets/least_modeless_dialog.h"

class Celement;
namespace Ui {
class TSecReactDlg;
class TSecondaryTargetDlg;
class InitFN_AF_Dlg;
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

// Analyser of the initial fissile nuclei of abrasion-fission for a fragment;
// modeless, frees itself when closed.
class InitFN_AF_Dlg : public LeastModelessDialog<Ui::InitFN_AF_Dlg>
{
    Q_OBJECT
public:
    InitFN_AF_Dlg(QWidget *parent, Celement *nucleus);
    ~InitFN_AF_Dlg() override;

    Celement *Nucleus() const { return nucleus; }

private:
    Celement *nucleus;
};

// Electromagnetic excitation cross sections of the beam in the target
// (giant resonances, E1, M1, E2, fission) in a plot window.
void PlotEMExcitation();
