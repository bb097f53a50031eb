/*
 * Keeps five energy cells and four intensity cells in step with the projectile, and edits the
 * shapes, pair links and axis offset of a beam on private copies. A typed energy runs through
 * slot_EdE, which converts it to energy per nucleon, rewrites the other four cells and then calls
 * slot_EdI for the intensities and the power estimate. Two flags stop the widgets from answering
 * the dialog's own writes: cellsOn for the number cells, shapesLive for the shape panel. CmOk
 * checks the cells, lets the base accept the nucleus, repairs the links and only then copies the
 * results to the caller.
 */
#include "dialogs/nucleus/tbeam_dlg.h"
#include "core/value_checks.h"

#include "core/distributions/run_control.h"
#include "core/distributions/text_tokens.h"
#include "core/nuclei/element.h"
#include "core/nuclei/kinematics.h"
#include "core/nuclei/material.h"
#include "core/state/options_record.h"
#include "dialogs/blocks/matrices/tbeam_optimum_dlg.h"
#include "optics/beam.h"
#include "optics/block.h"
#include "optics/block_optic.h"
#include "widgets/beam_summary.h"

#include "ui_tbeam_dlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDebug>
#include <QDoubleValidator>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalMapper>

#include <cmath>

const char TBeamDlg::ShapesHelpPage[] = "beam/WAVO_BeamEmittanceShapes.pdf";
const char TBeamDlg::LengthsHelpPage[] = "beam/WAVO_BeamLengths.pdf";

namespace {

// The position in this list is the code held by a link's Shape1D, so the order is fixed:
// UpdateShapeWidgets sets codes 2 and 3 by number.
const QStringList Shapes1D = {"Gaussian", "Gauss.(cut @ 1sigma)", "Rectangle uniform",
                              "Ellipse uniform (proj.)"};
// The position is the Shape2D code. Code 0 ties the 1D shape to code 3, the projected ellipse; the
// other codes tie it to 2.
const QStringList Shapes2D = {"Ellipse uniform", "Rectangle uniform", "Ellipse hollow", "Rectangle hollow"};
// Position 0 means no partner and position n means row n - 1, so "T" at position 2 stands for
// rows[1].
const QStringList Partners = {" ", "X", "T", "Y", "P", "L", "D"};
// With this reaction the dialog starts with the source voltage as the typed quantity.
constexpr int IsolMechanism = 8;

// Numbers are written and read with a point whatever the user's locale.
QDoubleValidator *PointValidator(double bottom, double top, int decimals, QLineEdit *cell)
{
    auto *validator = new QDoubleValidator(bottom, top, decimals, cell);
    validator->setLocale(QLocale::c());
    return validator;
}

double Number(const QLineEdit *cell)
{
    return cell ? cell->text().trimmed().toDouble() : 0.0; // no number reads as 0
}

} // namespace

