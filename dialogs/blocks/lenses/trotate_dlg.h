// Editor of a beam rotation block: the angle (0, -90, 90 or 180 degrees) by
// which the transverse frame turns. The angle reaches the block on OK, which
// then asks the main window (queued, so after the dialog has closed) for the
// full recomputation of changed settings, and before the optical-matrix view
// opens. Cancel, Esc and the close button put the angle of the opening back.
#pragma once

#include <QDialog>

class BLOCK_Rotate;
namespace Ui {
class TRotateDlg;
}

class TRotateDlg : public QDialog
{
    Q_OBJECT
public:
    TRotateDlg(QWidget *parent, BLOCK_Rotate *block);
    ~TRotateDlg() override;

signals:
    void sendNewSettings();

public slots:
    void CmOk();
    void CmCancel();
    void CmHelp();
    void CmGeneral();
    void CmOptic();

protected:
    void reject() override;

private:
    void WriteAngle(double angle);

    BLOCK_Rotate *block;
    double savedAngle;
    Ui::TRotateDlg *form;
};
