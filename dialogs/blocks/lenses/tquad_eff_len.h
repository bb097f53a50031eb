// How a multipole's or electrostatic quadrupole's effective length is
// obtained (equal to the block length, typed, or the block length plus a
// coefficient times the half-aperture) and the coefficient of the calculated
// mode. Only OK writes the block; the caller recomputes the effective length
// after an accepted run (result 1).
#pragma once

#include <QDialog>

class BLOCK_Drift;
class QButtonGroup;
class QKeyEvent;
class QLineEdit;
class QRadioButton;
namespace Ui {
class TQuadEffLen;
}

class TQuadEffLen : public QDialog
{
    Q_OBJECT
public:
    TQuadEffLen(QWidget *parent, BLOCK_Drift *block);
    ~TQuadEffLen() override;

    int Mode() const { return mode; }

    static constexpr const char *HelpPage = "9_8/QuadEffLengths.pdf";

public slots:
    void CmRB();
    void CmOk();
    void CmCancel();
    void CmHelp();

private:
    void UpdateMode();

    BLOCK_Drift *block;
    Ui::TQuadEffLen *ui;
    bool ready = false;
    int mode = 0;
    QRadioButton *modeButtons[4];
    QButtonGroup *group;
    QLineEdit *coefficient;
};