// The order matters: widgets are found and connected while cellsOn is false, then filled, and only
// then are the flags raised and the slots called by hand, so that one controlled pass derives all
// dependent cells.
TBeamDlg::TBeamDlg(QWidget *parent, Cproj *projectile, BEAM *phaseSpace, BEAM *axisOffset, int *result,
                   bool warnUnstable, int reducedMode)
    : d_CN1_base_Dlg(parent, projectile, result, "Beam"), form(new Ui::TBeamDlg), projectile(projectile),
      phaseSpace(phaseSpace), axisOffset(axisOffset), warnUnstable(warnUnstable), reducedMode(reducedMode)
{
    cellsOn = false;
    validationOn = false;
    if (phaseSpace) {
        // The caller's link words are repaired even when the dialog is cancelled.
        phaseSpace->RepairLinks();
        phaseCopy = new BEAM(*phaseSpace);
    }
    if (axisOffset) axisCopy = new BEAM(*axisOffset);

    // Qt::Dialog keeps the window type: the two hints alone turn a dialog with
    // a parent into a child widget drawn inside the parent's panels.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    form->setupUi(this);
    PlaceBaseFrameOver(form->widget_cn);
    setWindowIcon(QIcon(":/soft_label/wavo_new_small.png"));
    connect(form->pbOk, &QPushButton::clicked, this, &TBeamDlg::CmOk);
    connect(form->pbCancel, &QPushButton::clicked, this, &TBeamDlg::CmCancel);

    // Index 4 is the source voltage, index 0 the energy per nucleon; slot_EdE and EnergyText use
    // the same numbering.
    entryMode = OptionsRecord->Reaction == IsolMechanism ? 4 : 0;

    // A radio, a cell and a unit per row; radios and cells reach the slots
    // with the row index.
    auto rowsOf = [this](int count, const char *radioPrefix, const char *cellPrefix, double top,
                         QRadioButton **radios, QLineEdit **edits, int checked,
                         void (TBeamDlg::*radioSlot)(int), void (TBeamDlg::*cellSlot)(int)) {
        // The form's object names count from 1 and the indices from 0, so RBE_1 is row 0. The
        // found widgets are used without a null check, so the form must hold every name in the
        // counted range.
        auto *radioMap = new QSignalMapper(this), *cellMap = new QSignalMapper(this);
        for (int i = 0; i < count; ++i) {
            radios[i] = findChild<QRadioButton *>(radioPrefix + QString::number(i + 1));
            edits[i] = findChild<QLineEdit *>(cellPrefix + QString::number(i + 1));
            edits[i]->setValidator(PointValidator(0, top, 4, edits[i]));
            connect(radios[i], &QRadioButton::clicked, radioMap, qOverload<>(&QSignalMapper::map));
            radioMap->setMapping(radios[i], i);
            // textChanged also fires on setText, not just on typing, which is why the slots need
            // the cellsOn guard when the dialog writes the cells itself.
            connect(edits[i], &QLineEdit::textChanged, cellMap, qOverload<>(&QSignalMapper::map));
            cellMap->setMapping(edits[i], i);
            // setChecked does not emit clicked, so the radio slot has to be called explicitly at
            // the end of the constructor.
            radios[i]->setChecked(i == checked);
        }
        connect(radioMap, &QSignalMapper::mappedInt, this, radioSlot);
        connect(cellMap, &QSignalMapper::mappedInt, this, cellSlot);
    };
    const int unit = projectile->intensityUnit;
    rowsOf(5, "RBE_", "le_E", 1e7, energyRadio, energyCell, entryMode, &TBeamDlg::slot_RBE,
           &TBeamDlg::slot_EdE);
    rowsOf(4, "RBI_", "le_I", 1e20, intensityRadio, intensityCell, unit, &TBeamDlg::slot_RBI,
           &TBeamDlg::slot_EdI);

    // Must come before ShowBeamCells and ShowUnitLabels: it finds the row widgets they write to
    // and sets the dimension that picks the unit text.
    BuildShapeRows();
    // A disabled cell is also passed over by CellsReadable.
    if (!phaseSpace) form->lineEdit_RF->setEnabled(false);

    form->lineEdit_RF->setValidator(PointValidator(0, 10000, 3, form->lineEdit_RF));
    form->lineEdit_BunchLength->setValidator(PointValidator(0, 1e10, 3, form->lineEdit_BunchLength));
    form->lineEdit_RF->setText(numberZero(projectile->rfFrequency, 'f', 3));
    form->lineEdit_BunchLength->setText(numberZero(projectile->bunchLength, 'f', 3));

    energyCell[0]->setText(numberZero(projectile->energy, 'f', 6));
    for (int k = 1; k < 5; ++k) energyCell[k]->setText(EnergyText(k));
    // Only the selected unit gets its text here; slot_EdI fills the other three from it. A unit
    // outside 0..3 leaves the cells empty, and slot_RBI and slot_EdI return at once for it.
    if (unit >= 0 && unit < 4) intensityCell[unit]->setText(numberZero(projectile->intensity[unit], 'g', 5));

    ShowBeamCells();
    ShowUnitLabels();

    // Raised before the calls below because slot_RBE and slot_RBI return while either constructed
    // or cellsOn is false.
    constructed = true;
    cellsOn = true;
    validationOn = true;
    slot_RBE(entryMode);
    slot_EdE(entryMode);
    slot_RBI(unit);
    slot_EdI(unit);
    UpdateAxisAngles();
    ValidNucleus(false);
}

TBeamDlg::~TBeamDlg()
{
    // The form object holds only pointers; the widgets themselves are children of the dialog and
    // go with it.
    delete phaseCopy;
    delete axisCopy;
    delete form;
}

