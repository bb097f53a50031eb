// The Coulomb-fission settings dialog as its least form: titled, run modally
// with OK and Cancel. Its working contents come with the Coulomb-fission
// settings and plots.
#pragma once

#include "widgets/least_dialog.h"

namespace Ui {
class TMechanismCoulombFissionDlg;
}

class TMechanismCoulombFissionDlg : public LeastDialog<Ui::TMechanismCoulombFissionDlg>
{
    Q_OBJECT
public:
    explicit TMechanismCoulombFissionDlg(QWidget *parent);
    ~TMechanismCoulombFissionDlg() override;
};
