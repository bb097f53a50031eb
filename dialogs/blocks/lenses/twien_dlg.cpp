/*
 * Edits a Wien filter block directly: each handler writes its cell or button into the block, then
 * usually calls ShowMatrixMode, which has the block apply its dispersion and shows the derived
 * numbers again. The ready flag separates user edits from the dialog's own writes, since filling a
 * cell raises the same signals as typing; handlers return while it is false. The constructor saves
 * the opening values before it sets ready, and Cancel writes them back. OK first checks that the
 * cells hold numbers, because an unreadable cell leaves the block's former value in place.
 */
#include "dialogs/blocks/lenses/twien_dlg.h"

#include "core/distributions/run_control.h"
#include "core/distributions/text_tokens.h"
#include "dialogs/blocks/lenses/lens_common.h"
#include "dialogs/blocks/matrices/twien_matrix_dlg.h"
#include "files/setting_ranges.h"
#include "optics/block_wien.h"
#include "optics/matrix.h"
#include "widgets/number_edits.h"

#include "ui_twien_dlg.h"

#include <QDoubleSpinBox>
#include <QDoubleValidator>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>

TWienDlg::TWienDlg(QWidget *parent, BLOCK_Wien *block)
    : TBlockBaseDlg(parent, block, 2), wien(block), form(new Ui::TWienDlg)
{
    ready = false;
    form->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // The common panel lies over the placeholder, drawn above it. No layout
    // carries the panel's minimum size to the form, so the placeholder
    // reserves it: the form's smaller placeholder would squeeze the panel
    // and its controls would overlap.
    form->widget_properties_base->stackUnder(groupBox_properties);
    // The size hint is read before the dialog has been shown, so the layout is brought up to date
    // first.
    if (groupBox_properties->layout()) groupBox_properties->layout()->activate();
    form->widget_properties_base->setMinimumSize(
        form->widget_properties_base->minimumSize().expandedTo(groupBox_properties->minimumSizeHint()));
    setWindowTitle(BlockTitle(block));
    setWindowIcon(QIcon(":/soft_label/wavo_new_small.png"));
    // The dispersion coefficient may be negative; the lengths relation and the filter length may
    // not.
    SetNumberCell(form->edit_WIEN_DC, -1000, 1000, 4, QDoubleValidator::ScientificNotation);
    SetNumberCell(form->edit_WIEN_RRF, 0, 1000, 4);
    SetNumberCell(form->edit_WIEN_L_FILTER, 0, 1000, 4);

    // The row order is fixed: KeepB, independentRow and RecalculateRows all count 0 for the
    // electric field, 1 for the magnetic field and 2 for the dispersion. The clamp below turns a
    // KeepB of 5 into 2 and of -1 into 0, so one button is always chosen.
    rowCount = 3;
    rows[0] = {form->rB_WIEN_RB_E, form->sB_BW_BRE, form->label_BW_STATIC_BRE, 0, true};
    rows[1] = {form->rB_WIEN_RB_B, form->sB_BW_BLU, form->label_BW_STATIC_BLU, 0, true};
    rows[2] = {form->rB_WIEN_RB_D, form->sB_BW_DISP, form->label_BW_STATIC_DISP, 0, false};
    // A block that holds its dispersion opens with the D row chosen; the D
    // spin box only shows, and keeps its sign (a clockwise filter's map
    // gives a negative coefficient).
    independentRow = std::max(0, std::min(block->KeepB, 2));
    for (int i = 0; i < 3; ++i) {
        QDoubleSpinBox *spin = rows[i].spin;
        spin->setDecimals(i == 2 ? 3 : 5);
        spin->setRange(i == 2 ? -100000 : 0, 100000);
        spin->setSingleStep(0.1);
        // The buttons are connected by clicked, which setChecked does not raise, so choosing a row
        // here does not run CmRB. The spin boxes' valueChanged does fire on setValue and relies on
        // ready.
        rows[i].selector->setChecked(i == independentRow);
        connect(spin, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
                &TBlockBaseDlg::CmValueSelection);
        connect(rows[i].selector, &QRadioButton::clicked, this, &TWienDlg::CmRB);
    }
    connect(form->rB_WIEN_RB_X, &QRadioButton::clicked, this, &TWienDlg::CmRBXY);
    connect(form->rB_WIEN_RB_Y, &QRadioButton::clicked, this, &TWienDlg::CmRBXY);
    connect(form->pbOk, &QPushButton::clicked, this, &TWienDlg::CmOk);
    connect(form->pbCancel, &QPushButton::clicked, this, &TWienDlg::CmCancel);
    connect(form->pbHelp, &QPushButton::clicked, this, &TWienDlg::CmHelp);
    connect(form->edit_WIEN_DC, &QLineEdit::textChanged, this, &TWienDlg::ValidFilter);
    connect(form->edit_WIEN_RRF, &QLineEdit::textChanged, this, &TWienDlg::ValidFilter);
    connect(form->edit_WIEN_L_FILTER, &QLineEdit::textChanged, this, &TWienDlg::Valid_L_Filter);
    connect(form->rB_WIEN_RB_CLOCKWISE, &QRadioButton::clicked, this, &TWienDlg::RBBending);
    connect(form->rB_WIEN_RB_COUNTERCLOCKWISE, &QRadioButton::clicked, this, &TWienDlg::RBBending);
    connect(form->pB_WIEN_HELP_MATRIX, &QPushButton::clicked, this, &TWienDlg::CmHelpMatrix);
    connect(form->pB_WIEN_DRELK_COEF, &QPushButton::clicked, this, &TWienDlg::CmCoefFromDrelk);

    // Taken before ready is set, because the calls that follow it can already change the block,
    // for instance its length.
    saved = {block->ElectricField, block->MagneticField, block->DiC,   block->LengthRatio,
             block->length,        block->Plane,         block->KeepB, block->Bending};
    ShowCoefficient();
    form->edit_WIEN_RRF->setText(numberZero(block->LengthRatio, 'f', 4));
    (block->Plane == 0 ? form->rB_WIEN_RB_X : form->rB_WIEN_RB_Y)->setChecked(true);
    (block->Bending == 1 ? form->rB_WIEN_RB_COUNTERCLOCKWISE : form->rB_WIEN_RB_CLOCKWISE)->setChecked(true);

    ReloadFromBlock();
    // Must precede the calls below: RBmethod, for one, does nothing while ready is false.
    ready = true;
    RBmethod();
    RB2();
    rows[2].spin->setReadOnly(true);
    CmValueSelection();
}

