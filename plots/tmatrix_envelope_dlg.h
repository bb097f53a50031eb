// The options of the first-order matrix-element plot: plane, length row,
// cumulative or per-block matrices, unit and which elements; the quadrupole
// field plot switch and the copy of the current quadrupole fields to the
// scratch fields. "Plot" writes the six options into the options record (and
// the ini file with "Make default") and accepts; "Quit" leaves them.
#pragma once

#include <QDialog>

class QAbstractButton;

namespace Ui {
class TMatrixEnvelopeDlg;
}

class TMatrixEnvelopeDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TMatrixEnvelopeDlg(QWidget *parent);
    ~TMatrixEnvelopeDlg() override;

public slots:
    void CmOk();
    void CmCancel();
    void CmMakeScratchQuad();

signals:
    void sendSaveQuadFields();

private:
    Ui::TMatrixEnvelopeDlg *form;
    QAbstractButton *buttons[11]; // components, matrices, dimensions, "Show"
};
