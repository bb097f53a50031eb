/*
 * Edits the constraint of a fit block: the quantity aimed at, its desired value and accuracy, and
 * the operator. The quantity is one number in the block: 0 to 35 for a first-order matrix element,
 * 36 to 42 for a beam size, 43 for a second-order element. Edits go into the block as they are
 * made, and ShowConstraint then renews the highlight, the TRANSPORT line and the second-order
 * figures. The beam at the block comes from the grid's matrix and the global starting beam, so
 * both must be in the same unit. `ready` holds the slots back while widgets are filled by code.
 */
#include "dialogs/blocks/rf/tfit_dlg.h"

#include "core/distributions/math_helpers.h"
#include "core/distributions/run_control.h"
#include "core/distributions/text_columns.h"
#include "core/distributions/text_tokens.h"
#include "dialogs/blocks/matrices/matrix_grid.h"
#include "dialogs/blocks/matrices/tbeam_optimum_dlg.h"
#include "dialogs/blocks/rf/fit_listing.h"
#include "optics/block_optic.h"
#include "optics/block_rotate_shift_fit.h"
#include "files/setting_ranges.h"
#include "views/main_window_link.h"
#include "widgets/image_viewer.h"
#include "widgets/small_widgets.h"
#include "widgets/list_windows.h"
#include "widgets/number_edits.h"

#include "ui_tfit_dlg.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QDoubleValidator>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>

#include <algorithm>

