// The angle on the WAVO3 target: from the beam's rigidity and the wanted
// angle on the target, the angle, field and supply current of the two
// bending magnets in front of it, the dipole "DP2" and the magnet "22 M"
// (AngleOnTarget). It starts from the rigidity of the first enabled
// selecting block after the stripper (0 without one), recomputes on every
// change of either cell and writes nothing anywhere. Opened without waiting
// and freed when it closes.
#pragma once

#include "optics/angle_on_target.h"

#include <QDialog>

#include <memory>

namespace Ui {
class T_AOL_DLG;
}

class T_AOL_DLG : public QDialog
{
    Q_OBJECT
public:
    explicit T_AOL_DLG(QWidget *parent);
    ~T_AOL_DLG() override;

    Ui::T_AOL_DLG *Form() const { return form.get(); }
    double Brho() const { return brho; }

    // Computes and shows the six results.
    void Calculate();

public slots:
    void CmCancel();
    void ValidBrho();
    void ValidAngle();

private:
    std::unique_ptr<Ui::T_AOL_DLG> form;
    bool ready = false;
    double brho = 0;        // T m
    double targetAngle = 0; // degrees
    // The results of the last calculation (AngleOnTarget): degrees, kG, A.
    double angleDP2 = 0, fieldDP2 = 0, currentDP2 = 0;
    double angle22M = 0, field22M = 0, current22M = 0;
};