TWienDlg::~TWienDlg()
{
    // Frees only the structure of widget pointers; the widgets are children of the dialog and go
    // with it.
    delete form;
}

void TWienDlg::resizeEvent(QResizeEvent *event)
{
    TBlockBaseDlg::resizeEvent(event);
    // No layout moves the common panel, so it has to follow its placeholder at each resize.
    // Geometry is relative to the parent, so this fits only while both share one.
    groupBox_properties->setGeometry(form->widget_properties_base->geometry());
}

// While ready is true, a changed text raises ValidFilter, which reads the shown digits back into
// DiC and refreshes the dialog. CmCoefFromDrelk has no refresh of its own and depends on this.
void TWienDlg::ShowCoefficient()
{
    form->edit_WIEN_DC->setText(numberZero(wien->DiC, 'e', 4));
}

void TWienDlg::ReloadFromBlock()
{
    // The former state is put back rather than true, because the constructor calls this before the
    // dialog is ready. Meanwhile the spin boxes' rounding to five decimals, 0.1234567 to 0.12346,
    // cannot reach the block through RecalculateRows.
    const bool was = ready;
    ready = false;
    rows[0].value = wien->ElectricField;
    rows[1].value = wien->MagneticField;
    rows[0].spin->setValue(rows[0].value);
    rows[1].spin->setValue(rows[1].value);
    ready = was;
}

