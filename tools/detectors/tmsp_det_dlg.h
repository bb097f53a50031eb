// The focal-plane detector calibration of the MSP-144 spectrometer: A, B, X1
// and X2 of X[m] = A (X[chan] - X1) / (X2 - X1) + B, edited live in
// MSP144Settings, and one position converted between metres and channels.
// OK hands the metres to the caller; Cancel restores the calibration of the
// opening, while Esc and the title bar's close button only close the dialog
// (the calibration typed stays, the caller's distance is left alone).
#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class TMSP_det_Dlg;
}

class TMSP_det_Dlg : public QDialog
{
    Q_OBJECT
public:
    // distance: the caller's position in metres, read now and written on OK.
    TMSP_det_Dlg(QWidget *parent, double *distance);
    ~TMSP_det_Dlg() override;

    Ui::TMSP_det_Dlg *Ui() const { return form.get(); }

public slots:
    void ValidEdit();
    void ValidM();
    void ValidCh();
    void CmCancel();
    void CmOk();
    void CmRB();

private:
    void SetSolveFor();
    void Recalculate();

    bool ready = false;
    double savedX1, savedX2, savedA, savedB;
    double xMetres;
    double xChannel;
    double *distanceOut;
    int solveFor = 0; // 0 the channel from the metres, 1 the metres from the channel
    std::unique_ptr<Ui::TMSP_det_Dlg> form;
};
