/*
 * Connects the widgets of three nucleus dialogs to the steps they share in NucleusCells, which
 * each dialog uses through its own instantiation. An arrow click changes the working nucleus first
 * and then rewrites the cells through ShowNucleus, while a typed cell travels the other way, from
 * text into the working nucleus. cellsOn keeps the two directions apart, because a setText from
 * code emits textChanged just as typing does. ValidNucleus is the common end of both paths, and
 * its mismatch argument carries what the edit step found out about the mass number.
 */
#include "dialogs/nucleus/d_cn0_base_dlg.h"

#include "ui_d_cn0_base_dlg.h"
#include "ui_d_cn0_baset_dlg.h"
#include "ui_d_cn1_base_dlg.h"

#include "dialogs/nucleus/nucleus_cells.h"
#include "widgets/dialog_keys.h"

#include <QCloseEvent>
#include <QKeyEvent>

// ---------------------------------------------------------------- d_CN0_base_Dlg

using Cells0 = NucleusCells<d_CN0_base_Dlg>;

d_CN0_base_Dlg::d_CN0_base_Dlg(QWidget *parent, Celement *nucleus, int *result, const char *title)
    : QDialog(parent), baseForm(new Ui::d_CN0_base_Dlg)
{
    // Start comes before setupUi and the mode test: working, mode and result have no default
    // values in the class, and this constructor assigns none of them itself.
    Cells0::Start(*this, nucleus, result, parent);
    baseForm->setupUi(this);
    // groupBox_cn_base exists only once setupUi has run, so this step cannot move above it.
    Cells0::Decorate(*this, baseForm->groupBox_cn_base, title);
    Cells0::Connect(*this);
    Cells0::FixNuclidesHeight(*this);
    if (mode > 9) nuclidesButton->hide();
    Cells0::Finish(*this);
}

d_CN0_base_Dlg::~d_CN0_base_Dlg()
{
    // The form object holds only pointers. The widgets themselves are children of the dialog, and
    // Qt deletes them with it.
    delete baseForm;
    delete working;
}

// To be called before the dialog is shown, since setWindowFlags hides a window that is already
// visible.
void d_CN0_base_Dlg::FrameDerivedForm(QWidget *placeholder)
{
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowIcon(QIcon(":/soft_label/wavo_new_small.png"));
    PlaceBaseFrameOver(placeholder);
}

void d_CN0_base_Dlg::ShowNucleus(bool validate)
{
    // setText emits textChanged at once. With the handlers left on, the first cell written would
    // be read back as an edit while the other cells still held the old nucleus.
    cellsOn = false;
    Cells0::WriteCells(*this);
    // Set to true rather than put back to its former value, so a caller that had switched the
    // handlers off finds them on afterwards.
    cellsOn = true;
    if (validate) ValidNucleus(false);
}

void d_CN0_base_Dlg::ZP_clicked()
{
    Cells0::StepZ(*this, +1);
    // The cells are written from the working nucleus a moment before the check, which is why
    // ShowNucleus can pass mismatch as false.
    ShowNucleus(true);
}

void d_CN0_base_Dlg::ZM_clicked()
{
    Cells0::StepZ(*this, -1);
    ShowNucleus(true);
}

void d_CN0_base_Dlg::NM_clicked()
{
    Cells0::StepN(*this, -1);
    ShowNucleus(true);
}

void d_CN0_base_Dlg::NP_clicked()
{
    Cells0::StepN(*this, +1);
    ShowNucleus(true);
}

void d_CN0_base_Dlg::Nuclides_clicked()
{
    Cells0::PickOnChart(*this);
}

void d_CN0_base_Dlg::lineEdit_A_textChanged(const QString &text)
{
    // Unlike the element and Z handlers, this one makes no ValidNucleus call of its own and leaves
    // everything after the edit to EditA.
    if (cellsOn) Cells0::EditA(*this, text);
}

