/*
 * Edits an electrostatic deflector block in place: each accepted change to gap, radius, angle,
 * shape or field goes straight into the block, and Cancel writes back the values copied at
 * opening. Four linked rows show field, voltage, electric rigidity and magnetic rigidity; the one
 * at independentRow is the input, and RecalculateRows derives the others from it with the gap and
 * radius. The ready flag is shared by the handlers and keeps them quiet while code, not the user,
 * fills the widgets. A separate path computes the transfer matrices, lists them as text and stores
 * them in the block only after a Yes.
 */
#include "dialogs/blocks/telec_dipole_dlg.h"

#include "core/distributions/run_control.h"
#include "core/distributions/text_tokens.h"
#include "core/nuclei/kinematics.h"
#include "dialogs/blocks/tdipole_transport_dlg.h"
#include "files/setting_ranges.h"
#include "optics/block_ed.h"
#include "widgets/image_viewer.h"
#include "widgets/list_windows.h"
#include "widgets/number_edits.h"

#include "ui_telec_dipole_dlg.h"

#include <QButtonGroup>
#include <QByteArray>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QDoubleValidator>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <vector>

namespace {

// One listed element: tiny ones are cleaned up (set to 0 in the matrix)
// when clean is set; exact 0 and 1 as digits, the rest in exponent form.
void AppendElement(QByteArray &line, double &value, bool clean)
{
    // The value is a reference into the matrix, so cleaning changes the matrix as well as the
    // text: 5e-13 is listed as 0 and stays 0 for whoever uses the matrix next.
    if (clean && std::fabs(value) < 1e-12) value = 0;
    if (value == 0) {
        line += "   0          ";
    } else if (value == 1) {
        line += "   1          ";
    } else {
        char cell[64];
        std::snprintf(cell, sizeof cell, "  %+-11.4e", value);
        line += cell;
    }
}

// The matrix is not const because the callback may zero its tiny elements while the shared row
// writer asks for them by row and column.
void AppendFirstOrder(QByteArray &text, OPTICAL_MATRIX &R, bool clean)
{
    AppendFirstOrderRows(text, [&R, clean](int i, int j) {
        QByteArray cell;
        AppendElement(cell, R(i, j), clean);
        return cell;
    });
}

} // namespace