// The block is cast without a test and used at once, so the caller must pass a fit block.
TFitDlg::TFitDlg(QWidget *parent, BLOCK *b)
    : QDialog(parent), form(new Ui::TFitDlg), block(static_cast<BLOCK_Fit *>(b)), grid(nullptr)
{
    ready = false;
    OPTICAL_MATRIX &cumulative = block->Maps.Cumulative;
    grid = new OpticMatrixBaseWidget(this, &cumulative);
    units = cumulative.Unit;
    grid->SetHeaderMode(units);
    grid->SetEditMode(0);
    grid->readOnly = true;
    grid->SetEditable(false);
    grid->show();
    // -1 stands for no highlighted element; ElementWidget gives null for it, so the first
    // ShowConstraint has no old style to restore.
    highlighted = -1;
    highlightStyle = QString("background-color: %1; color: %2;")
                         .arg(QColor(240, 230, 40).name(), QColor(200, 50, 40).name());

    form->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // The grid was created before setupUi, so the form's widgets would lie above it. Its
    // placeholder is moved beneath it to keep the matrix visible and open to clicks.
    form->widget_matrix_base->stackUnder(grid);
    setWindowTitle(QString::fromUtf8(block->name ? block->name : ""));
    setWindowIcon(QIcon(":/soft_label/wavo_new_small.png"));
    grid->SetTitle("Global Block matrix : 1st order   (double click on a cell to select it)");
    form->pb_OptBeam->setMinimumSize(170, 40);

    for (int i = 0; i < 7; ++i) {
        choices[i] = findChild<QRadioButton *>(QString("rB_b%1").arg(i + 1));
        beams[i] = findChild<QLabel *>(QString("beam%1").arg(i + 1));
        dims[i] = findChild<QLabel *>(QString("label_dim%1").arg(i + 1));
    }
    // The position in `choices` carries meaning: 0 to 6 are the beam sizes, 7 a first-order
    // element and 8 a second-order one. ApplyElementChoice computes the constraint from it.
    choices[7] = form->rB_m1;
    choices[8] = form->rB_t2;
    auto *group = new QButtonGroup(this);
    group->setExclusive(true);
    for (QRadioButton *button : choices) {
        group->addButton(button);
        connect(button, &QRadioButton::clicked, this, &TFitDlg::CmRB);
    }
    // A group of its own keeps the unit buttons apart from the element choice, so that picking cm
    // does not release the chosen element.
    auto *dimensions = new QButtonGroup(this);
    dimensions->addButton(form->rb_mm);
    dimensions->addButton(form->rb_cm);

    form->Evalue->setValidator(new QDoubleValidator(-1000000, 1000000, 4, form->Evalue));
    form->Eprecision->setValidator(new QDoubleValidator(0, 10000, 5, form->Eprecision));

    connect(form->pbOk, &QPushButton::clicked, this, &TFitDlg::CmOk);
    connect(form->pbCancel, &QPushButton::clicked, this, &TFitDlg::CmCancel);
    connect(form->pbHelp, &QPushButton::clicked, this, &TFitDlg::CmHelp);
    connect(form->rb_mm, &QRadioButton::clicked, this, &TFitDlg::CmRBdim);
    connect(form->rb_cm, &QRadioButton::clicked, this, &TFitDlg::CmRBdim);
    connect(grid, &OpticMatrixBaseWidget::matCellChanged, this, &TFitDlg::matCellChangedSlot);
    connect(form->pB_transport, &QPushButton::clicked, this, &TFitDlg::CmTransport);
    for (QLineEdit *edit : {form->Evalue, form->Eprecision, form->Ename})
        connect(edit, &QLineEdit::textChanged, this, &TFitDlg::CmRead);
    connect(form->check_Active, &QCheckBox::clicked, this, &TFitDlg::CmRead);
    connect(form->comboConstraint, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &TFitDlg::CmComboConstraint);
    for (QComboBox *c : {form->combo11, form->combo12})
        connect(c, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &TFitDlg::CmCombo1);
    for (QComboBox *c : {form->combo21, form->combo22, form->combo23})
        connect(c, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &TFitDlg::CmCombo2);
    connect(form->pb_OptBeam, &QPushButton::clicked, this, &TFitDlg::CmBeamOptimization);
    connect(form->pb_mapAber, &QPushButton::clicked, this, &TFitDlg::CmAberrationList);
    connect(form->pb_map2nd, &QPushButton::clicked, this, &TFitDlg::Cm2orderMaps);
    connect(grid, &MatrixBaseWidget::send_dcCell, this, &TFitDlg::doubleClickedMatrix);
    ConnectToMainWindow(this, SIGNAL(sendRefreshBlock()), SLOT(CmRefresh()), Qt::QueuedConnection);

    form->rb_mm->setChecked(units == 0);
    form->rb_cm->setChecked(units == 1);
    // Clamped before use because the number picks buttons and combo rows below, where a value
    // outside 0 to 43 would have no counterpart.
    block->Constraint = std::max(0, std::min(43, int(block->Constraint)));

    form->check_Active->setChecked(block->Active != 0);
    form->comboConstraint->setCurrentIndex(block->Operator);
    form->combo11->setCurrentIndex(0);
    form->combo12->setCurrentIndex(0);
    form->combo21->setCurrentIndex(block->DecodeElement(1, 0));
    form->combo22->setCurrentIndex(block->DecodeElement(2, 0));
    form->combo23->setCurrentIndex(block->DecodeElement(3, 0));
    const int index = block->Constraint;
    // Row and column are packed as 6 * row + column, both from 0: 20 gives 20 / 6 = 3 and 20 % 6 =
    // 2, the element in row 4 and column 3. Beam sizes follow from 36, so 38 checks choices[2].
    if (index < 36) {
        form->combo11->setCurrentIndex(index / 6);
        form->combo12->setCurrentIndex(index % 6);
        form->rB_m1->setChecked(true);
    } else if (index <= 42) {
        choices[index - 36]->setChecked(true);
    } else {
        form->rB_t2->setChecked(true);
    }
    form->Evalue->setText(numberZero(block->Value, 'f', 4, 0));
    form->Eprecision->setText(numberZero(block->Precision, 'f', 5, 0));
    form->Ename->setText(QString::fromUtf8(block->name ? block->name : ""));

    ComputeBeamAtPoint();
    // Must come before the next two calls: CmRBdim returns at once while `ready` is false, and the
    // labels would keep the form's texts.
    ready = true;
    CmRBdim();
    ApplyElementChoice();
}

TFitDlg::~TFitDlg()
{
    delete form;
}

BLOCK *TFitDlg::Block() const
{
    return block;
}

// Gives null for the second-order choice, 43, which has no cell in the grid and so is not
// highlighted.
QWidget *TFitDlg::ElementWidget(int index) const
{
    if (index >= 0 && index <= 35) return grid->Cell(index);
    if (index >= 36 && index <= 42) return beams[index - 36];
    return nullptr;
}

// The optimisation beam in the dialog's units, on a copy. The global beam
// itself stays in mm: the project file writes it as it stands under mm
// labels, and the beam plots read it as mm, so converting it in place to cm
// would save and plot a beam ten times too narrow.
BEAM TFitDlg::SigmaInUnits() const
{
    BEAM b(BeamSigmaVector);
    b.ChangeUnits(units, 1, 0);
    return b;
}

// The grid is not part of the form's layout, so it is laid over its placeholder again after each
// change of size.
void TFitDlg::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    grid->setGeometry(form->widget_matrix_base->geometry());
}