// The inverse of the switch in slot_EdE: a changed formula or scale here needs the same change
// there, or a value would shift when the user moves to another quantity. For 100 MeV/u and a mass
// of 40, case 1 shows 4000.
QString TBeamDlg::EnergyText(int k) const
{
    const double E = projectile->energy;
    const double M = projectile->IonMass(projectile->q);
    switch (k) {
    case 0:
        return numberZero(E, 'f', 5);
    case 1:
        return numberZero(E * M, 'f', 3);
    case 2:
        return numberZero(BrhoFromEnergy(E, M, projectile->q), 'f', 5);
    case 3:
        // The cell holds a thousandth of the momentum used by the projectile; slot_EdE multiplies
        // by 1000 on the way back.
        return numberZero(projectile->MomentumFromEnergy(E, 0) / 1000.0, 'f', 4);
    default:
        return numberZero(projectile->SourceVoltage(), 'g', 3);
    }
}

// Makes the chosen cell the only editable one. No value is recomputed: the text already in that
// cell simply becomes the input for later edits.
void TBeamDlg::slot_RBE(int i)
{
    if (!constructed || !cellsOn || i < 0 || i > 4 || !energyRadio[i]->isChecked()) return;
    entryMode = i;
    for (int k = 0; k < 5; ++k) energyCell[k]->setReadOnly(k != i);
}

// Reacts only to the cell of the selected quantity. An emptied or unreadable cell gives 0 here
// without a message; the range is checked when OK is pressed. With quantity 1, a typed 4000 and a
// mass of 40 store 100 MeV/u.
void TBeamDlg::slot_EdE(int i)
{
    if (!cellsOn || i != entryMode || i < 0 || i > 4) return;
    const double x = Number(energyCell[i]);
    const double M = projectile->IonMass(projectile->q);
    const int q = projectile->q;
    double E = x;
    switch (i) {
    case 1:
        E = x / M;
        break;
    case 2:
        E = EnergyFromBrho(x, M, q);
        break;
    case 3:
        E = projectile->EnergyFromMomentum(1000.0 * x, 0);
        break;
    case 4:
        // Kilovolts times charge over 1000 is the total energy in MeV, and the mass brings it to
        // MeV/u: 60 kV with charge 2 and mass 40 gives 0.003.
        E = x / 1000.0 / M * q;
        break;
    default:
        break;
    }
    projectile->energy = E;
    // Without the flag each setText below would come back through textChanged. The typed cell is
    // left alone so that its text and cursor are not disturbed while the user is typing.
    cellsOn = false;
    for (int k = 0; k < 5; ++k)
        if (k != i) energyCell[k]->setText(EnergyText(k));
    cellsOn = true;
    // Beam power depends on the energy, so the intensities are derived again from the typed unit;
    // this also refreshes the power estimate.
    slot_EdI(projectile->intensityUnit);
}

// Switches the unit that later edits are read in; the stored intensities stay as they are.
void TBeamDlg::slot_RBI(int i)
{
    if (!constructed || !cellsOn || i < 0 || i > 3 || !intensityRadio[i]->isChecked()) return;
    projectile->intensityUnit = i;
    LockIntensityCells();
}

void TBeamDlg::LockIntensityCells()
{
    if (!cellsOn || !constructed || reducedMode != 0) return;
    for (int k = 0; k < 4; ++k) intensityCell[k]->setReadOnly(k != projectile->intensityUnit);
}

// Passes the typed number to the projectile with its unit, then shows the projectile's values in
// the other three cells. The cellsOn guard works as in slot_EdE.
void TBeamDlg::slot_EdI(int i)
{
    if (!cellsOn || i != projectile->intensityUnit || i < 0 || i > 3) return;
    projectile->SetIntensity(Number(intensityCell[i]), i);
    cellsOn = false;
    for (int k = 0; k < 4; ++k)
        if (k != i) intensityCell[k]->setText(numberZero(projectile->intensity[k], 'g', 5));
    cellsOn = true;
    ShowPowerLoss();
}

// Follows the beam energy through the target and then the stripper and takes the lost fraction of
// the beam power. If 100 MeV/u leaves as 95 with a power of 2 kW, the label shows (1 - 0.95) * 2 =
// 0.1.
void TBeamDlg::ShowPowerLoss()
{
    if (!constructed) return;
    if (!phaseSpace || reducedMode != 0) {
        form->label_EnergyLoss->setText(" ");
        return;
    }
    const double E = projectile->energy;
    double lost = 0;
    // At zero energy the ratio below would divide by zero, so the loss stays 0.
    if (E != 0) {
        auto after = [this](double e, const BLOCK *block) {
            if (!block || !block->material) return e; // no material: nothing lost
            return projectile->EnergyAfter(e, *block->material, BlockThickness(block));
        };
        const double E2 = after(after(E, TargetBlock), StripperBlock);
        lost = (1.0 - E2 / E) * projectile->intensity[3];
    }
    form->label_EnergyLoss->setText(numberZero(lost, 'g', 4));
}