// Besides building the text, this changes its arguments: the tiny elements it lists from momentum
// are zeroed, rigidity is overwritten with a matrix derived from momentum, and the second-order
// matrices it lists are cleaned too. The second pointer may be null, which leaves out the
// second-order part.
QByteArray DeflectorListing(const QString &title, const DipoleGeometry &g, OPTICAL_MATRIX &momentum,
                            OPTICAL_MATRIX &rigidity, OPTICAL_MATRIX *second, bool secondOrder)
{
    const double R = g.radius;
    // The sign of k2x is dropped here and shows only in the k2x line further down. For k2x = -0.25
    // and a radius of 2 m, kx is 0.5 and e_xi is 1. The 1e-12 used for a vanishing k2x is the root
    // of the 1e-24 limit, and at ordinary radii the next test turns the product into a plain 0.
    const double kx = std::fabs(g.k2x) < 1e-24 ? 1e-12 : std::sqrt(std::fabs(g.k2x));
    const double ky = std::fabs(g.k2y) < 1e-24 ? 1e-12 : std::sqrt(std::fabs(g.k2y));
    double exi = R * kx, neta = R * ky;
    if (std::fabs(exi) < 1e-10) exi = 0;
    if (std::fabs(neta) < 1e-10) neta = 0;
    const double velocity = g.velocity;
    const double gamma = GammaFromBeta(velocity);
    // With G + 1 = (gamma + 1) / 2 these reduce to Nk = (gamma^2 + 1) / (gamma (gamma + 1)) and Nm
    // = (gamma - 1) / (gamma (gamma + 1)), which add up to 1. At gamma = 2 they are 0.8333 and
    // 0.1667; for a slow particle they approach 1 and 0.
    const double G = (gamma - 1) * 0.5;
    const double Nk = (gamma * gamma + 1) * 0.5 / (G + 1) / gamma;
    const double Nm = G / (G + 1) / gamma;
    // Electric rigidity goes as momentum times velocity, so a small relative change of momentum
    // changes it by 2 - beta^2 times as much. At beta = 0.6 the factor is 1.64; below the speed of
    // light it stays above 1, so the divisions by it cannot meet a zero.
    const double D = 2 - velocity * velocity;

    const QByteArray transport = QByteArray(59, ' ') + "transport format [cm-mrad]\n";
    const QByteArray first = QByteArray(24, ' ') + "* TRANSFORM 1 *\n";
    QByteArray text = title.toUtf8() + " \n";
    text += TransportDashes;
    text += "\n";
    std::vector<char> line(256);
    // Formats into one reused buffer; snprintf cuts a line at 255 characters instead of running
    // past the end.
    const auto add = [&text, &line](const char *format, auto... values) {
        std::snprintf(line.data(), line.size(), format, values...);
        text += line.data();
    };
    add("%s;  mode = %s\n", DipoleGeometry::ModeName(DipoleGeometry::ElectrostaticDipole),
        DipoleGeometry::ShapeName(g.bendType));
    add("direct = %c\n", g.direction ? 'Y' : 'X');
    add("radius = %.3g m\n", R);
    if (g.bendType == 2) add(" tor_r = %.3g m\n", g.torRadius);
    add(" angle = %.4g deg\n", g.angle);
    add("length = %.4g m\n", g.length);
    add("     n = %.3g\n", g.n);
    add("  beta = %.5g\n", velocity);
    add("  e_xi = %.5g\n", exi);
    add(" n_eta = %.5g\n", neta);
    add("    Nk = %.5g\n", Nk);
    add("    Nm = %.5g\n", Nm);
    add("   k2x = %.3g m^(-2)\n", g.k2x);
    add("   k2y = %.3g m^(-2)\n", g.k2y);
    text += TransportDashes;
    text += transport + first + "\n[D] --  Momentum transfer matrix (Important!)\n\n";
    // This listing has to come before the copy into rigidity, since it is the step that zeroes the
    // tiny elements; the rigidity matrix then starts from the cleaned values.
    AppendFirstOrder(text, momentum, true);
    text += TransportDashes;
    text += "\n" + transport + first + "\n[D] --  Electrostatic rigidity selection (Important!)\n\n";
    rigidity.Assign(momentum);
    // Converts dispersion per unit of momentum into dispersion per unit of electric rigidity. With
    // D = 1.64 an element of 1 becomes 0.6098.
    rigidity(0, 5) /= D;
    rigidity(1, 5) /= D;
    rigidity(4, 0) /= D;
    rigidity(4, 1) /= D;
    // The factor enters twice here: at D = 1.64 the element is divided by 2.6896.
    rigidity(4, 5) /= D * D;
    // No cleaning this time, so an element that the division has pushed below 1e-12 keeps its
    // value and is listed in exponent form.
    AppendFirstOrder(text, rigidity, false);
    if (secondOrder && second) {
        text += TransportDashes;
        text += "\n" + transport + QByteArray(24, ' ') + "* TRANSFORM 2 *\n" + QByteArray(25, ' ') +
                "Second Order\n[D] --  Momentum transfer matrix (Important!)\n\n";
        char head[32];
        // Lists the first four of the six matrices, each as full six-column rows labelled by
        // matrix and row from 1, so the second row of the third matrix starts with 3 and 2. Only
        // these four are cleaned.
        for (int m = 0; m < 4; ++m) {
            text += TransportDashes;
            text += "\n";
            for (int j = 0; j < 6; ++j) {
                std::snprintf(head, sizeof head, "  %d  %d:  ", m + 1, j + 1);
                QByteArray row(head);
                for (int k = 0; k < 6; ++k) AppendElement(row, second[m](j, k), true);
                text += row + "\n";
            }
        }
    }
    return text;
}