void TFitDlg::CmOk()
{
    // The ranges are those the project file reads the values with, so a value
    // a project brought stands.
    if (!CellsHoldNumbers(this, {{form->Evalue, Ranges::MatrixElement, "Desired Value", true},
                                 {form->Eprecision, Ranges::NonNegative, "Desired Accuracy"}}))
        return;
    // The block already holds the values, stored by CmRead as they were typed; OK only checks the
    // cells and asks for a refresh. A bad cell keeps the dialog open.
    emit sendRefreshBlock();
    accept();
}

void TFitDlg::CmCancel()
{
    reject();
}

void TFitDlg::CmHelp()
{
    OpenWebSitePage("9_10/9_10_minimization.pdf#page=6");
}

void TFitDlg::CmRBdim()
{
    if (!ready) return;
    units = form->rb_mm->isChecked() ? 0 : 1;
    // The grid takes the new unit before the beam is shown, because ShowBeamAtPoint multiplies the
    // grid's matrix by the starting beam in `units`; mixed units would give wrong sizes.
    grid->SetUnits(units);
    ShowBeamAtPoint();
    const QString unit = units == 0 ? "[mm]" : "[cm]";
    // Only these four change between mm and cm. The last is the combined size of the first and
    // third, so it is a length as well.
    for (int i : {0, 2, 4, 6}) dims[i]->setText(unit);
    // The second-order labels depend on the unit too.
    ShowConstraint();
}

void TFitDlg::CmRB()
{
    if (ready) ApplyElementChoice();
}

void TFitDlg::matCellChangedSlot() {}

void TFitDlg::CmTransport()
{
    auto *viewer = new ImageViewer(nullptr);
    // The viewer has no parent and no pointer to it is kept, so it has to delete itself when
    // closed.
    viewer->setAttribute(Qt::WA_DeleteOnClose);
    viewer->loadImageFile(":/scheme_big/FitConstraints.bmp");
    viewer->setWindowTitle("Typical TRANSPORT constraints");
    viewer->setWindowModality(Qt::WindowModal);
    viewer->show();
}

// One slot serves three cells and the check box, so a change in one reads all four again. The name
// is stored before ShowConstraint because the TRANSPORT line quotes it.
void TFitDlg::CmRead()
{
    if (!ready) return;
    // The value may be left empty for 0; otherwise a cell without a number in
    // its range leaves the block's value as it is (OK names it): read as 0 it
    // would make the fit aim at something nobody asked for.
    TakeCellNumber(form->Evalue, Ranges::MatrixElement, block->Value, true);
    TakeCellNumber(form->Eprecision, Ranges::NonNegative, block->Precision);
    block->SetName(form->Ename->text().toUtf8().constData(), false);
    block->Active = form->check_Active->isChecked() ? 1 : 0;
    ShowConstraint();
}

void TFitDlg::CmComboConstraint()
{
    if (!ready) return;
    // The row of the combo is the operator's number, so the order of the rows in the form must
    // match the numbers the block uses.
    block->Operator = form->comboConstraint->currentIndex();
    ShowConstraint();
}

void TFitDlg::CmCombo1()
{
    // A combo can also change while another kind of element is chosen; without the test for rB_m1
    // that would replace the constraint by a matrix element nobody picked.
    if (!ready || !form->rB_m1->isChecked()) return;
    block->Constraint = 6 * form->combo11->currentIndex() + form->combo12->currentIndex();
    ShowConstraint();
}

void TFitDlg::CmCombo2()
{
    if (!ready || !form->rB_t2->isChecked()) return;
    // All second-order elements share one constraint number, so their three indices are kept in
    // the block separately.
    block->SetSecondOrderElement(form->combo21->currentIndex(), form->combo22->currentIndex(),
                                 form->combo23->currentIndex());
    ShowConstraint();
}

// Turns the checked button into the constraint number, the reverse of what the constructor does:
// the third beam button, choice 2, gives 38. The search stops at 8 without testing that button, so
// with none checked it would also mean second order. Only the combos of the chosen kind stay
// enabled.
void TFitDlg::ApplyElementChoice()
{
    int choice = 0;
    while (choice < 8 && !choices[choice]->isChecked()) ++choice;
    form->combo11->setEnabled(choice == 7);
    form->combo12->setEnabled(choice == 7);
    for (QComboBox *c : {form->combo21, form->combo22, form->combo23}) c->setEnabled(choice == 8);
    if (choice <= 6)
        block->Constraint = choice + 36;
    else if (choice == 7)
        block->Constraint = 6 * form->combo11->currentIndex() + form->combo12->currentIndex();
    else
        block->Constraint = BLOCK_Fit::SecondOrderConstraint;
    ShowConstraint();
}