void d_CN0_base_Dlg::lineEdit_El_textChanged(const QString &text)
{
    if (!cellsOn) return;
    const int a = Cells0::EditElement(*this, text);
    // The number returned by the edit is compared with the mass number the working nucleus holds
    // afterwards. If 12 comes back while working->A is 13, the check runs with mismatch true.
    ValidNucleus(a != working->A);
}

void d_CN0_base_Dlg::lineEdit_Z_textChanged(const QString &text)
{
    if (!cellsOn) return;
    const int a = Cells0::EditZ(*this, text);
    ValidNucleus(a != working->A);
}

void d_CN0_base_Dlg::ValidNucleus(bool mismatch)
{
    if (!validationOn) return;
    // Check ends in the hooks NucleusChanged or NucleusError, and a hook may touch the cells
    // again. With the flag down, such a nested call returns at once instead of recursing.
    validationOn = false;
    Cells0::Check(*this, mismatch);
    validationOn = true;
}

void d_CN0_base_Dlg::ApplyNucleus()
{
    Cells0::Apply(*this);
}

void d_CN0_base_Dlg::CmOk()
{
    Cells0::Ok(*this);
}

void d_CN0_base_Dlg::keyPressEvent(QKeyEvent *event)
{
    // The lambdas call virtual methods, so a derived dialog's CmOk and CmCancel run. A routed key
    // must not reach QDialog as well, whose own handling of Esc would reject the dialog without
    // CmCancel.
    if (RouteDialogKey(
            event, [this] { CmOk(); }, [this] { CmCancel(); }))
        return;
    QDialog::keyPressEvent(event);
}

void d_CN0_base_Dlg::closeEvent(QCloseEvent *event)
{
    // Ignoring the event stops Qt from closing the window, and CmCancel alone decides. The base
    // CmCancel is empty, so a derived dialog has to override it for the close button to have an
    // effect.
    event->ignore();
    CmCancel();
}

void d_CN0_base_Dlg::PlaceOver(QWidget *moving, QWidget *placeholder)
{
    Cells0::PlaceOver(moving, placeholder);
}

void d_CN0_base_Dlg::PlaceBaseFrameOver(QWidget *placeholder)
{
    Cells0::PlaceBaseFrameOver(*this, placeholder);
}

void d_CN0_base_Dlg::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // The frame and its placeholder are separate widgets, so the rectangle has to be copied again
    // after each resize.
    PlaceOver(baseFrame, baseFramePlaceholder);
}

// ---------------------------------------------------------------- d_CN0_baseT_Dlg

using CellsT = NucleusCells<d_CN0_baseT_Dlg>;

d_CN0_baseT_Dlg::d_CN0_baseT_Dlg(QWidget *parent, Celement *nucleus, int *result, const char *title)
    : QDialog(parent), baseForm(new Ui::d_CN0_baseT_Dlg)
{
    CellsT::Start(*this, nucleus, result, parent);
    baseForm->setupUi(this);
    CellsT::Decorate(*this, baseForm->groupBox_cn_base, title);
    CellsT::ReemitThroughParent(*this);
    CellsT::Connect(*this);
    if (mode > 9) nuclidesButton->setEnabled(false);
    CellsT::FixNuclidesHeight(*this);
    CellsT::Finish(*this);
}

d_CN0_baseT_Dlg::~d_CN0_baseT_Dlg()
{
    delete baseForm;
    delete working;
}

void d_CN0_baseT_Dlg::ShowNucleus(bool validate)
{
    cellsOn = false;
    CellsT::WriteCells(*this);
    cellsOn = true;
    if (validate) ValidNucleus(false);
}

void d_CN0_baseT_Dlg::ZP_clicked()
{
    CellsT::StepZ(*this, +1);
    ShowNucleus(true);
}

void d_CN0_baseT_Dlg::ZM_clicked()
{
    CellsT::StepZ(*this, -1);
    ShowNucleus(true);
}