TElecDipoleDlg::TElecDipoleDlg(QWidget *parent, BLOCK_ED *block)
    : TBlockBaseDlg(parent, block, 3), deflector(block), form(new Ui::TElecDipoleDlg),
      rowGroup(new QButtonGroup(this))
{
    momentumMatrix.SetIdentity();
    rigidityMatrix.SetIdentity();
    // Must be false before the signals are connected and the cells filled: setting a text emits
    // textChanged, and the handlers would otherwise write to the block during construction.
    ready = false;
    form->setupUi(this);
    label_Length = form->label_Length;
    label_Radius_SPH = form->label_Radius_SPH;
    rB_Wien_X = form->rB_Wien_X;
    rB_Wien_Y = form->rB_Wien_Y;
    cB_BrhoSecondOrder = form->cB_BrhoSecondOrder;
    cB_Recalc = form->cB_Recalc;
    bendRadios[0] = form->rB_CYL;
    bendRadios[1] = form->rB_SPH;
    bendRadios[2] = form->rB_TOR;
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowIcon(QIcon(":/soft_label/wavo_new_small.png"));

    // The common panel lies over the placeholder, which is never smaller
    // than the panel needs.
    form->widget_properties_base->stackUnder(groupBox_properties);
    // Activating the layout first makes the size hint read in the next statement reflect the
    // panel's present contents.
    if (groupBox_properties->layout()) groupBox_properties->layout()->activate();
    form->widget_properties_base->setMinimumSize(
        form->widget_properties_base->minimumSize().expandedTo(groupBox_properties->minimumSizeHint()));

    // The position in this array is the row number that ReloadFromBlock and RecalculateRows switch
    // on, and also the button id in the group. Reordering the rows means changing both switches
    // and the values array.
    rows[0] = {form->rB_Efield, form->sb_Efield, form->label_Efield, 0, true};
    rows[1] = {form->rB_U, form->sb_U, form->label_U, 0, true};
    rows[2] = {form->rB_Er, form->sb_Er, form->label_Er, 0, true};
    rows[3] = {form->rB_Br, form->sb_Br, form->label_Br, 0, true};
    rowCount = 4;
    // A spin box rounds what it is given to its decimals, so the field row shows 12.34 as 12.3.
    // RecalculateRows reads the independent value from the spin box, hence at this precision.
    const int decimals[4] = {1, 2, 3, 4};
    rowGroup->setExclusive(true);
    for (int i = 0; i < rowCount; ++i) {
        rowGroup->addButton(rows[i].selector, i);
        rows[i].spin->setDecimals(decimals[i]);
        rows[i].spin->setRange(0, 10000000);
        rows[i].spin->setSingleStep(0.1);
        connect(rows[i].spin, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
                &TBlockBaseDlg::CmValueSelection);
        connect(rows[i].selector, &QRadioButton::clicked, this, &TElecDipoleDlg::RB2);
    }
    // The validator limits typing only. Text set by code may lie outside 0 to 1000, and unfinished
    // typing still emits textChanged, so the handlers check the number themselves. The C locale
    // fixes the decimal point.
    for (QLineEdit *e : {form->edit_Rad, form->edit_Angle, form->edit_GAP, form->edit_RadiusTOR}) {
        auto *v = new QDoubleValidator(0, 1000, 4, e);
        v->setNotation(QDoubleValidator::StandardNotation);
        v->setLocale(QLocale::c());
        e->setValidator(v);
    }
    // The magnetic rigidity is derived, never where the editor starts.
    if (independentRow == 3) independentRow = 1;
    // Any other index outside the four rows falls back to the field row, because the index is used
    // on the array without a further check.
    if (independentRow < 0 || independentRow >= rowCount) independentRow = 0;

    connect(form->pbOk, &QPushButton::clicked, this, &TElecDipoleDlg::CmOk);
    connect(form->pbCancel, &QPushButton::clicked, this, &TElecDipoleDlg::CmCancel);
    connect(form->pbHelp, &QPushButton::clicked, this, &TElecDipoleDlg::CmHelp);
    connect(rB_Wien_X, &QRadioButton::clicked, this, &TElecDipoleDlg::RBXY);
    connect(rB_Wien_Y, &QRadioButton::clicked, this, &TElecDipoleDlg::RBXY);
    for (QRadioButton *r : bendRadios) connect(r, &QRadioButton::clicked, this, &TElecDipoleDlg::CmRB_Bend);
    connect(form->pB_EDscheme, &QPushButton::clicked, this, &TElecDipoleDlg::CmScheme);
    connect(cB_BrhoSecondOrder, &QCheckBox::clicked, this, &TElecDipoleDlg::Cm2order);
    connect(form->edit_Rad, &QLineEdit::textChanged, this, &TElecDipoleDlg::ValidRadius);
    connect(form->edit_RadiusTOR, &QLineEdit::textChanged, this, &TElecDipoleDlg::ValidRadius);
    connect(form->edit_Angle, &QLineEdit::textChanged, this, &TElecDipoleDlg::ValidAngle);
    connect(form->edit_GAP, &QLineEdit::textChanged, this, &TElecDipoleDlg::ValidGap);

    // Copies for CmCancel, taken before any handler may write to the block.
    savedAngle = block->Angle;
    savedRadius = block->Radius;
    savedField = block->ElectricField;
    savedGap = block->Gap;
    savedTorRadius = block->ToroidalRadius;
    savedVoltage = block->Voltage;
    savedDirection = block->Direction;
    savedBendType = block->BendType;
    savedSecondOrder = block->SecondOrderOn;

    rB_Wien_X->setChecked(block->Direction == 0);
    rB_Wien_Y->setChecked(block->Direction == 1);
    // The cells show fewer digits than the block may hold: a gap of 0.01234 appears as 0.012. As
    // ready is still false, the rounded text does not find its way back into the block.
    form->edit_GAP->setText(numberZero(block->Gap, 'f', 3, 10));
    form->edit_Rad->setText(numberZero(block->Radius, 'f', 4, 10));
    form->edit_Angle->setText(numberZero(block->Angle, 'f', 2, 10));
    form->edit_RadiusTOR->setText(numberZero(block->ToroidalRadius, 'f', 3, 10));
    for (int i = 0; i < 3; ++i) bendRadios[i]->setChecked(block->BendType == i);
    cB_BrhoSecondOrder->setChecked(block->SecondOrderOn != 0);
    cB_Recalc->setChecked(block->UpdateMode != 0);
    cB_Recalc->setEnabled(block->UpdateMode != 0);
    pB_Calibration->setEnabled(false);
    form->edit_RadiusTOR->setEnabled(block->BendType == 2);
    rows[independentRow].selector->setChecked(true);

    // Loads the independent row while ready is still false; the calls after ready is set then
    // bring the other rows and the labels into line with it.
    ReloadFromBlock();
    ready = true;
    TBlockBaseDlg::RB2();
    ShowLength(0);
    CmValueSelection();
}

