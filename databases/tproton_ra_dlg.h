// "Proton Radioactivity": the calculator of one- and two-proton emission by
// barrier penetration in the spherical case. For the chosen nucleus it shows
// S(p) and S(2p) with and without the Coulomb barrier, the shell of the last
// proton, whether each decay is bound, unbound above the barrier or goes
// through it, the single-particle widths and half-lives for l = 0..3, and
// the proton half-life the program uses. Its five settings (code, radius,
// the two orbital momenta and the 1p/2p case) are the program's proton
// settings, changed at once; Cancel, Esc and the close button restore those
// held at opening; OK with "Make default" writes the ini file.
//
// "About Codes" (TProtonRadAboutDlg) describes the two barrier-penetration
// codes; this dialog and the cluster calculator open it.
#pragma once

#include "dialogs/nucleus/d_cn0_base_dlg.h"

#include <QPointer>

class ImageViewer;
class QLabel;
namespace Ui {
class TProtonRADlg;
}

class TProtonRadAboutDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TProtonRadAboutDlg(QWidget *parent);

public slots:
    void on_pbOk_clicked();
};

class TProtonRADlg : public d_CN0_base_Dlg
{
    Q_OBJECT
public:
    // mode: 0 from the menu (a window of its own, freed when closed); above 9
    // when the decay analysis runs it modally (no pick on the chart).
    explicit TProtonRADlg(QWidget *parent, int mode = 0);
    ~TProtonRADlg() override;

    Ui::TProtonRADlg *Form() const { return form; }
    // The verdict labels of 1p (emission 0) and 2p (emission 1).
    QLabel *BoundLabel(int emission) const { return boundLabels[emission]; }
    QLabel *UnboundLabel(int emission) const { return unboundLabels[emission]; }
    // The shells picture last opened (null once it was closed).
    ImageViewer *LastScheme() const;

    void NucleusChanged() override;

    // The five proton settings of the program.
    struct Settings
    {
        double radius;
        int L1, L2, use, code;
    };

public slots:
    void CmOk() override;
    void CmCancel() override;
    void CmShowScheme();
    void CmValidateRadius();
    void CmHelp();
    void CmAbout();
    void CmSelChange();
    void CmSelChangeUse();
    void CmRB();

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // Widths and half-lives of one emission (0: 1p, 1: 2p) for l = 0..3.
    void ShowWidths(int emission, bool shown, int Ad, int Zd, int Ae, double Q);
    void PlaceVerdictLabels();

    Ui::TProtonRADlg *form;
    Settings saved;
    int resultField = -1;
    bool ready = false;
    QLabel *separation[4] = {};
    QLabel *widths[2][4] = {};
    QLabel *halfLives[2][4] = {};
    QLabel *boundLabels[2] = {};
    QLabel *unboundLabels[2] = {};
    QPointer<ImageViewer> lastScheme;
};