// The typed cell is read again with the new mass and charge. With a typed total energy of 4000,
// going from mass 40 to mass 80 takes the stored energy from 100 to 50 MeV/u.
void TBeamDlg::NucleusChanged()
{
    if (!cellsOn) return;
    projectile->Set(working->Z, working->N, working->q);
    slot_EdE(entryMode);
    slot_EdI(projectile->intensityUnit);
}

// Collects the cells that are in use with their names and stops at the first bad one. The energy
// is checked as the stored MeV/u value rather than as text, because it may have been typed in any
// of the five quantities.
bool TBeamDlg::CellsReadable()
{
    struct Checked
    {
        QLineEdit *cell;
        QString what;
    };
    std::vector<Checked> cells = {{form->lineEdit_RF, "RF frequency"},
                                  {form->lineEdit_BunchLength, "Bunch length"}};
    // Same row order as Partners without its blank first entry.
    static const char *const names[6] = {"X", "T", "Y", "P", "L", "D"};
    for (int k = 0; k < 6; ++k) {
        if (phaseCopy && rows[k].beam) cells.push_back({rows[k].beam, QString("Beam card %1").arg(names[k])});
        // Rows 4 and 5 of the axis column are read-only results of UpdateAxisAngles, so only the
        // first four are checked.
        if (axisCopy && rows[k].ray && k < 4)
            cells.push_back({rows[k].ray, QString("Axis offset d %1").arg(names[k])});
    }
    // The energy as every file that keeps a beam reads it: a beam energy
    // beyond that range would be saved into the project and refused when the
    // project is read back, losing the beam.
    if (!Ranges::Energy.Holds(projectile->energy)) {
        QMessageBox::warning(this, windowTitle(),
                             QString("Energy: %1 MeV/u; it must be %2 MeV/u.")
                                 .arg(projectile->energy)
                                 .arg(Ranges::Energy.Text()));
        return false;
    }
    for (const Checked &c : cells) {
        if (!c.cell->isEnabled()) continue; // blank cells read as 0
        QString text = c.cell->text();
        int position = 0;
        // An empty or half-typed number validates as Intermediate, which is refused too; Number
        // would otherwise turn it into 0. validate takes both arguments by reference, hence the
        // local variables.
        if (c.cell->validator() && c.cell->validator()->validate(text, position) != QValidator::Acceptable) {
            QMessageBox::warning(
                this, windowTitle(),
                QString("%1: \"%2\" is not a number in the allowed range.").arg(c.what, c.cell->text()));
            return false;
        }
    }
    return true;
}

// Nothing goes to the phase-space or axis records until each check has passed. An early return
// leaves the dialog open for correction.
void TBeamDlg::CmOk()
{
    if (!CellsReadable()) return;
    d_CN1_base_Dlg::CmOk();
    if (!accepted) return;
    // A repair changes what the user chose, so the corrected links are shown and OK has to be
    // pressed again instead of storing them unseen.
    if (phaseCopy && phaseCopy->RepairLinks() > 0) {
        shapesLive = false;
        LoadShapeWidgets();
        QMessageBox::warning(this, "Please check modified shapes",
                             "Beam emittance shapes have been corrected by WAVO++!");
        return;
    }
    // Only a notice; the OK goes on afterwards.
    if (warnUnstable && statusCode != 1) QMessageBox::warning(this, "Projectile", "Particle is unstable!");
    projectile->rfFrequency = Number(form->lineEdit_RF);
    projectile->bunchLength = Number(form->lineEdit_BunchLength);
    if (phaseCopy) {
        // Also the step that reads the half-width cells: they have no change slot, so their typed
        // values reach the copy only through SetDimension. It must run before Assign.
        SetDimension(0);
        phaseSpace->Assign(*phaseCopy);
        if (axisCopy) axisOffset->Assign(*axisCopy);
    }
    CompoundCheckPending = true;
    accept();
}