void TFitDlg::ShowConstraint()
{
    const int index = block->Constraint;
    if (index != highlighted) {
        // One member holds the saved style, so the old widget must get it back before the new
        // widget's own style is stored there.
        if (QWidget *old = ElementWidget(highlighted)) old->setStyleSheet(savedStyle);
        if (QWidget *now = ElementWidget(index)) {
            savedStyle = now->styleSheet();
            now->setStyleSheet(highlightStyle);
        }
        highlighted = index;
    }
    // In the TRANSPORT line a negative first number marks a matrix element, and two equal positive
    // numbers a beam size. Constraint 20 gives -4 and 3, and 38 gives 3 and 3. A second-order code
    // of 312 splits into -3 and 12.
    int I, J;
    if (index <= 35) {
        I = -(index / 6 + 1);
        J = index % 6 + 1;
    } else if (index <= 42) {
        I = J = index - 35;
    } else {
        I = -(block->SecondOrderCode / 100);
        J = block->SecondOrderCode % 100;
    }
    const std::string line = FormatText("10.%d   %d.  %d.   %g   %g   \"%s\"", int(block->Operator), I, J, block->Value,
                                        block->Precision, block->name ? block->name : "");
    form->label_transport->setText(QString::fromStdString(line));

    const double t = block->SecondOrderValue(units, 0);
    form->label_2value->setText(QString::asprintf("%+.3e", t));
    const BEAM b = SigmaInUnits();
    // Indices outside 0 to 5 give 0, so the beam is not read beyond its six values. Otherwise the
    // figure is the element times the two starting sizes: 0.02 with sizes 5 and 3 gives 0.3.
    // Element and beam are both taken in `units`.
    const int j = block->DecodeElement(2, 0), k = block->DecodeElement(3, 0);
    const double aberration = j >= 0 && j < 6 && k >= 0 && k < 6 ? t * b[j] * b[k] : 0;
    form->label_2aber->setText(QString::asprintf("%+.2e", aberration));
}

// Carries the starting beam through the grid's first-order matrix. The result is in the unit set
// at the time, so it has to be computed again after a change of unit or of the beam.
void TFitDlg::ComputeBeamAtPoint()
{
    beamHere.SetQuadraticProduct(*grid->matrix, SigmaInUnits());
}

void TFitDlg::ShowBeamAtPoint()
{
    ComputeBeamAtPoint();
    for (int i = 0; i < 6; ++i) beams[i]->setText(EnvelopeText(beamHere[i]));
    // The seventh value joins the first and third sizes in quadrature: 3 and 4 give 5.
    beams[6]->setText(EnvelopeText(QuadratureSum(beamHere[0], beamHere[2], 0, 0)));
}

void TFitDlg::CmBeamOptimization()
{
    TBeamOptimumDlg dialog(nullptr, BeamSigmaVector);
    // The sizes at the block and the aberration both depend on the starting beam, so both are
    // renewed once a changed beam is accepted.
    if (dialog.exec() == QDialog::Accepted) {
        ShowBeamAtPoint();
        ShowConstraint();
    }
}

QString TFitDlg::ListingText(int mode, QString *title) const
{
    // The starting beam is handed over as stored, with the unit number beside it, and not
    // converted through SigmaInUnits first.
    return FitListingText(QString::fromUtf8(block->name ? block->name : ""), *grid->matrix,
                          block->Maps.CumulativeSecond, BeamSigmaVector, units, mode, title);
}

void TFitDlg::ShowMatrixListing(int mode)
{
    QString title;
    const QString text = ListingText(mode, &title);
    auto *window = new TListWinString(nullptr, title, &text, 0);
    // open() returns at once and no pointer is kept, so the window deletes itself when closed.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->open();
}

void TFitDlg::CmAberrationList()
{
    ShowMatrixListing(FitListingAberrations);
}

void TFitDlg::Cm2orderMaps()
{
    ShowMatrixListing(FitListingMatrices);
}

void TFitDlg::doubleClickedMatrix()
{
    // Held back because each combo change would reach CmCombo1: going from element 1 to 20, the
    // row alone would first store 6 * 3 + 1 = 19. ApplyElementChoice then stores the finished
    // choice once. It is called by hand since setChecked sends no `clicked`.
    ready = false;
    const int index = grid->SelectDoubleClickedCell();
    if (index >= 0 && index <= 35) {
        form->rB_m1->setChecked(true);
        form->combo11->setCurrentIndex(index / 6);
        form->combo12->setCurrentIndex(index % 6);
    }
    ready = true;
    ApplyElementChoice();
}