void d_CN0_baseT_Dlg::NM_clicked()
{
    CellsT::StepN(*this, -1);
    ShowNucleus(true);
}

void d_CN0_baseT_Dlg::NP_clicked()
{
    CellsT::StepN(*this, +1);
    ShowNucleus(true);
}

void d_CN0_baseT_Dlg::Nuclides_clicked()
{
    CellsT::PickOnChart(*this);
}

void d_CN0_baseT_Dlg::lineEdit_A_textChanged(const QString &text)
{
    if (cellsOn) CellsT::EditA(*this, text);
}

void d_CN0_baseT_Dlg::lineEdit_El_textChanged(const QString &text)
{
    if (!cellsOn) return;
    const int a = CellsT::EditElement(*this, text);
    ValidNucleus(a != working->A);
}

void d_CN0_baseT_Dlg::lineEdit_Z_textChanged(const QString &text)
{
    if (!cellsOn) return;
    const int a = CellsT::EditZ(*this, text);
    ValidNucleus(a != working->A);
}

void d_CN0_baseT_Dlg::ValidNucleus(bool mismatch)
{
    if (!validationOn) return;
    // The same guard against nested checks as in d_CN0_base_Dlg::ValidNucleus.
    validationOn = false;
    CellsT::Check(*this, mismatch);
    validationOn = true;
}

void d_CN0_baseT_Dlg::ApplyNucleus()
{
    CellsT::Apply(*this);
}

void d_CN0_baseT_Dlg::CmOk()
{
    CellsT::Ok(*this);
}

void d_CN0_baseT_Dlg::PlaceOver(QWidget *moving, QWidget *placeholder)
{
    CellsT::PlaceOver(moving, placeholder);
}

void d_CN0_baseT_Dlg::PlaceBaseFrameOver(QWidget *placeholder)
{
    CellsT::PlaceBaseFrameOver(*this, placeholder);
}

void d_CN0_baseT_Dlg::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    PlaceOver(baseFrame, baseFramePlaceholder);
}

// ---------------------------------------------------------------- d_CN1_base_Dlg

using Cells1 = NucleusCells<d_CN1_base_Dlg>;

d_CN1_base_Dlg::d_CN1_base_Dlg(QWidget *parent, Celement *ion, int *result, const char *title)
    : QDialog(parent), baseForm(new Ui::d_CN1_base_Dlg)
{
    Cells1::Start(*this, ion, result, parent);
    baseForm->setupUi(this);
    Cells1::Decorate(*this, baseForm->groupBox_cn1_base, title);
    Cells1::ReemitThroughParent(*this);
    Cells1::Connect(*this);
    // Only this form has a charge cell, so its signal is connected here, beside the shared
    // Connect.
    connect(baseForm->lineEdit_Q, &QLineEdit::textChanged, this, &d_CN1_base_Dlg::lineEdit_Q_textChanged);
    if (mode > 9) nuclidesButton->setEnabled(false);
    Cells1::FixNuclidesHeight(*this);
    Cells1::Finish(*this);
}

d_CN1_base_Dlg::~d_CN1_base_Dlg()
{
    delete baseForm;
    delete working;
}

void d_CN1_base_Dlg::ShowNucleus(bool validate)
{
    cellsOn = false;
    Cells1::WriteCells(*this);
    // Written while cellsOn is false, otherwise lineEdit_Q_textChanged would take the number for
    // typed input. The value is not limited here, so callers that change Z go through
    // SetChargeCell first.
    baseForm->lineEdit_Q->setText(QString::number(working->q));
    cellsOn = true;
    if (validate) ValidNucleus(false);
}

// Applies only the upper limit: with Z at 6, a q of 8 becomes 6. The lower limit of 1 belongs to
// lineEdit_Q_textChanged.
void d_CN1_base_Dlg::SetChargeCell(int q)
{
    const bool wasOn = cellsOn;
    cellsOn = false;
    q = std::min(q, working->Z);
    working->q = q;
    baseForm->lineEdit_Q->setText(QString::number(q));
    // Restores the former state instead of forcing true, so the method can run inside a section
    // that has the handlers off.
    cellsOn = wasOn;
}