// Drops the two copies with the dialog. Nucleus, energy and intensity edits already made on the
// projectile are not undone here.
void TBeamDlg::CmCancel()
{
    reject();
}

void TBeamDlg::resizeEvent(QResizeEvent *event)
{
    nuclidesButton->setMinimumHeight(34);
    d_CN1_base_Dlg::resizeEvent(event);
}

// ---- The shape and axis panel ----

void TBeamDlg::BuildShapeRows()
{
    // One mapper per kind of widget, so that a single slot serves six rows and receives the row
    // index. The rows stand for X, T, Y, P, L and D in this order.
    auto *map1D = new QSignalMapper(this), *map2D = new QSignalMapper(this), *mapCr = new QSignalMapper(this);
    auto *mapCheck = new QSignalMapper(this), *mapRay = new QSignalMapper(this);
    for (int i = 0; i < 6; ++i) {
        const QString n = QString::number(i + 1);
        ShapeRow &r = rows[i];
        r.shape1D = findChild<QComboBox *>("combo_1d_" + n);
        r.shape2D = findChild<QComboBox *>("combo_2d_" + n);
        r.partner = findChild<QComboBox *>("combo_cr_" + n);
        r.correlated = findChild<QCheckBox *>("checkBox_" + n);
        r.ray = findChild<QLineEdit *>("rayEdit_" + n);
        r.beam = findChild<QLineEdit *>("beamEdit_" + n);
        r.beamUnit = findChild<QLabel *>("labelBeam_" + n);
        r.rayUnit = findChild<QLabel *>("labelRay_" + n);
        // The designer items go; the codes' texts come in order.
        auto fill = [&](QComboBox *combo, const QStringList &texts, QSignalMapper *mapper,
                        const char *missing) {
            // A widget missing from the form is logged and its row pointer stays null, so code
            // that walks over the rows has to test the pointers.
            if (!combo) {
                qDebug() << missing << i;
                return;
            }
            // Filled before connecting, so the index changes caused by the filling reach no slot.
            combo->clear();
            combo->addItems(texts);
            connect(combo, qOverload<int>(&QComboBox::currentIndexChanged), mapper,
                    qOverload<>(&QSignalMapper::map));
            mapper->setMapping(combo, i);
        };
        fill(r.shape1D, Shapes1D, map1D, "comboBox_1d not found ");
        fill(r.shape2D, Shapes2D, map2D, "comboBox_2d not found ");
        fill(r.partner, Partners, mapCr, "comboBox_cr not found ");
        if (r.correlated) {
            // clicked comes from the user only; setChecked calls in the linking code therefore do
            // not run slot_check.
            connect(r.correlated, &QCheckBox::clicked, mapCheck, qOverload<>(&QSignalMapper::map));
            mapCheck->setMapping(r.correlated, i);
        } else {
            qDebug() << "checkBox not found " << i;
        }
        if (r.ray) {
            r.ray->setValidator(PointValidator(-1e6, 1e6, 3, r.ray));
            connect(r.ray, &QLineEdit::textChanged, mapRay, qOverload<>(&QSignalMapper::map));
            mapRay->setMapping(r.ray, i);
        } else {
            qDebug() << "editRay  not found " << i;
        }
        if (r.beam)
            r.beam->setValidator(PointValidator(0, 1e6, 3, r.beam));
        else
            qDebug() << "editBeam not found " << i;
        if (!r.beamUnit) qDebug() << "labelBeam not found " << i;
        if (!r.rayUnit) qDebug() << "labelRay  not found " << i;
    }
    connect(map1D, &QSignalMapper::mappedInt, this, &TBeamDlg::slot_combo_1D);
    connect(map2D, &QSignalMapper::mappedInt, this, &TBeamDlg::slot_combo_2D);
    connect(mapCr, &QSignalMapper::mappedInt, this, &TBeamDlg::slot_combo_corr);
    connect(mapCheck, &QSignalMapper::mappedInt, this, &TBeamDlg::slot_check);
    connect(mapRay, &QSignalMapper::mappedInt, this, &TBeamDlg::slot_EdR);
    // These two cells show the T and P offsets in degrees and take no input.
    if (rows[4].ray) rows[4].ray->setReadOnly(true);
    if (rows[5].ray) rows[5].ray->setReadOnly(true);

    if (phaseCopy) {
        shapesLive = false;
        LoadShapeWidgets();
        // The dialog starts in the unit the record is kept in. setChecked emits no clicked, so no
        // conversion is started.
        dimension = phaseCopy->Unit;
        form->rb_mm->setChecked(dimension == 0);
        form->rb_cm->setChecked(dimension == 1);
    } else {
        for (ShapeRow &r : rows) {
            if (r.shape1D) r.shape1D->setEnabled(false);
            if (r.shape2D) r.shape2D->hide();
            if (r.partner) r.partner->hide();
            if (r.correlated) r.correlated->hide();
        }
        form->rb_mm->setEnabled(false);
        form->rb_cm->setEnabled(false);
    }
}

