// The beam vector of the optics optimisation: six half-widths x, theta, y,
// phi, l, delta edited on a copy, with a mm/cm switch for the three lengths.
// OK hands the vector back in mm; Cancel leaves it as it was.
#pragma once

#include <QDialog>

class BEAM;
class QLineEdit;

namespace Ui {
class TBeamOptimumDlg;
}

class TBeamOptimumDlg : public QDialog
{
    Q_OBJECT
public:
    TBeamOptimumDlg(QWidget *parent, BEAM &vector);
    ~TBeamOptimumDlg() override;

public slots:
    void on_Btn_cancel_clicked();
    void on_Btn_ok_clicked();
    void on_rb_mm_clicked();
    void on_rb_cm_clicked();

private:
    // The six cells into the copy; false, after a message naming the cell,
    // when one holds no finite number of 0 or more (the copy keeps its values).
    bool ReadValues();
    // The copy's six values, "%.4f" without trailing zeros.
    void ShowValues();
    // "mm" or "cm" beside x, y and l, as the units chosen.
    void ShowUnitLabels();
    // Reads the cells and converts the copy to unit (0 mm, 1 cm).
    bool SetUnits(int unit);

    bool ready = false; // the unit buttons act only while set
    int units = -1;     // 0 mm, 1 cm; -1 before the form is filled
    Ui::TBeamOptimumDlg *form;
    BEAM &vector; // the caller's
    BEAM *copy;   // owned
    QLineEdit *cells[6] = {};
};