void d_CN1_base_Dlg::ZP_clicked()
{
    Cells1::StepZ(*this, +1);
    // Z may have dropped below the charge. If q still stands at 6 when Z has gone from 6 to 5, 5
    // is stored before ShowNucleus writes the cell.
    SetChargeCell(working->q);
    ShowNucleus(true);
}

void d_CN1_base_Dlg::ZM_clicked()
{
    Cells1::StepZ(*this, -1);
    SetChargeCell(working->q);
    ShowNucleus(true);
}

void d_CN1_base_Dlg::NM_clicked()
{
    Cells1::StepN(*this, -1);
    ShowNucleus(true);
}

void d_CN1_base_Dlg::NP_clicked()
{
    Cells1::StepN(*this, +1);
    ShowNucleus(true);
}

void d_CN1_base_Dlg::Nuclides_clicked()
{
    Cells1::PickOnChart(*this);
}

void d_CN1_base_Dlg::lineEdit_A_textChanged(const QString &text)
{
    if (cellsOn) Cells1::EditA(*this, text);
}

void d_CN1_base_Dlg::lineEdit_El_textChanged(const QString &text)
{
    if (!cellsOn) return;
    const int a = Cells1::EditElement(*this, text);
    // A newly typed element resets the charge to Z, dropping any q typed before. It precedes the
    // check so that the check sees a charge that fits the new Z.
    SetChargeCell(working->Z);
    ValidNucleus(a != working->A);
}

void d_CN1_base_Dlg::lineEdit_Z_textChanged(const QString &text)
{
    if (!cellsOn) return;
    const int a = Cells1::EditZ(*this, text);
    SetChargeCell(working->Z);
    ValidNucleus(a != working->A);
}

// Text that is not a number also reads as 0 and so gives 1. With Z at 6, a typed 9 is stored as 6
// and -3 as 1. The limit by Z is applied last and therefore wins: with Z at 0 the stored charge is
// 0.
void d_CN1_base_Dlg::lineEdit_Q_textChanged(const QString &text)
{
    if (!cellsOn) return;
    // 0 or an empty cell means a charge of 1, not a fully stripped ion; the
    // cell keeps what was typed.
    working->q = std::min(std::max(text.trimmed().toInt(), 1), working->Z);
    ValidNucleus(false);
}

void d_CN1_base_Dlg::ValidNucleus(bool mismatch)
{
    // validationOn stays up during the check, so a hook that changes a cell starts another check
    // inside this one. Such a hook must reach a state where it changes nothing more, or the
    // recursion does not end.
    if (validationOn) Cells1::Check(*this, mismatch);
}

void d_CN1_base_Dlg::ApplyNucleus()
{
    Cells1::Apply(*this);
}

void d_CN1_base_Dlg::CmOk()
{
    Cells1::Ok(*this);
}

void d_CN1_base_Dlg::keyPressEvent(QKeyEvent *event)
{
    if (RouteDialogKey(
            event, [this] { CmOk(); }, [this] { CmCancel(); }))
        return;
    QDialog::keyPressEvent(event);
}

void d_CN1_base_Dlg::closeEvent(QCloseEvent *event)
{
    event->ignore();
    CmCancel();
}

void d_CN1_base_Dlg::PlaceOver(QWidget *moving, QWidget *placeholder)
{
    Cells1::PlaceOver(moving, placeholder);
}

void d_CN1_base_Dlg::PlaceBaseFrameOver(QWidget *placeholder)
{
    Cells1::PlaceBaseFrameOver(*this, placeholder);
}

void d_CN1_base_Dlg::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    PlaceOver(baseFrame, baseFramePlaceholder);
}