// Brings the widgets in line with the link states. In state 2 the pair controls are shown and the
// 1D shape is locked, since it follows from the 2D shape; otherwise the 1D shape is free. It ends
// with shapesLive true, whatever it was before.
void TBeamDlg::UpdateShapeWidgets()
{
    if (!phaseCopy) return;
    for (int i = 0; i < 6; ++i) {
        BeamParamLink &link = phaseCopy->Links[i];
        ShapeRow &r = rows[i];
        const int s = link.State();
        if (r.shape1D) r.shape1D->setEnabled(s != 2);
        if (r.shape2D) r.shape2D->setVisible(s == 2);
        if (r.partner) r.partner->setVisible(s == 2);
        if (s != 2) continue;
        // Lowered before setCurrentIndex, which would otherwise call slot_combo_1D and through it
        // this method again.
        shapesLive = false;
        // A correlated row with 2D code 0 and a Gaussian 1D shape (code 0) is moved to 1D code 3,
        // the projection of the uniform ellipse.
        if (link.Shape2D() == 0 && link.Shape1D() != 3)
            link.SetShape1D(3);
        else if (link.Shape2D() != 0 && link.Shape1D() != 2)
            link.SetShape1D(2);
        if (r.shape1D) r.shape1D->setCurrentIndex(link.Shape1D());
    }
    shapesLive = true;
}

void TBeamDlg::LoadShapeWidgets()
{
    if (!phaseCopy) return;
    shapesLive = false;
    // A reload after OK repaired the links must not keep the disabled state of
    // the session: a pair linked from its later row has its earlier row
    // disabled, and once the later one is disabled too the pair could be
    // neither unlinked nor reshaped any more. Only the later member stays off.
    for (ShapeRow &r : rows) {
        if (r.correlated) r.correlated->setEnabled(true);
        if (r.shape2D) r.shape2D->setEnabled(true);
        if (r.partner) r.partner->setEnabled(true);
    }
    for (int i = 0; i < 6; ++i) {
        const BeamParamLink &link = phaseCopy->Links[i];
        ShapeRow &r = rows[i];
        if (r.shape1D) r.shape1D->setCurrentIndex(link.Shape1D());
        if (r.shape2D) r.shape2D->setCurrentIndex(link.Shape2D());
        if (r.partner) r.partner->setCurrentIndex(link.Partner());
        if (r.correlated) r.correlated->setChecked(link.State() == 2);
        const int p = link.Partner();
        // Partner numbers count from 1. If row 0 has partner 2, then p - 1 = 1 lies after it and
        // rows[1] is disabled; seen from row 1 with partner 1 the test fails, so row 0 stays
        // usable.
        if (link.State() == 2 && p - 1 > i && p <= 6) {
            ShapeRow &later = rows[p - 1];
            if (later.correlated) later.correlated->setEnabled(false);
            if (later.shape2D) later.shape2D->setEnabled(false);
            if (later.partner) later.partner->setEnabled(false);
        }
    }
    shapesLive = true;
    UpdateShapeWidgets();
}

// Ticking puts the row in state 2, still without a partner until slot_combo_corr sets one.
// Unticking returns it to state 1 and releases the former partner as well.
void TBeamDlg::slot_check(int i)
{
    if (!shapesLive || !phaseCopy) return;
    BeamParamLink &link = phaseCopy->Links[i];
    const int old = link.State();
    link.SetState(rows[i].correlated->isChecked() ? 2 : 1);
    if (old == 2 && link.State() == 1) UnlinkPartner(i);
    if (shapesLive) UpdateShapeWidgets();
    adjustSize();
}