void TWienDlg::RecalculateRows(int row)
{
    if (!ready || cellError) return;
    // The new field must be in the block before ShowMatrixMode applies the dispersion. Row 2
    // writes nothing, as its value is a result.
    if (row == 0 || row == 1) {
        rows[row].value = rows[row].spin->value();
        ScheduleTweakRefresh();
        (row == 0 ? wien->ElectricField : wien->MagneticField) = rows[row].value;
    } else if (row == 2) {
        ScheduleTweakRefresh();
    }
    ShowMatrixMode();
}

void TWienDlg::ShowMatrixMode()
{
    TBlockBaseDlg::ShowMatrixMode();
    const bool was = ready;
    // The cells filled below would otherwise call their handlers; the filter length, rounded to
    // two decimals, would be set as the block's length.
    ready = false;
    rows[2].value = wien->ApplyDispersion();
    rows[2].spin->setValue(rows[2].value);
    const double brho = wien->GetBrho();
    form->label_WIEN_BRHO_SET->setText(brho == -777 ? QString("****") : numberZero(brho, 'f', 4));
    form->label_WIEN_CLASSICAL->setText(numberZero(wien->EstimateDispersionCoefficient(), 'e', 3));
    const bool linked = wien->MatrixFile && *wien->MatrixFile;
    form->pB_WIEN_DRELK_COEF->setVisible(linked);
    form->pB_WIEN_HELP_MATRIX->setVisible(!linked);
    form->label_BITMAP_ERROR_REF2->setVisible(tweakError || cellError || gapError);
    // The filter is the active part of the block: a fraction of 0.8 and a length of 2.5 show 2.00
    // in the cell and 2.50 in the label.
    const double length = wien->GetLength(false);
    form->edit_WIEN_L_FILTER->setText(numberZero(wien->ActiveFraction * length, 'f', 2));
    form->label_WIEN_L_BLOCK->setText(numberZero(length, 'f', 2));
    ready = was;
}

void TWienDlg::CmRB()
{
    if (!ready) return;
    RB2();
    // Read after RB2, and kept in the block so that the next opening chooses the same row. The D
    // box is locked after RB2 too, so it takes no typing even when its row is chosen.
    wien->KeepB = independentRow;
    rows[2].spin->setReadOnly(true);
    rows[2].spin->setEnabled(false);
    ShowMatrixMode();
}

void TWienDlg::CmRBXY()
{
    if (!ready) return;
    wien->Plane = form->rB_WIEN_RB_X->isChecked() ? 0 : 1;
    ShowMatrixMode();
}