TElecDipoleDlg::~TElecDipoleDlg()
{
    // Frees only the generated holder of widget pointers; the widgets themselves belong to the
    // dialog and go with it.
    delete form;
}

// Fills just the independent row, since RecalculateRows derives the rest. Erho is a million times
// the number shown, so 3000000 in the block reads 3 in the row.
void TElecDipoleDlg::ReloadFromBlock()
{
    BlockValueRow &row = rows[independentRow];
    switch (independentRow) {
    case 0: row.value = deflector->ElectricField; break;
    case 1: row.value = deflector->Voltage; break;
    case 2: row.value = deflector->Erho * 1e-6; break;
    default: row.value = deflector->GetBrho(); break;
    }
    row.spin->setValue(row.value);
}

// Takes the number typed in the independent row, stores field and voltage in the block and
// refreshes the other rows. A call for another row, or one made while a cell is in error, changes
// nothing but the error label, so the block keeps its last good values.
void TElecDipoleDlg::RecalculateRows(int row)
{
    const bool error = tweakError || cellError || gapError;
    form->label_ERROR->setVisible(error);
    if (error || !ready || row != independentRow || row < 0 || row >= rowCount) return;
    // Setting the other spin boxes below emits valueChanged; with ready false, a call that comes
    // back here returns at the guard instead of recalculating from a derived, rounded number.
    ready = false;
    rows[row].value = rows[row].spin->value();
    // The floor keeps the divisions finite. A gap of 0.00005 raises no error flag, yet is computed
    // as 0.0001, the same limit below which CmOk refuses the gap.
    const double g = std::max(deflector->Gap, 1e-4), R = std::max(deflector->Radius, 1e-4);
    const double value = rows[row].value;
    switch (row) {
    case 0:
        deflector->ElectricField = value;
        deflector->Voltage = value * g;
        break;
    case 1:
        deflector->Voltage = value;
        deflector->ElectricField = value / g;
        break;
    case 2:
        // For a rigidity of 3 at a radius of 2 the field is 1500, and with a gap of 0.1 the
        // voltage becomes 150.
        deflector->ElectricField = value * 1000 / R;
        deflector->Voltage = deflector->ElectricField * g;
        break;
    default:
        deflector->SetBrho(value);
        break;
    }
    // Called before Erho is read for the rows; keep that order, as CmCancel also calls GetBrho
    // without using its result, for its effect on the block.
    const double brho = deflector->GetBrho();
    const double values[4] = {deflector->ElectricField, deflector->Voltage, deflector->Erho * 1e-6, brho};
    for (int i = 0; i < rowCount; ++i) {
        // The row being typed in is left alone, so its text is not rewritten under the user's
        // cursor.
        if (i == row || !rows[i].active) continue;
        rows[i].value = values[i];
        rows[i].spin->setValue(values[i]);
    }
    ScheduleTweakRefresh();
    ready = true;
    ShowMatrixMode();
}