// Clears the link on both sides and makes the partner's controls usable again. The partner falls
// back to state 1, but row i keeps its own state, which is up to the caller. Returns 1 if there
// was a partner, else 0.
int TBeamDlg::UnlinkPartner(int i)
{
    // Restored at the end, so callers find the flag as they left it.
    const bool wasLive = shapesLive;
    shapesLive = false;
    BeamParamLink &link = phaseCopy->Links[i];
    const int p = link.Partner();
    link.SetPartner(0);
    if (rows[i].partner) rows[i].partner->setCurrentIndex(0);
    if (p > 0 && p <= 6) {
        BeamParamLink &other = phaseCopy->Links[p - 1];
        ShapeRow &r = rows[p - 1];
        other.SetState(1);
        other.SetPartner(0);
        if (r.correlated) {
            r.correlated->setChecked(false);
            r.correlated->setEnabled(true);
        }
        if (r.shape2D) r.shape2D->setEnabled(true);
        if (r.partner) {
            r.partner->setCurrentIndex(0);
            r.partner->setEnabled(true);
        }
    }
    shapesLive = wasLive;
    return p > 0 ? 1 : 0;
}

void TBeamDlg::slot_combo_1D(int i)
{
    if (!shapesLive || !phaseCopy) return;
    phaseCopy->Links[i].SetShape1D(rows[i].shape1D->currentIndex());
    UpdateShapeWidgets();
}

// Both members of a pair carry the same 2D shape, so the choice is copied to the partner's link
// and combo. UpdateShapeWidgets then adjusts the 1D shapes of both.
void TBeamDlg::slot_combo_2D(int i)
{
    if (!shapesLive || !phaseCopy) return;
    BeamParamLink &link = phaseCopy->Links[i];
    link.SetShape2D(rows[i].shape2D->currentIndex());
    const int p = link.Partner();
    if (p > 0 && p <= 6) {
        shapesLive = false;
        phaseCopy->Links[p - 1].SetShape2D(link.Shape2D());
        if (rows[p - 1].shape2D) rows[p - 1].shape2D->setCurrentIndex(link.Shape2D());
        shapesLive = true;
    }
    UpdateShapeWidgets();
}

// Links row i with the chosen parameter and writes the link on both sides. Choosing "Y" (position
// 3) in row 0 gives row 0 the partner 3 and row 2 the partner 1.
void TBeamDlg::slot_combo_corr(int i)
{
    if (!shapesLive || !phaseCopy) return;
    QMessageBox box(QMessageBox::Critical, QString(), "error!", QMessageBox::Ok);
    BeamParamLink &link = phaseCopy->Links[i];
    const int c = rows[i].partner->currentIndex();
    if (c == link.Partner()) return;
    // The old pair is released first and the combo goes back to blank, so a refused choice below
    // leaves row i without a partner.
    UnlinkPartner(i);
    // Needed again because UnlinkPartner has put the flag back to true.
    shapesLive = false;
    const int p = c - 1;
    // The blank choice gives p = -1, so it has to be sorted out before Links[p] is read in the
    // next test.
    if (p == i) {
        box.setInformativeText("You can not link a parameter with itself!");
        box.exec();
    } else if (c == 0) {
        // only unlinked
    } else if (phaseCopy->Links[p].Partner() != 0 && phaseCopy->Links[p].State() == 2) {
        box.setInformativeText("This parameter has been already link by another one!");
        box.exec();
    } else {
        link.SetPartner(c);
        rows[i].partner->setCurrentIndex(c);
        BeamParamLink &other = phaseCopy->Links[p];
        other.SetState(2);
        other.SetShape2D(link.Shape2D());
        other.SetPartner(i + 1);
        ShapeRow &r = rows[p];
        if (r.correlated) {
            r.correlated->setChecked(true);
            // The pair is now steered from row i alone; the chosen row's controls stay off until
            // it is unlinked.
            r.correlated->setEnabled(false);
        }
        if (r.shape2D) {
            r.shape2D->setCurrentIndex(link.Shape2D());
            r.shape2D->setEnabled(false);
        }
        if (r.partner) {
            r.partner->setCurrentIndex(i + 1);
            r.partner->setEnabled(false);
        }
    }
    shapesLive = true;
    UpdateShapeWidgets();
}

