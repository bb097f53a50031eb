// The "Acceptances & Slits" dialog of a block: the slits-in-use flag and the
// two edges (mm) of the slits in each plane. OK validates the edges (crossed
// edges are exchanged, edges beyond the slit limits are brought back to
// them), writes them into the block and emits sendRefresh; Cancel leaves the
// block as it was.
#pragma once

#include <QDialog>

class BLOCK;
class QCheckBox;
class QDoubleSpinBox;
namespace Ui {
class TAccDlg;
}

class TAccDlg : public QDialog
{
    Q_OBJECT
public:
    TAccDlg(QWidget *parent, BLOCK *block);
    ~TAccDlg() override;

    // Plane 0 X, 1 Y.
    QCheckBox *ShowBox(int plane) const;
    QDoubleSpinBox *MinusEdgeBox(int plane) const;
    QDoubleSpinBox *PlusEdgeBox(int plane) const;

signals:
    void sendRefresh();

public slots:
    void CmOk();

private:
    BLOCK *block;
    Ui::TAccDlg *ui;
};
