// The nuclide data-base dialog and the branching dialog of one nucleus. For
// now each shows the nucleus it was opened on; both are modeless and delete
// themselves when closed. The isomer data base has its editor of its own
// (tdi_dlg.h), the decay analysis its window (tisotop_ex_dlg.h).
#pragma once

#include <QDialog>

#include <memory>

class Celement;
class QLabel;
namespace Ui {
class TDBDlg;
class d_IsotopBranch;
} // namespace Ui

// Nuclide data base, opened on CurrentFragment.
class TDBDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TDBDlg(QWidget *parent);
    ~TDBDlg() override;
    QLabel *NucleusLabel() const;

private:
    std::unique_ptr<Ui::TDBDlg> form;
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
