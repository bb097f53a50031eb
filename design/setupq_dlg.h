// "Charge states of the selected nucleus": one charge state (1..Z) per
// enabled selecting block after the stripper, edited on a copy of the
// fragment and run modally. OK writes the copy into the fragment and, in a
// mode other than 0, asks the main window to renew the blocks.
#pragma once

#include <QDialog>
#include <vector>

class Creglage;
class QSpinBox;

namespace Ui {
class SetupQ_dlg;
}

class SetupQ_dlg : public QDialog
{
    Q_OBJECT
public:
    SetupQ_dlg(QWidget *parent, Creglage *fragment, int mode);
    ~SetupQ_dlg() override;

    // The cell of the i-th selecting block (from 0), null past the last.
    QSpinBox *ChargeCell(int i) const;

public slots:
    void accept() override;

signals:
    void sendRenewBlocks();

private:
    Ui::SetupQ_dlg *form;
    Creglage *fragment; // the caller's
    Creglage *copy;     // owned
    int mode;
    // One cell per selecting block, with the block's stage.
    std::vector<std::pair<QSpinBox *, int>> cells;
};