// Mode -1 blanks both labels while the radius cell holds no usable number; other modes show the
// arc length and radius the block holds now.
void TElecDipoleDlg::ShowLength(int mode)
{
    if (mode == -1) {
        label_Length->setText(" ");
        label_Radius_SPH->setText(" ");
        return;
    }
    label_Length->setText(numberZero(deflector->CalcArcLength(), 'f', 4, 10));
    label_Radius_SPH->setText(numberZero(deflector->Radius, 'f', 3, 10));
}

// Only warns and changes nothing, so CmOk goes on to store the block afterwards. A radius of 2 m
// and an angle of 90 degrees give an arc of 3.1416 m, which draws the warning for a block 3 m
// long.
void TElecDipoleDlg::CheckLength()
{
    // The arc's magnitude: a bend to the other side is as long. The block
    // length of Element mode is this arc computed again, which may come out
    // a rounding below it: the tolerance keeps that from a false warning.
    if (deflector->Radius * DegToRad(std::fabs(deflector->Angle)) > deflector->GetLength(false) * (1 + 1e-12))
        QMessageBox::warning(this, "Electrical dipole", "Length of the dipole exceeds\nthe the block lentgh!");
}

// A cell without a number in the range the project reads the value with
// leaves the block's value (OK names the cell): read as 0, or brought to the
// validator's end, it would store a deflector nobody asked for, and cut a
// gap or radius a project holds above 1000 m on a mere edit. Such a gap or
// radius still raises its error flag, as a gap or radius of 0 would.
void TElecDipoleDlg::ValidGap()
{
    if (!ready) return;
    const bool taken = TakeCellNumber(form->edit_GAP, Ranges::Length, deflector->Gap);
    // An accepted gap is already in the block when it is tested, so a gap of 0 is stored and
    // flagged; the flag then stops RecalculateRows from using it.
    gapError = !taken || deflector->Gap <= 1e-6;
    CmValueSelection();
}

// Serves both radius cells, so an edit in either reads both again. A bad toroidal radius raises no
// flag here and is left for CmOk to report.
void TElecDipoleDlg::ValidRadius()
{
    if (!ready) return;
    TakeCellNumber(form->edit_RadiusTOR, Ranges::Offset, deflector->ToroidalRadius);
    // The radius goes through a local variable so that a readable but too small number, such as
    // 0.0005, never reaches the block.
    double x = 0;
    if (!TakeCellNumber(form->edit_Rad, Ranges::Length, x) || x < 0.001) {
        cellError = true;
        ShowLength(-1);
    } else {
        cellError = false;
        deflector->Radius = x;
        ShowLength(0);
    }
    CmValueSelection();
}

