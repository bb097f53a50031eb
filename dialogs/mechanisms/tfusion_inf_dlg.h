// Information on the compound nucleus of the beam and the target. Least
// form: its name, excitation energy, Q value, Bass barrier and fusion cross
// section, and a Close button.
#pragma once

#include <QDialog>

namespace Ui {
class TFusionInfDlg;
}

class TFusionInfDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TFusionInfDlg(QWidget *parent = nullptr);
    ~TFusionInfDlg() override;

    // The text shown (rich text), for the window's label.
    static QString InformationText();

signals:
    // Asks the main window for the excitation-function plot of the compound.
    void sendInformExcitationPlot();

private:
    Ui::TFusionInfDlg *form;
};
