// "Radiation residue calculator settings": the integration model, the
// tolerances, the numbers of time points, the minimum yield, the half-life
// window, the isotope conservation law and what the result plots show. OK
// stores them in the options record (out-of-range numbers clamped, nothing
// refused); "Make default" also marks the group for the option file, which
// the main window's periodic writer then rewrites. Cancel stores nothing.
#pragma once

#include <QDialog>

namespace Ui {
class TRadiationSettingsDlg;
}

class TRadiationSettingsDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TRadiationSettingsDlg(QWidget *parent);
    ~TRadiationSettingsDlg() override;

    Ui::TRadiationSettingsDlg *Form() const { return form; }

public slots:
    void CmOk();
    void CmCancel();

private:
    Ui::TRadiationSettingsDlg *form;
};
