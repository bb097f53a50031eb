// "Alpha decay": the alpha-decay half-life calculator. For the chosen nucleus
// it shows Q(alpha) with and without the Coulomb barrier, whether the nucleus
// is alpha-bound, the half-lives of the four alpha models, the data base's
// half-life and the value the program uses. Choosing a model changes the
// program's alpha model at once; Cancel, Esc and the close button restore the
// model held at opening; OK with "Make default" writes the ini file.
#pragma once

#include "dialogs/nucleus/d_cn0_base_dlg.h"

class QButtonGroup;
class QLabel;
namespace Ui {
class TAlphaDecayDlg;
}

class TAlphaDecayDlg : public d_CN0_base_Dlg
{
    Q_OBJECT
public:
    // mode: 0 from the menu (a window of its own, freed when closed); above 9
    // when the decay analysis runs it modally (no pick on the chart).
    explicit TAlphaDecayDlg(QWidget *parent, int mode = 0);
    ~TAlphaDecayDlg() override;

    Ui::TAlphaDecayDlg *Form() const { return form; }
    QLabel *BoundLabel() const { return boundLabel; }
    QLabel *UnboundLabel() const { return unboundLabel; }

    void NucleusChanged() override;

public slots:
    void CmOk() override;
    void CmCancel() override;
    void CmLink();
    void CmRB();
    void CmPlotAlpha();

protected:
    // Closing the window cancels: the setting held at opening comes back.
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void PlaceVerdictLabels();

    Ui::TAlphaDecayDlg *form;
    int savedModel;
    int resultField;
    bool ready = false;
    QButtonGroup *models;
    QLabel *values[5] = {};
    QLabel *boundLabel;
    QLabel *unboundLabel;
};