void TWienDlg::RBBending()
{
    if (!ready) return;
    const int old = wien->Bending;
    // The new direction is stored before the question, so a recalculation uses it and answering No
    // keeps it. Clicking the button already chosen asks nothing.
    wien->Bending = form->rB_WIEN_RB_CLOCKWISE->isChecked() ? 0 : 1;
    if (wien->Bending != old &&
        QMessageBox::question(
            this, "Recalculate?",
            "The Bending direction has been changed,\nbut the Matrix was not recalculated.\n"
            "Please check also the dispersion coefficient.\n\nDou you want to recalculate?",
            QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes) {
        CmDipoleTransport();
        return;
    }
    ShowMatrixMode();
}

void TWienDlg::ValidFilter()
{
    if (!ready) return;
    // A cell without a number in its range leaves the block's value as it is
    // (OK names it): read as 0 it would set up a filter nobody asked for.
    TakeCellNumber(form->edit_WIEN_DC, Ranges::Coefficient, wien->DiC);
    TakeCellNumber(form->edit_WIEN_RRF, Ranges::Coefficient, wien->LengthRatio);
    ShowMatrixMode();
}

void TWienDlg::Valid_L_Filter()
{
    // Only construction mode 1 takes its length from this cell. ShowMatrixMode is not called, as
    // it would rewrite the cell while the user is typing in it.
    if (!ready || wien->ConstructionMode != 1) return;
    double length = wien->length;
    if (TakeCellNumber(form->edit_WIEN_L_FILTER, Ranges::Length, length)) wien->SetLength(length, false);
    form->label_WIEN_L_BLOCK->setText(form->edit_WIEN_L_FILTER->text());
}

void TWienDlg::RBmethod()
{
    if (!ready) return;
    // Read before the base method runs, since it can change the mode and these values. On a switch
    // from mode 0 to 1 the block shrinks to its active part: 0.8 of 2.5 becomes 2.0.
    const double f = wien->ActiveFraction, length = wien->length;
    const int mode = wien->ConstructionMode;
    TBlockBaseDlg::RBmethod();
    const bool element = wien->ConstructionMode == 1;
    form->pB_WIEN_HELP_MATRIX->setEnabled(element);
    form->edit_WIEN_L_FILTER->setReadOnly(!element);
    if (mode == 0 && element) {
        wien->SetLength(f * length, false);
        ShowMatrixMode();
    }
}

void TWienDlg::CmCoefFromDrelk()
{
    if (!ready) return;
    if (wien->DispersionCoefficientFromMatrix() == 1) ShowCoefficient();
}

void TWienDlg::CmDipoleTransport()
{
    if (!ready) return;
    OPTICAL_MATRIX m;
    double coefficient = 0;
    if (wien->TransportMatrix(m, coefficient, true) != 1) return;
    m.ChangeUnits(0, 1, 0);
    // The dialog gets a copy, so its mark -777 does not overwrite the computed coefficient. Result
    // 1 takes coefficient and matrix, -777 the coefficient alone, anything else neither.
    double shared = coefficient;
    TWienMatrixDlg dialog(nullptr, m, &shared);
    const int result = dialog.exec();
    if (result == 1 || shared == -777) {
        wien->DiC = coefficient;
        ShowCoefficient();
    }
    if (result == 1) wien->Maps.Own.Assign(m);
    // Needed even after ShowCoefficient, whose refresh runs before the matrix is assigned.
    ShowMatrixMode();
}

void TWienDlg::CheckLengthRelation()
{
    // Only warns, and stops neither OK nor Cancel. Both limits count as wrong: 0 and 100 warn, 1
    // does not.
    if (wien->LengthRatio <= 0 || wien->LengthRatio >= 100)
        QMessageBox::warning(this, "\"WAVO++\" -  Attention!",
                             "Effetive electric and magnetic\nlengths relation is wrong!", QMessageBox::Ok);
}

void TWienDlg::CmOk()
{
    // The ranges are those the project file reads the values with, so a value
    // a project brought stands.
    if (!CellsHoldNumbers(this, {{form->edit_WIEN_RRF, Ranges::Coefficient,
                                  "Electric & magnetic effective lengths relation (LE / LB)"},
                                 {form->edit_WIEN_DC, Ranges::Coefficient, "Dispersion coefficient"},
                                 {form->edit_WIEN_L_FILTER, Ranges::Length, "Wien filter (m)"}}))
        return;
    CheckLengthRelation();
    TBlockBaseDlg::CmOk();
}

void TWienDlg::CmCancel()
{
    wien->ElectricField = saved.E;
    wien->MagneticField = saved.B;
    wien->DiC = saved.C;
    wien->LengthRatio = saved.r;
    wien->Plane = saved.plane;
    wien->KeepB = saved.keep;
    // The length goes back through SetLength, as in the other handlers, not by a plain assignment.
    wien->SetLength(saved.length, false);
    wien->Bending = saved.bending;
    CheckLengthRelation();
    TBlockBaseDlg::CmCancel();
}

void TWienDlg::CmGeneral()
{
    TBlockBaseDlg::CmGeneral();
    // A length set in the general settings becomes the one Cancel returns to.
    saved.length = wien->length;
}

void TWienDlg::CmHelp()
{
    OpenWebSitePage("8_5/8_5_040_Wien.pdf");
}

void TWienDlg::CmHelpMatrix()
{
    OpenWebSitePage("8_5/8_5_040_Wien.pdf#page=6");
}
