// The ion-mass window: for one element, the ionisation energy of every stage
// from the neutral atom to the last electron with the ground-shell
// configuration and the binding energy of the electrons that remain, and the
// masses of the atom, of the ion of a chosen charge Q and of the bare
// nucleus. It starts from a copy of the setting fragment and writes nothing
// back; the options' electron-binding switch is put back after every use.
// Frees itself when closed.
#pragma once

#include "dialogs/nucleus/d_cn0_base_dlg.h"

class QLabel;
class QTableWidget;

namespace Ui {
class TIonisationCalculDlg;
}

class TIonisationCalculDlg : public d_CN0_base_Dlg
{
    Q_OBJECT
public:
    explicit TIonisationCalculDlg(QWidget *parent);
    ~TIonisationCalculDlg() override;

    void ValidNucleus(bool mismatch) override;
    int SelectedRow() const { return selectedRow; }

public slots:
    void CmSelection();
    void Q_textChanged(const QString &text);
    void CmCancel() override;
    void CmOk() override;
    void CmHelp();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void ShowIonisationTable();
    void ShowSummary();

    Ui::TIonisationCalculDlg *form;
    QLabel *labels[13];
    int lastZ = 0;
    int selectedRow = 0;
    bool ready = false;
};