// The conversions in RecalculateRows use gap and radius but not the angle, so only the length
// label needs refreshing.
void TElecDipoleDlg::ValidAngle()
{
    if (!ready) return;
    // An angle that is no number or beyond a full turn is not taken: the
    // block keeps its angle, and OK names the cell. A project file holds
    // angles within a full turn only, so a larger one stored here would make
    // the saved project unreadable.
    if (TakeCellNumber(form->edit_Angle, Ranges::Degrees, deflector->Angle)) ShowLength(0);
}

void TElecDipoleDlg::CmRB_Bend()
{
    if (!ready) return;
    for (int i = 0; i < 3; ++i)
        if (bendRadios[i]->isChecked()) deflector->BendType = i;
    // The toroidal radius can be edited only for shape 2 in construction mode 1; EnableByMode
    // applies the same rule, and the two must stay in step.
    form->edit_RadiusTOR->setEnabled(deflector->BendType == 2 && deflector->ConstructionMode == 1);
}

void TElecDipoleDlg::Cm2order()
{
    if (!ready) return;
    // Nothing is recomputed here; the choice is read at the next run of CmDipoleTransport.
    deflector->SecondOrderOn = cB_BrhoSecondOrder->isChecked() ? 1 : 0;
}

void TElecDipoleDlg::RBXY()
{
    if (!ready) return;
    deflector->Direction = rB_Wien_Y->isChecked() ? 1 : 0;
    ShowMatrixMode();
}

void TElecDipoleDlg::RB2()
{
    if (ready) TBlockBaseDlg::RB2();
}

void TElecDipoleDlg::RBmethod()
{
    if (!ready) return;
    // The base class handles the click first, so that EnableByMode looks at the construction mode
    // after the change.
    TBlockBaseDlg::RBmethod();
    EnableByMode();
}

void TElecDipoleDlg::EnableByMode()
{
    const bool element = deflector->ConstructionMode == 1;
    for (QWidget *w : std::initializer_list<QWidget *>{form->pB_EDscheme, cB_Recalc, form->rB_CYL,
                                                       form->rB_SPH, form->rB_TOR})
        w->setEnabled(element);
    form->edit_RadiusTOR->setEnabled(element && deflector->BendType == 2);
}

void TElecDipoleDlg::CmScheme()
{
    auto *viewer = new ImageViewer(nullptr);
    // The viewer has no parent that would delete it, so closing it has to free it.
    viewer->setAttribute(Qt::WA_DeleteOnClose);
    viewer->loadImageFile(":/scheme_big/ed.bmp");
    viewer->setWindowTitle("Electrostatic dipole (deflector) scheme");
    viewer->setWindowModality(Qt::WindowModal);
    viewer->show();
    lastScheme = viewer;
}

void TElecDipoleDlg::CmHelp()
{
    OpenWebSitePage("6_2/wavo++_6_2.pdf#page=8");
}

void TElecDipoleDlg::CmOk()
{
    // The handlers leave the block's old value when a cell cannot be read, so without this check
    // OK could store a number other than the one on display. Returning early keeps the base class
    // from accepting.
    if (!CellsHoldNumbers(this, {{form->edit_GAP, Ranges::Length, "Distance between plates (gap) (m)"},
                                 {form->edit_Rad, Ranges::Length, "Radius (r0) (m)"},
                                 {form->edit_Angle, Ranges::Degrees, "Angle (deg)"},
                                 {form->edit_RadiusTOR, Ranges::Offset, "Toroidal radius (m)"}}))
        return;
    if (deflector->Gap < 1e-4) {
        QMessageBox::warning(this, "Electrostatic dipole", "Distance between plates\nis too small!");
        return;
    }
    CheckLength();
    // The update choice is written only once the checks have passed, so a refused OK leaves it as
    // it was.
    deflector->UpdateMode = cB_Recalc->isChecked() ? 1 : 0;
    TBlockBaseDlg::CmOk();
}

