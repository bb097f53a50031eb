// The decay-analysis and branching dialogs of one nucleus. For now each shows
// the nucleus it was opened on; both are modeless and delete themselves when
// closed. The nuclide and isomer data bases have editors of their own
// (tdb_dlg.h, tdi_dlg.h).
#pragma once

#include <QDialog>

#include <memory>

class Celement;
class QLabel;
namespace Ui {
class TIsotopExDlg;
class d_IsotopBranch;
} // namespace Ui

class TIsotopExDlg : public QDialog
{
    Q_OBJECT
public:
    TIsotopExDlg(QWidget *parent, const Celement &nucleus);
    ~TIsotopExDlg() override;
    QLabel *NucleusLabel() const;

private:
    std::unique_ptr<Ui::TIsotopExDlg> form;
};

class d_IsotopBranch : public QDialog
{
    Q_OBJECT
public:
    d_IsotopBranch(QWidget *parent, const Celement &nucleus);
    ~d_IsotopBranch() override;
    QLabel *NucleusLabel() const;

private:
    std::unique_ptr<Ui::d_IsotopBranch> form;
};
