// The abrasion-fission settings dialog. Least form: the titled dialog with
// its form and OK and Cancel; it marks itself open while it exists so that
// the beam summary does not reset the excitation regions under it.
#pragma once

#include <QDialog>

namespace Ui {
class TAbrasionFissionDlg;
}

// True while the abrasion-fission dialog is open.
extern bool AbrasionFissionDialogOpen;

class TAbrasionFissionDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TAbrasionFissionDlg(QWidget *parent = nullptr);
    ~TAbrasionFissionDlg() override;

private:
    Ui::TAbrasionFissionDlg *form;
};