void TElecDipoleDlg::CmCancel()
{
    deflector->Gap = savedGap;
    deflector->Radius = savedRadius;
    deflector->Angle = savedAngle;
    deflector->Direction = savedDirection;
    deflector->ElectricField = savedField;
    // The voltage comes back with the field and gap it belongs to.
    deflector->Voltage = savedVoltage;
    deflector->ToroidalRadius = savedTorRadius;
    deflector->BendType = savedBendType;
    deflector->SecondOrderOn = savedSecondOrder;
    // Runs after the field, gap and radius are back, so it works on the restored values; the
    // result is not needed.
    deflector->GetBrho();
    TBlockBaseDlg::CmCancel();
    CheckLength();
}

void TElecDipoleDlg::CmDipoleTransport()
{
    // The block computes its maps in place: what it holds is kept aside and
    // given back, so that only Yes changes it.
    BlockMatrixFeature &maps = deflector->Maps;
    const OPTICAL_MATRIX keptOwn = maps.Own, keptRigidity = deflector->RigidityMatrix;
    // All six second-order matrices are kept, whether or not second order is switched on, because
    // the calculation may write to them.
    std::vector<OPTICAL_MATRIX> keptSecond(maps.OwnSecond, maps.OwnSecond + 6);
    const uint8_t keptSecondFlag = maps.SecondOrder, keptHigh = maps.HighOrder;
    const std::vector<MapCoefficient> keptTerms = maps.Terms;

    DipoleGeometry geometry;
    geometry.SetDefaults();
    OPTICAL_MATRIX second[6];
    for (OPTICAL_MATRIX &t : second) t.SetZero();
    deflector->CalcElectricMatrix(geometry);
    momentumMatrix.Assign(maps.Own);
    const bool secondOrder = deflector->SecondOrderOn > 0;
    if (secondOrder)
        for (int i = 0; i < 6; ++i) second[i].Assign(maps.OwnSecond[i]);

    // Given back before the listing and the question appear, so the block holds its old maps while
    // the user decides and a No needs no undoing.
    maps.Own.Assign(keptOwn);
    deflector->RigidityMatrix.Assign(keptRigidity);
    for (int i = 0; i < 6; ++i) maps.OwnSecond[i].Assign(keptSecond[i]);
    maps.SecondOrder = keptSecondFlag;
    maps.HighOrder = keptHigh;
    maps.Terms = keptTerms;

    const QString title = tr(" Utility for Electrostatic deflector : %1").arg(QString::fromLocal8Bit(deflector->name));
    // This call also fills rigidityMatrix and cleans momentumMatrix, so it must run before either
    // is assigned to the block below.
    const QString text = QString::fromUtf8(
        DeflectorListing(title, geometry, momentumMatrix, rigidityMatrix, second, secondOrder));
    auto *listing = new TListWinString(nullptr, title, &text, 0);
    // Each run opens one more window without a parent: a closed one would
    // otherwise stay in memory until the program ends.
    listing->setAttribute(Qt::WA_DeleteOnClose);
    listing->open();
    lastListing = listing;

    QMessageBox box(QMessageBox::Question, "Accept?",
                    "Do you want to assign these calculations\nwith the optical matrix of the current block?",
                    QMessageBox::Yes | QMessageBox::No, this);
    box.setDefaultButton(QMessageBox::NoButton);
    // Any answer other than Yes leaves here with the block's maps as they were at the start; the
    // listing stays open.
    if (box.exec() != QMessageBox::Yes) return;
    // The reset comes first so that the flag and matrices set after it are not lost to it.
    maps.Reset();
    maps.SetSecondOrder(secondOrder);
    maps.Own.Assign(momentumMatrix);
    deflector->RigidityMatrix.Assign(rigidityMatrix);
    if (secondOrder)
        for (int i = 0; i < 6; ++i) maps.OwnSecond[i].Assign(second[i]);
    cB_Recalc->setEnabled(true);
    // Records the electric rigidity to which the accepted matrices belong.
    deflector->CorrespondErho = deflector->Erho;
}

void TElecDipoleDlg::resizeEvent(QResizeEvent *event)
{
    TBlockBaseDlg::resizeEvent(event);
    // The common panel is laid over the placeholder, not inside its layout, so it has to be moved
    // by hand after each resize.
    groupBox_properties->setGeometry(form->widget_properties_base->geometry());
}
