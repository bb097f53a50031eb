// "Plot Options": what the analysis plots show and which blocks they take as
// detectors — output switches, the yield gate, the number of distributions
// and the two-dimensional threshold, the dispersive blocks of the Brho and
// wedge plots, the detector and time-of-flight blocks, the RF acquisition,
// the resolutions and thickness defect of new materials, the TKE
// calibration, print and screen options and the Monte-Carlo drawing. OK
// writes the global records; Cancel writes nothing.
#pragma once

#include <QDialog>

#include <vector>

class BLOCK;
class QLineEdit;
namespace Ui {
class TOplotDlg;
}

class TOplotDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TOplotDlg(QWidget *parent);
    ~TOplotDlg() override;

    Ui::TOplotDlg *Form() const { return form; }

    // The block lists of the combos, in chain order.
    static std::vector<BLOCK *> OpticalList();
    static std::vector<BLOCK *> GateList();
    static std::vector<BLOCK *> MatterList();
    static std::vector<BLOCK *> DetectorList();

public slots:
    void CmCBStart();
    void CmCBStop();
    void CmCBACQ();
    void CmOk();
    void CmCancel();
    void CmHelp();
    void Cm_RB_Eres();
    void CmTKEcalibr();
    void CmCondition();
    void Cm_RB_defect();

private:
    // A number cell: the stored value when the cell still shows what the
    // dialog wrote there, else the text as typed (0 when it is no number).
    double CellValue(const QLineEdit *edit, double stored) const;
    void ShowNumber(QLineEdit *edit, double value, char format, int precision);

    Ui::TOplotDlg *form;
    int defectUnit = 1;
    int yieldGate = 0;
    bool ready = false;
    std::vector<std::pair<const QLineEdit *, QString>> shown; // the texts the dialog wrote
};
