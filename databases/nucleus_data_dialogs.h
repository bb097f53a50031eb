// The branching dialog of one nucleus. For now it shows the nucleus it was
// opened on; it is modeless and deletes itself when closed. The nuclide and
// isomer data bases have editors of their own (tdb_dlg.h, tdi_dlg.h), the
// decay analysis its window (tisotop_ex_dlg.h).
#pragma once

#include <QDialog>

#include <memory>

class Celement;
class QLabel;
namespace Ui {
class d_IsotopBranch;
} // namespace Ui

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
