// "Cluster RadioActivity": the half-life of a nucleus against the emission
// of a chosen cluster (12C by default) at orbital momentum 0. It shows the
// daughter, the Q value (plus an excitation energy of the parent), the Q
// value less the Coulomb barrier and lg T1/2 in seconds, or the verdict
// "bound" or "unbound". The code, the radius and the cluster are the
// program's cluster settings, changed at once; Cancel, Esc and the close
// button restore those held at opening; OK keeps them (and writes the ini
// file with "Make default").
#pragma once

#include "dialogs/nucleus/d_cn0_base_dlg.h"

#include <memory>

class QLabel;
namespace Ui {
class TClusterRADlg;
}

class TClusterRADlg : public d_CN0_base_Dlg
{
    Q_OBJECT
public:
    // mode: 0 from the menu (a window of its own, freed when closed); above 9
    // for a modal run (no pick on the chart).
    explicit TClusterRADlg(QWidget *parent, int mode = 0);
    ~TClusterRADlg() override;

    Ui::TClusterRADlg *Form() const { return form; }
    const Celement &Cluster() const { return *cluster; }
    const Celement &Daughter() const { return *daughter; }
    double QValue() const { return qValue; }
    double Barrier() const { return barrier; }

    void NucleusChanged() override;

    // The four cluster settings of the program.
    struct Settings
    {
        int code;
        double radius;
        int Z, A;
    };

public slots:
    void CmOk() override;
    void CmCancel() override;
    void CmHelp();
    void CmLink();
    void CmValidateRadius();
    void CmRB();
    void CmCluster();
    void CmValidateExcitation();

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    Ui::TClusterRADlg *form;
    std::unique_ptr<Celement> cluster;
    std::unique_ptr<Celement> daughter;
    double excitation = 0;
    double qValue = 0;
    double barrier = 0;
    bool valid = false;
    Settings saved;
    int resultField = -1;
    bool ready = false;
};
