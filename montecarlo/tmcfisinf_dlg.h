// The nuclei and kinematic limits of the break-up that makes the
// Monte-Carlo dialog's fragment: the fissile nucleus (or the projectile),
// the excited fragment C* and its partner D*, the final fragment C with its
// largest lab angle, its energy range, the energy of the breaking nucleus
// and the cross section. The values are those of the map when the window
// opens; it does not follow later changes.
#pragma once

#include <QDialog>

class ReactionProductMap;
namespace Ui {
class TMCFisInfDlg;
}

class TMCFisInfDlg : public QDialog
{
    Q_OBJECT

public:
    TMCFisInfDlg(QWidget *parent, const ReactionProductMap &map);
    ~TMCFisInfDlg() override;

public slots:
    void CmOk();

private:
    Ui::TMCFisInfDlg *form;
};
