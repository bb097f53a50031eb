// The flux-distribution dialog: from an interaction area (cm2) and the share
// of the beam inside it (per cent) it finds the sigma (mm) of the circular
// two-dimensional Gaussian spot that puts exactly that share inside a circle
// of that area. Run modally by the foil window; OK hands back the sigma and
// the share.
#pragma once

#include "core/distributions/distribution2.h"

#include <QDialog>

namespace Ui {
class TFluxSigmaDlg;
}

class TFluxSigmaDlg : public QDialog
{
    Q_OBJECT
public:
    // sigmaOut receives the sigma on OK; percentOut is read now and written
    // on OK.
    TFluxSigmaDlg(QWidget *parent, double *sigmaOut, double *percentOut);
    ~TFluxSigmaDlg() override;

    Ui::TFluxSigmaDlg *Form() const { return form; }
    double SigmaValue() const { return Sigma; }

    // The interaction area last typed (cm2), kept between uses of the dialog,
    // also after Quit; not stored in any file.
    static double FluxArea;

public slots:
    void MakeStatic();
    void CmOk();
    void CmCancel();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool Ready = false;
    double Sigma = 1.0;
    double *SigmaOut;
    double *PercentOut;
    double Percent;
    distribution2 RadiusTable;
    Ui::TFluxSigmaDlg *form;
};
