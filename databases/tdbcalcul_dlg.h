// "Calculations": the mass excess, binding energy, separation energies and
// decay Q values of one nucleus from a chosen mass source: one of the three
// liquid-drop variants, the data-base masses or the user mass file (the two
// tables completed by the liquid-drop formula of the current variant). It
// only shows; it changes nothing. Run modally by the nuclide data-base
// window on its current nucleus.
#pragma once

#include <QDialog>

class Celement;
namespace Ui {
class TDBcalculDlg;
}

class TDBcalculDlg : public QDialog
{
    Q_OBJECT
public:
    TDBcalculDlg(QWidget *parent, const Celement &nucleus);
    ~TDBcalculDlg() override;

    Ui::TDBcalculDlg *Form() const { return form; }
    int SourceIndex() const { return sourceIndex; }
    // The mass method code of a source index (0..4), -1 for any other.
    static int MethodCode(int index);
    // Refills every value from the nucleus and the chosen source.
    void ShowFormulaValues();

public slots:
    void CmCancel();
    void CmHelp();
    void CmCB();

private:
    Ui::TDBcalculDlg *form;
    Celement *nucleus;
    int sourceIndex = 0;
};
