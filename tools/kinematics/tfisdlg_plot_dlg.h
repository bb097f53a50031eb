// The settings of the Monte-Carlo kinematics map of two fragments: which
// quantities are plotted, the angular acceptance and its shape, whether the
// final (de-excited) fragments are followed and whether the reaction takes
// place inside the target. OK writes them into the given settings.
// (The two-fragment settings window will add the energy spreads, the partner
// fragment and the excitation sources.)
#pragma once

#include <QDialog>

namespace Ui {
class TFisDlgPlotDlg;
}
class DiffCS;
class TwoBodyMC;
class TwoBodyReactionTable;

class TFisDlgPlotDlg : public QDialog
{
    Q_OBJECT
public:
    // settings must outlive the dialog; reaction and record are not used yet.
    TFisDlgPlotDlg(QWidget *parent, TwoBodyMC *settings, const TwoBodyReactionTable *reaction, const char *title,
                   int kind, DiffCS *record, int mode);
    ~TFisDlgPlotDlg() override;

public slots:
    // Checks the cells (a message names a wrong one and the dialog stays);
    // then the settings take them and the dialog is accepted.
    void CmOk();

private:
    TwoBodyMC *settings;
    Ui::TFisDlgPlotDlg *form;
};