// Takes the typed half-widths and the X and Y offsets into the copies, in the unit now shown. A
// blank or missing cell stores 0. The T and P offsets are missing here because UpdateAxisAngles
// stores them as they are typed.
void TBeamDlg::ReadBeamCells()
{
    if (!cellsOn) return;
    if (phaseCopy)
        for (int k = 0; k < 6 && k < phaseCopy->Rows(); ++k) (*phaseCopy)[k] = Number(rows[k].beam);
    if (axisCopy && axisCopy->Rows() >= 3) {
        (*axisCopy)[0] = Number(rows[0].ray);
        (*axisCopy)[2] = Number(rows[2].ray);
    }
}

// Callers keep cellsOn false, since writing the axis cells fires slot_EdR.
void TBeamDlg::ShowBeamCells()
{
    for (int k = 0; k < 6; ++k) {
        QLineEdit *cell = rows[k].beam;
        if (!cell) continue;
        // In reduced mode 1 only rows 0 and 5 keep a number; the blank cells are disabled too,
        // which makes CellsReadable skip them.
        const bool blank = !phaseCopy || (reducedMode == 1 && k >= 1 && k <= 4);
        cell->setText(blank ? QString(" ") : numberZero((*phaseCopy)[k], 'f', 3));
        cell->setEnabled(!blank);
    }
    for (int k = 0; k < 6; ++k) {
        QLineEdit *cell = rows[k].ray;
        if (!cell) continue;
        if (!axisCopy) {
            cell->setText(" ");
            cell->setEnabled(false);
        } else if (k < 4) {
            cell->setText(numberZero((*axisCopy)[k], 'f', 2));
        }
    }
}

void TBeamDlg::ShowUnitLabels()
{
    const QString unit = dimension == 0 ? "mm" : "cm";
    // Only X, Y and L are lengths; the labels of the other rows do not change with mm or cm.
    for (int k : {0, 2, 4})
        if (rows[k].beamUnit) rows[k].beamUnit->setText(unit);
    for (int k : {0, 2})
        if (rows[k].rayUnit) rows[k].rayUnit->setText(unit);
}

// The cells are read before the conversion because their numbers are still in the old unit.
// Reading also happens when the unit stays the same, and CmOk relies on that.
void TBeamDlg::SetDimension(int d)
{
    if (!cellsOn) return;
    dimension = d;
    ReadBeamCells();
    if (!phaseCopy || phaseCopy->Unit == d) return; // without a phase-space copy the radios are off
    cellsOn = false;
    if (phaseCopy) phaseCopy->ChangeUnits(d, 1, 0);
    if (axisCopy) axisCopy->ChangeUnits(d, 1, 0);
    ShowBeamCells();
    ShowUnitLabels();
    cellsOn = true;
}

// Not connected by hand: setupUi binds it through the name pattern on_object_signal, so renaming
// the slot or the button breaks the link.
void TBeamDlg::on_rb_mm_clicked()
{
    SetDimension(0);
}

void TBeamDlg::on_rb_cm_clicked()
{
    SetDimension(1);
}

void TBeamDlg::slot_EdR(int i)
{
    if ((i == 1 || i == 3) && cellsOn) UpdateAxisAngles();
}

// Stores the typed T and P offsets and shows them in degrees in rows 4 and 5.
void TBeamDlg::UpdateAxisAngles()
{
    if (!cellsOn || !axisCopy || axisCopy->Rows() < 4) return;
    const bool wasOn = cellsOn;
    cellsOn = false;
    (*axisCopy)[1] = Number(rows[1].ray);
    // The offset is in mrad, hence the 1000: 10 gives 572.958 / 1000, shown as 0.573.
    if (rows[4].ray) rows[4].ray->setText(numberZero(RadToDeg((*axisCopy)[1]) / 1000.0, 'f', 3));
    (*axisCopy)[3] = Number(rows[3].ray);
    if (rows[5].ray) rows[5].ray->setText(numberZero(RadToDeg((*axisCopy)[3]) / 1000.0, 'f', 3));
    cellsOn = wasOn;
}

void TBeamDlg::on_Btn1_help_clicked()
{
    OpenWebSitePage(ShapesHelpPage);
}

void TBeamDlg::on_Btn2_help_clicked()
{
    OpenWebSitePage(LengthsHelpPage);
}

void TBeamDlg::on_pushButton_BeamVector2_clicked()
{
    // Edits BeamSigmaVector rather than the phase-space copy; no cell of this dialog is refreshed
    // afterwards.
    TBeamOptimumDlg editor(nullptr, BeamSigmaVector);
    editor.exec();
}
