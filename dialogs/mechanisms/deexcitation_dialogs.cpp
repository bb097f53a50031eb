#include "dialogs/mechanisms/deexcitation_dialogs.h"

#include "views/main_window_link.h"

#include "ui_tapf_dlg.h"

#include <QPushButton>

namespace {

// Reads the mode from the answer word and keeps the word up to date (see the
// header); a null word leaves the pick on the chart out.
void BindAnswer(QDialog *dialog, QPushButton *nuclides, int *answer)
{
    const int mode = answer ? *answer : 10;
    if (answer) *answer = -1;
    nuclides->setVisible(mode <= 9);
    QObject::connect(dialog, &QDialog::accepted, dialog, [answer] {
        if (answer) *answer = 1;
    });
    QObject::connect(nuclides, &QPushButton::clicked, dialog, [dialog, answer] {
        if (answer) *answer = 2;
        dialog->done(0);
    });
}

} // namespace

TApfDlg::TApfDlg(QWidget *parent, Celement *nucleus, int *result, int evaporationOnly)
    : LeastDialog(parent), nucleus(nucleus)
{
    setWindowTitle(evaporationOnly ? "Evaporation calculation settings"
                                   : "Prefragment and Evaporation calculation settings");
    BindAnswer(this, form->pbNuclides, result);
}
TApfDlg::~TApfDlg() = default;
