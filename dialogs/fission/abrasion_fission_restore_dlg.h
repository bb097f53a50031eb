// "Abrasion-Fission restore previous settings": the previous set of the
// abrasion-fission settings, read-only; Accept makes it current again.
#pragma once

#include <QDialog>

namespace Ui {
class TAbrasionFissionRestoreDlg;
}

class TAbrasionFissionRestoreDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TAbrasionFissionRestoreDlg(QWidget *parent = nullptr);
    ~TAbrasionFissionRestoreDlg() override;

public slots:
    void CmOk() { accept(); }
    void CmCancel() { reject(); }

private:
    Ui::TAbrasionFissionRestoreDlg *form;
};
