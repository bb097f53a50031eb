/*
 * Edits one Compound in place through a form and keeps the two in step. A changed cell runs a
 * handler that parses the text with ReadCell, sets the value in the material and rewrites the
 * cells that depend on it. The ready flag is lowered around rewrites that must not come back as
 * edits; it starts false, so typing has no effect until ShowMaterial has filled the form. Text
 * that does not parse leaves the material as it was, which is why CmOk checks the cells again
 * before accepting. CmCancel copies the backup over the material and undoes a re-tuning of the
 * blocks downstream.
 */
#include "dialogs/matter/thick_dlg.h"
#include "core/value_checks.h"

#include "core/distributions/text_tokens.h"
#include "core/nuclei/element.h"
#include "core/nuclei/material.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "dialogs/blocks/block_dialogs.h"
#include "dialogs/matter/material_tools.h"
#include "optics/block_matter.h"
#include "optics/block_optic.h"
#include "transmission/tuning.h"
#include "views/main_window_link.h"
#include "widgets/dialog_keys.h"
#include "widgets/platform.h"

#include "ui_thick_dlg.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QDebug>
#include <QDoubleValidator>
#include <QIntValidator>
#include <QKeyEvent>
#include <QMessageBox>
#include <QRegExpValidator>

#include <cmath>
#include <cstdio>

namespace {

// The gas density dialog's temperature (K) and pressure (Torr), kept while
// the program runs.
double GasTemperature = 293.15;
double GasPressure = 760;

// Every edit reads numbers with a decimal point, whatever the locale.
QDoubleValidator *DoubleValidator(double lo, double hi, int decimals, QObject *parent)
{
    auto *v = new QDoubleValidator(lo, hi, decimals, parent);
    v->setLocale(QLocale::c());
    return v;
}

// A density to five significant digits: also a gas's thousandths of g/cm3
// keep five digits (fixed decimals would keep three).
QString FiveDigits(double x)
{
    return QString::number(x, 'g', 5);
}

// "%.8g" with the trailing zeros dropped.
QString Eight(double x)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.8g", x);
    TrimNumberText(text, ' ');
    return QString(text).trimmed();
}

} // namespace

// ---------------------------------------------------------------------------
// Construction
// ---------------------------------------------------------------------------

ThickDlg::ThickDlg(QWidget *titleWin, Compound *edited, const char *title, int roleIn, int modeIn)
    : QDialog(nullptr), material(edited), backup(new Compound(*edited)), titleWindow(titleWin), role(roleIn),
      mode(modeIn), form(new Ui::ThickDlg)
{
    InitAppResources();
    form->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    container = form->widget_base;
    setWindowIcon(QIcon(":/soft_label/wavo_new_small.png"));
    if (!titleWindow && title) setWindowTitle(QString::fromLocal8Bit(title));
    GiveReturnToDialog(this);

    // The widgets are found by object name, counted from 1: row 0 is "rb_Z1", "lineEdit_Z1" and so
    // on. A name that is not in the form leaves a null pointer, hence the null tests before these
    // arrays are used.
    for (int r = 0; r < 5; ++r) {
        const QString n = QString::number(r + 1);
        rb_Z[r] = findChild<QRadioButton *>("rb_Z" + n);
        checkBox_Z[r] = findChild<QCheckBox *>("checkBox_Z" + n);
        lineEdit_Z[r] = findChild<QLineEdit *>("lineEdit_Z" + n);
        pushButton_Z[r] = findChild<QPushButton *>("pushButton_Z" + n);
        lineEdit_Element[r] = findChild<QLineEdit *>("lineEdit_Element" + n);
        lineEdit_Mass[r] = findChild<QLineEdit *>("lineEdit_Mass" + n);
        lineEdit_Stoich[r] = findChild<QLineEdit *>("lineEdit_Stoich" + n);
        if (rb_Z[r])
            connect(rb_Z[r], &QRadioButton::clicked, this, [this] { cmRbZ(); });
        else
            qDebug() << "radioButton not found " << r + 1;
        if (checkBox_Z[r])
            connect(checkBox_Z[r], &QCheckBox::clicked, this, [this, r] { cmCheck(r); });
        else
            qDebug() << "checkBox not found " << r + 1;
        if (lineEdit_Z[r]) {
            // A validator still lets unfinished text through, such as an empty cell, and
            // textChanged fires for it. The handlers therefore test the range again with ReadCell.
            lineEdit_Z[r]->setValidator(new QIntValidator(1, 103, lineEdit_Z[r]));
            connect(lineEdit_Z[r], &QLineEdit::textChanged, this, [this, r] { ValidZ(r); });
        } else {
            qDebug() << "edit Z not found " << r + 1;
        }
        if (lineEdit_Element[r]) {
            lineEdit_Element[r]->setValidator(new QRegExpValidator(QRegExp("[A-Za-z]+"), lineEdit_Element[r]));
            connect(lineEdit_Element[r], &QLineEdit::textChanged, this, [this, r] { ValidElement(r); });
        } else {
            qDebug() << "edit Element not found " << r + 1;
        }
        if (pushButton_Z[r])
            connect(pushButton_Z[r], &QPushButton::clicked, this, [this, r] { cmTable(r); });
        else
            qDebug() << "PT button not found " << r + 1;
        if (lineEdit_Mass[r]) {
            lineEdit_Mass[r]->setValidator(DoubleValidator(0, 300, 5, lineEdit_Mass[r]));
            connect(lineEdit_Mass[r], &QLineEdit::textChanged, this, [this, r] { ValidMass(r); });
        } else {
            qDebug() << "edit Mass not found " << r + 1;
        }
        if (lineEdit_Stoich[r]) {
            lineEdit_Stoich[r]->setValidator(new QIntValidator(1, 100, lineEdit_Stoich[r]));
            connect(lineEdit_Stoich[r], &QLineEdit::textChanged, this, [this, r] { cmStoich(r); });
        } else {
            qDebug() << "edit Stoich not found " << r + 1;
        }
    }

    // The group makes the four unit buttons exclusive whatever parent widgets they have in the
    // form.
    unitButtons = new QButtonGroup(this);
    unitButtons->setExclusive(true);
    for (int e = 0; e < 4; ++e) {
        const QString n = QString::number(e + 1);
        rB_dim[e] = findChild<QRadioButton *>("rB_dim" + n);
        lE_dim[e] = findChild<QLineEdit *>("lE_dim" + n);
        label_stat_dim[e] = findChild<QLabel *>("label_stat_dim" + n);
        if (rB_dim[e]) {
            unitButtons->addButton(rB_dim[e], e);
            connect(rB_dim[e], &QRadioButton::clicked, this, [this, e] { rb_thick_clicked(e); });
        } else {
            qDebug() << "rB dim not found " << e + 1;
        }
        if (lE_dim[e]) {
            lE_dim[e]->setValidator(DoubleValidator(0, 100000, 1000, lE_dim[e]));
            connect(lE_dim[e], &QLineEdit::textChanged, this, [this, e] { ValidThick(e); });
        }
    }

    connect(form->pbOk, &QPushButton::clicked, this, [this] { CmOk(); });
    connect(form->pbCancel, &QPushButton::clicked, this, [this] { CmCancel(); });
    connect(form->rB_SOLID, &QRadioButton::clicked, this, &ThickDlg::rB_SOLID_GAS);
    connect(form->rB_GAS, &QRadioButton::clicked, this, &ThickDlg::rB_SOLID_GAS);
    connect(form->rB_mg_um, &QRadioButton::clicked, this, &ThickDlg::rb_dimension2);
    connect(form->rB_g_mm, &QRadioButton::clicked, this, &ThickDlg::rb_dimension2);
    connect(form->pB_CALC_DENSITY, &QPushButton::clicked, this, &ThickDlg::pB_CALC_DENSITY_clicked);
    connect(form->pB_ANGLE_CALCULATE, &QPushButton::clicked, this, &ThickDlg::pB_ANGLE_CALCULATE_clicked);
    connect(form->pB_Block_General_Settings, &QPushButton::clicked, this,
            &ThickDlg::pB_Block_General_Settings_clicked);
    connect(form->pB_calibration, &QPushButton::clicked, this, &ThickDlg::pB_calibration_clicked);
    connect(form->pB_absorbedDose, &QPushButton::clicked, this, &ThickDlg::pB_absorbedDose_clicked);
    connect(form->pB_materialCalculateDown, &QPushButton::clicked, this,
            &ThickDlg::pB_materialCalculateDown_clicked);
    connect(form->pB_CompoundDictionary, &QPushButton::clicked, this, &ThickDlg::pB_CompoundDictionary_clicked);
    connect(form->lineEdit_DENSITY, &QLineEdit::textChanged, this, &ThickDlg::on_lineEdit_DENSITY_textChanged);
    connect(form->lineEdit_ANGLE, &QLineEdit::textChanged, this, &ThickDlg::on_lineEdit_ANGLE_textChanged);
    ConnectToMainWindow(this, SIGNAL(sendRefreshBlock()), SLOT(CmRefresh()), Qt::QueuedConnection);

    form->lineEdit_ANGLE->setValidator(DoubleValidator(0, 300, 100, form->lineEdit_ANGLE));
    form->lineEdit_DENSITY->setValidator(DoubleValidator(0, 30, 1000, form->lineEdit_DENSITY));
    form->checkBox_Z1->setEnabled(false);

    // What the role shows.
    form->groupBox_ANGLE->setVisible(role != WedgeBlock);
    form->groupBox_EF->setEnabled(role != WedgeBlock);
    form->pB_Block_General_Settings->setVisible(role == MaterialBlock || role == WedgeBlock);
    form->pB_materialCalculateDown->setVisible((role == MaterialOnly || role == MaterialBlock || role == WedgeBlock) &&
                                              mode == 0);
    form->pB_calibration->setVisible(role != MaterialOnly);
    if (role == FaradayCup)
        form->pB_calibration->setText("  Resolution");
    else if (role == WedgeBlock || role == Target || role == Stripper)
        form->pB_calibration->setText("  Thickness defect");
    const bool range = role == WedgeBlock || role == Target || role == Stripper;
    form->label_nameRange->setVisible(range);
    form->label_Range->setVisible(range);
    if (role == WedgeBlock) form->label_nameRange->setText("d/Range (frag)");
    const bool loss = role == Target || role == Stripper;
    form->pB_absorbedDose->setVisible(loss);
    form->label_nameLoss->setVisible(loss);
    form->label_Eloss->setVisible(loss);
    form->cB_MAT_PRODUCTION_TARGET->setVisible(role != MaterialOnly);
    // For the target and the stripper the box is a fixed display: CmOk stores it only for a
    // material or wedge block.
    if (loss) {
        form->cB_MAT_PRODUCTION_TARGET->setEnabled(false);
        form->cB_MAT_PRODUCTION_TARGET->setChecked(true);
    }
}

ThickDlg::~ThickDlg()
{
    // The material belongs to the caller and is not deleted here; the form description and the
    // backup copy are this dialog's own.
    delete form;
    delete backup;
}

void ThickDlg::KeepFormOver(QWidget *holder)
{
    placeholder = holder;
    // stackUnder works between siblings, so the placeholder must have the same parent as the
    // container. Below it, the placeholder cannot cover the form.
    placeholder->stackUnder(container);
    FollowPlaceholder();
}

void ThickDlg::FollowPlaceholder()
{
    if (placeholder) container->setGeometry(placeholder->geometry());
}

int ThickDlg::CurrentEdit() const
{
    // Unit() packs two choices: the low two bits are the thickness edit, bit 4 the set of
    // dimensions picked by rB_g_mm. Unit 6 is edit 2 in the second set.
    return material->Unit() & 3;
}

// ---------------------------------------------------------------------------
// Filling the form
// ---------------------------------------------------------------------------

void ThickDlg::ShowMaterial()
{
    auto *matterBlock = dynamic_cast<BLOCK_Compound *>(block);
    auto *reactionBlock = dynamic_cast<BLOCK_Compound_CS *>(block);
    // This one flag decides both whether cB_UseQ is shown and whether CmOk writes ChargeStage, so
    // a hidden box does not change the block.
    useQShown = OptionsRecord && OptionsRecord->ChargeStateMode == 1 && mode == 0 && role != MaterialOnly;
    if ((role == MaterialBlock || role == WedgeBlock) && reactionBlock)
        form->cB_MAT_PRODUCTION_TARGET->setChecked(reactionBlock->ReactionMaterial != 0);

    // From here to the end of the filling, textChanged handlers return at once; otherwise the
    // rounded texts would be read back into the material.
    ready = false;
    form->lineEdit_ANGLE->setText(numberZero(material->angle, 'f', 3));
    char text[64];
    std::snprintf(text, sizeof text, "%.5g", material->density);
    TrimNumberText(text, ' ');
    form->lineEdit_DENSITY->setText(QString(text).trimmed());

    for (int r = 0; r < 5; ++r) {
        const CIngradient &in = material->ingredients[r];
        if (rb_Z[r]) rb_Z[r]->hide();
        ShowRowElement(r);
        if (lineEdit_Stoich[r]) lineEdit_Stoich[r]->setText(QString::number(in.atoms));
        if (checkBox_Z[r]) {
            checkBox_Z[r]->setChecked(in.used);
            // Row 0 is left out because its box stays disabled from the constructor: a material
            // keeps its first element.
            if (r > 0) checkBox_Z[r]->setEnabled(material->multiAllowed);
        }
        // setChecked does not emit clicked, so the row is brought in line by hand. With ready off,
        // cmCheck sets what is visible but does not replace the material's density by the default
        // one.
        cmCheck(r);
    }

    form->label_FusCmpnd1->hide();
    form->rb_Z1->setChecked(true);
    form->pB_CompoundDictionary->setEnabled(material->multiAllowed);
    (material->IsGas() ? form->rB_GAS : form->rB_SOLID)->setChecked(true);
    ((material->Unit() & 4) ? form->rB_g_mm : form->rB_mg_um)->setChecked(true);

    // The angle calculator answers in modes 0 and 4 only.
    form->pB_ANGLE_CALCULATE->setEnabled(mode == 0 || mode == 4);
    if (mode == 1 || mode == 2) {
        form->lineEdit_ANGLE->setEnabled(false);
        for (int e = 0; e < 4; ++e) {
            if (rB_dim[e]) rB_dim[e]->setEnabled(false);
            if (lE_dim[e]) lE_dim[e]->setEnabled(false);
        }
    }
    ShowThickness(-1);
    ShowStoichColumn();
    if (rB_dim[CurrentEdit()]) rB_dim[CurrentEdit()]->setChecked(true);

    if (mode == 2) {
        form->rB_mg_um->setEnabled(false);
        form->rB_g_mm->setEnabled(false);
        form->rB_SOLID->setEnabled(false);
        form->rB_GAS->setEnabled(false);
        form->lineEdit_DENSITY->setReadOnly(true);
    } else if (mode == 3) {
        form->rB_SOLID->setEnabled(false);
        form->rB_GAS->setEnabled(false);
        // Edits 1 and 3 share one unit name (see rb_dimension2), so mode 3 locks them together and
        // leaves 0 and 2 open.
        for (int e : {1, 3}) {
            if (rB_dim[e]) rB_dim[e]->setEnabled(false);
            if (lE_dim[e]) lE_dim[e]->setEnabled(false);
        }
    }

    form->pB_CALC_DENSITY->setVisible(material->IsGas() && mode != 2);
    form->cB_UseQ->setVisible(useQShown);
    if (useQShown && matterBlock) form->cB_UseQ->setChecked(matterBlock->ChargeStage > 0);

    // Raised before the next calls because rb_thick_clicked and rb_dimension2 do nothing while it
    // is off. They make the edits of the other units read-only and write the unit labels; the
    // dimension button already matches the material, so the thicknesses are not written a second
    // time.
    ready = true;
    rb_thick_clicked(CurrentEdit());
    rb_dimension2();
    ElementsChanged();
    if (lE_dim[CurrentEdit()]) lE_dim[CurrentEdit()]->setFocus();
}

void ThickDlg::ShowRowElement(int r)
{
    const CIngradient &in = material->ingredients[r];
    if (lineEdit_Z[r]) lineEdit_Z[r]->setText(QString::asprintf("%i", in.Z));
    if (lineEdit_Element[r]) lineEdit_Element[r]->setText(QString::fromLocal8Bit(in.GetName(7)).trimmed());
    if (lineEdit_Mass[r]) lineEdit_Mass[r]->setText(numberZero(in.mass, 'f', 3));
}

void ThickDlg::ShowThickness(int skip)
{
    // Some callers have already lowered ready and others have not, so the earlier state is put
    // back instead of true.
    const bool wasReady = ready;
    ready = false;
    const int dimension = material->Unit() & 4;
    // The cell being typed in is skipped because a rewrite would disturb the typing: "1." would at
    // once become "1" and the decimals could not be entered.
    for (int i = 0; i < 4; ++i)
        if (i != skip && lE_dim[i]) lE_dim[i]->setText(Eight(material->Thickness(dimension + i)));
    // One millibarn is 1e-27 cm2, so 1e-6 atoms per millibarn are shown as 1.00e+21 per cm2.
    form->label_NA->setText(QString::asprintf("%.2e", std::fabs(material->AtomsPerMillibarn() * 1e27)));
    ready = wasReady;
    ThicknessChanged();
}

void ThickDlg::ShowFormula()
{
    form->label_COMPOUND_NAME->setText(material->Label(0, true));
}

void ThickDlg::ShowStoichColumn()
{
    // A single solid element needs no number of atoms, but a gas of one element may be a molecule
    // such as H2. Only the first row is handled here; cmCheck shows or hides the cells of the
    // other rows.
    const bool shown = material->IngredientCount() > 1 || material->IsGas();
    form->label_Stoich->setVisible(shown);
    if (lineEdit_Stoich[0]) lineEdit_Stoich[0]->setVisible(shown);
    ShowFormula();
}

void ThickDlg::ShowDefaultDensity()
{
    // When ready is on and the text changes, the setText below runs
    // on_lineEdit_DENSITY_textChanged. That stores the rounded density, for example 0.0011641 for
    // 0.00116412, and rewrites the dependent thicknesses. Callers therefore raise ready first.
    material->ComputeDensity();
    form->lineEdit_DENSITY->setText(FiveDigits(material->density));
}

// ---------------------------------------------------------------------------
// Element rows
// ---------------------------------------------------------------------------

bool ThickDlg::ReadCell(const QLineEdit *edit, double lo, double hi, double &value)
{
    if (!edit) return false;
    bool number = false;
    const double v = edit->text().trimmed().toDouble(&number);
    // NaN is neither below lo nor above hi, so it needs the isfinite test. On failure value is
    // left untouched, and callers return without using it.
    if (!number || !std::isfinite(v) || v < lo || v > hi) return false;
    value = v;
    return true;
}

void ThickDlg::cmCheck(int r)
{
    if (!checkBox_Z[r]) return;
    material->SetIngredientUsed(r, checkBox_Z[r]->isChecked(), true);
    const bool used = material->IsIngredientUsed(r);
    // A switch the material refuses (the first row off, a second element of
    // a one-element material) is undone on the form.
    checkBox_Z[r]->setChecked(used);
    if (lineEdit_Z[r]) lineEdit_Z[r]->setReadOnly(!used);
    for (QWidget *w : {static_cast<QWidget *>(lineEdit_Element[r]), static_cast<QWidget *>(lineEdit_Mass[r]),
                       static_cast<QWidget *>(lineEdit_Stoich[r]), static_cast<QWidget *>(pushButton_Z[r])})
        if (w) w->setVisible(used);
    // The default density depends on the elements present, so a switch made by the user replaces a
    // density typed earlier.
    if (ready) {
        ShowStoichColumn();
        ShowDefaultDensity();
    }
    // This hook also runs from the row loop of ShowMaterial with ready off, when later rows still
    // show their old content; an override has to cope with that.
    ElementsChanged();
}

void ThickDlg::ValidZ(int r)
{
    double z = 0;
    // An empty or partly typed Z would turn the row into hydrogen while the
    // user types, and an OK then would keep a material the form does not
    // show: the row keeps its element and OK names the cell (CellError).
    if (!ready || !material->IsIngredientUsed(r) || !ReadCell(lineEdit_Z[r], 1, 103, z)) return;
    // Each acceptable keystroke counts: typing 26 makes the row helium at "2" and iron at "26",
    // with the density recomputed both times.
    material->SetIngredientZ(r, static_cast<int>(z), true);
    ElementOfRowChanged(r, lineEdit_Z[r]);
}

void ThickDlg::ElementOfRowChanged(int r, QLineEdit *typed)
{
    // The cell the user types in is left alone so that its text and cursor stay; a null typed, as
    // from cmTable, rewrites the row's cells. Without lowering ready, writing the symbol would
    // start ValidElement and writing the mass ValidMass.
    ready = false;
    const CIngradient &in = material->ingredients[r];
    if (lineEdit_Z[r] && lineEdit_Z[r] != typed) lineEdit_Z[r]->setText(QString::number(in.Z));
    if (lineEdit_Element[r] && lineEdit_Element[r] != typed)
        lineEdit_Element[r]->setText(QString::fromLocal8Bit(in.GetName(7)).trimmed());
    if (lineEdit_Mass[r]) lineEdit_Mass[r]->setText(numberZero(in.mass, 'f', 2));
    // Has to be on again before ShowDefaultDensity, whose new text is taken over by the density
    // handler.
    ready = true;
    ShowFormula();
    ShowDefaultDensity();
}

void ThickDlg::ValidElement(int r)
{
    if (!ready || !material->IsIngredientUsed(r) || !lineEdit_Element[r]) return;
    const QString typed = lineEdit_Element[r]->text().trimmed();
    if (typed.isEmpty()) return;
    // A one-letter symbol is padded with a blank: "C" becomes 'C', ' '. Letters after the second
    // are not passed on.
    char symbol[3] = {typed[0].toLatin1(), typed.size() > 1 ? typed[1].toLatin1() : ' ', 0};
    // A text that names no element (the reader would take hydrogen) leaves
    // the row as it is.
    Celement probe(1, 0, 1, true);
    // The probe works on its own buffer, so symbol reaches the material as typed whatever
    // SetFromText does to its argument.
    char copy[3] = {symbol[0], symbol[1], 0};
    probe.SetFromText(copy);
    // Just two letters are compared, so "Fex" is taken as Fe here, while CellError compares the
    // whole text and makes OK refuse it. Typing "Fe" passes through F, which is fluorine for one
    // keystroke.
    if (QString::fromLocal8Bit(probe.GetName(7)).trimmed().compare(typed.left(2), Qt::CaseInsensitive) != 0) return;
    material->SetIngredientFromText(r, symbol, true);
    ElementOfRowChanged(r, lineEdit_Element[r]);
}

void ThickDlg::ValidMass(int r)
{
    double m = 0;
    // An empty cell would make mass number 0, and a mass number below Z is
    // no nucleus (negative neutrons, a wrong mass in every energy loss): the
    // row keeps its isotope and OK names the cell (CellError).
    if (!ready || !material->IsIngredientUsed(r) || !ReadCell(lineEdit_Mass[r], 1, 300, m)) return;
    // The whole mass number (the fraction cut), an isotope of the row's
    // element.
    const int A = static_cast<int>(m);
    // For carbon, Z 6, typing 12 first gives 1, which is skipped, and then 12, which is taken.
    if (A < material->ingredients[r].Z) return;
    material->SetIngredientMass(r, A);
    ShowFormula();
    ShowDefaultDensity();
}

void ThickDlg::cmStoich(int r)
{
    double n = 0;
    if (!ready || !material->IsIngredientUsed(r) || !ReadCell(lineEdit_Stoich[r], 1, 100, n)) return;
    material->SetIngredientAtoms(r, static_cast<int>(n), true);
    ShowFormula();
    ShowDefaultDensity();
}

void ThickDlg::cmTable(int r)
{
    // Stays 0 when the table is left without a choice, and the row then keeps its element.
    int z = 0;
    TPTDlg table(this, &z);
    table.exec();
    if (z > 0 && material->IsIngredientUsed(r)) {
        material->SetIngredientZ(r, z, true);
        ElementOfRowChanged(r, nullptr);
    }
    activateWindow();
}

// ---------------------------------------------------------------------------
// Thickness, density, angle and state
// ---------------------------------------------------------------------------

void ThickDlg::ValidThick(int edit)
{
    double t = 0;
    // An empty or partly typed cell would make the layer 0 thick, and an OK
    // then would keep a thickness the form does not show: the material keeps
    // its thickness and OK names the cell (CellError).
    if (!ready || edit != CurrentEdit() || !ReadCell(lE_dim[edit], 0, 100000, t)) return;
    ready = false;
    // Error tracking is off for the whole update, including the ThicknessChanged hook that
    // ShowThickness calls at its end, and is switched on again afterwards.
    material->trackErrors = false;
    material->SetThicknessValue(t);
    ShowThickness(edit);
    ShowFormula();
    material->trackErrors = true;
    ready = true;
}

void ThickDlg::rb_thick_clicked(int edit)
{
    if (!ready || mode == 1 || mode == 2 || !rB_dim[edit] || !rB_dim[edit]->isChecked()) return;
    // The dimension bit is kept and the edit index replaced: unit 5 with edit 2 becomes 4 + 2 = 6.
    material->SetUnit((material->Unit() & 4) + edit);
    ready = false;
    // One edit accepts typing at a time, the one whose index CurrentEdit returns; ValidThick
    // ignores the others.
    for (int e = 0; e < 4; ++e)
        if (lE_dim[e]) lE_dim[e]->setReadOnly(e != edit);
    if (lE_dim[edit]) {
        lE_dim[edit]->setFocus();
        lE_dim[edit]->selectAll();
    }
    ready = true;
}

void ThickDlg::rb_dimension2()
{
    if (!ready) return;
    const int dimension = form->rB_g_mm->isChecked() ? 4 : 0;
    const bool changed = (material->Unit() & 4) != dimension;
    // The reverse of rb_thick_clicked: the edit index is kept and the dimension bit replaced, so
    // unit 2 becomes 6 when rB_g_mm is chosen.
    material->SetUnit((material->Unit() & 3) + dimension);
    for (int e = 0; e < 4; ++e)
        if (label_stat_dim[e]) label_stat_dim[e]->setText(QString::fromUtf8(material->UnitName(1, dimension + (e & 1))));
    // The material keeps its values; the four edits show them in the new
    // units.
    if (changed) ShowThickness(-1);
}

void ThickDlg::on_lineEdit_DENSITY_textChanged(const QString &)
{
    double rho = 0;
    // An empty or partly typed cell would set 1 g/cm3 behind the user's back
    // and OK would keep it: the material keeps its density and OK names the
    // cell (CellError).
    if (!ready || !ReadCell(form->lineEdit_DENSITY, 1e-30, 30, rho)) return;
    material->SetDensity(rho);
    ready = false;
    // The cell of the current unit keeps its text, and the other three follow the new density.
    // Since ready is off, none of them comes back through ValidThick.
    ShowThickness(CurrentEdit());
    ShowFormula();
    ready = true;
}

void ThickDlg::on_lineEdit_ANGLE_textChanged(const QString &)
{
    double angle = 0;
    // A tilt near 90 degrees has no sensible path through the layer: the
    // tilt stays within what a project keeps.
    if (!ready || mode == 1 || mode == 2 || !ReadCell(form->lineEdit_ANGLE, 0, Ranges::TiltAngle.high, angle))
        return;
    material->SetAngle(angle);
    // ShowThickness lowers ready itself, so the cells it writes are not read back as typed
    // thicknesses.
    ShowThickness(material->Unit());
    ShowFormula();
}

void ThickDlg::rB_SOLID_GAS()
{
    if (mode == 2 || !ready) return;
    // Changing between solid and gas ends in ShowDefaultDensity, so a density typed for the old
    // state is replaced by the default of the new one.
    material->SetGas(!form->rB_SOLID->isChecked());
    form->pB_CALC_DENSITY->setVisible(material->IsGas());
    ShowStoichColumn();
    ShowDefaultDensity();
}

// ---------------------------------------------------------------------------
// Tools
// ---------------------------------------------------------------------------

void ThickDlg::pB_CALC_DENSITY_clicked()
{
    double density = 0, density760 = 0;
    TGasDenDlg dialog(this, material, &GasTemperature, &GasPressure, &density, &density760);
    // The result goes through the density cell and not straight into the material, so it takes the
    // same path as typed text: range check, SetDensity and new thicknesses.
    if (dialog.exec() == QDialog::Accepted) form->lineEdit_DENSITY->setText(FiveDigits(density));
}

void ThickDlg::pB_ANGLE_CALCULATE_clicked()
{
    if (mode != 0 && mode != 4) return;
    TThickAngleDlg dialog(this, material);
    // The angle dialog works on the same material, so the whole form is filled again from it.
    if (dialog.exec() == QDialog::Accepted) ShowMaterial();
}

void ThickDlg::pB_CompoundDictionary_clicked()
{
    TCompoundDlg dialog(this, material);
    if (dialog.exec() == QDialog::Accepted) ShowMaterial();
}

void ThickDlg::pB_Block_General_Settings_clicked()
{
    if (!block) return;
    TBlockOptionDlg dialog(this, block);
    if (dialog.exec() == QDialog::Accepted && titleWindow && block->name)
        titleWindow->setWindowTitle(QString::fromLocal8Bit(block->name));
}

void ThickDlg::pB_calibration_clicked()
{
    material->RefreshErrors();
    TCalibrThickDlg dialog(this, dynamic_cast<BLOCK_M *>(calibrationBlock), material);
    dialog.exec();
}

void ThickDlg::pB_absorbedDose_clicked()
{
    TAbsorbedDoseDlg dialog(this, material, beamPowerLoss);
    dialog.exec();
}

void ThickDlg::pB_materialCalculateDown_clicked()
{
    if (!block) return;
    // The rigidities as they were at the opening, for Cancel.
    if (!chainChanged)
        for (BLOCK *b = BLOCK::NextEnabled(block); b; b = BLOCK::NextEnabled(b))
            if (auto *optic = dynamic_cast<BLOCK_Optic *>(b)) savedRigidities.push_back({optic, optic->GetBrho()});
    // Comes after the saving above, which runs before the first re-tuning only; a second press
    // would otherwise save rigidities that this call had already changed.
    SetBrhoDownstreamOf(block);
    ProjectModified = true;
    emit sendRefreshBlock();
    // Tells CmCancel that there are rigidities to put back, and keeps a later press from saving
    // again.
    chainChanged = true;
}

// ---------------------------------------------------------------------------
// OK, Cancel, keys
// ---------------------------------------------------------------------------

QString ThickDlg::CellError() const
{
    // Receives the parsed numbers but is not used further: the handlers have already stored
    // acceptable values, and only success or failure counts here.
    double v = 0;
    for (int r = 0; r < 5; ++r) {
        if (!material->IsIngredientUsed(r)) continue;
        if (!ReadCell(lineEdit_Z[r], 1, 103, v))
            return QString("Z of element %1: a whole number from 1 to 103").arg(r + 1);
        // Comparing with the material's own symbol finds text that ValidElement did not take, such
        // as an empty cell or letters that name no element.
        if (lineEdit_Element[r] &&
            QString::fromLocal8Bit(material->ingredients[r].GetName(7)).trimmed().compare(
                lineEdit_Element[r]->text().trimmed(), Qt::CaseInsensitive) != 0)
            return QString("Element %1: the symbol of an element").arg(r + 1);
        // The lower limit is the Z the material holds, so a carbon row accepts 6 to 300 and
        // refuses 5.
        if (!ReadCell(lineEdit_Mass[r], material->ingredients[r].Z, 300, v))
            return QString("Mass of element %1: a mass number from Z to 300").arg(r + 1);
    }
    if (mode != 2 && !ReadCell(form->lineEdit_DENSITY, 1e-30, 30, v))
        return "Density: a number above 0 and up to 30 g/cm3";
    // Modes 1 and 2 disable the angle and thickness cells, and an error there could not be
    // corrected by the user.
    if (mode != 1 && mode != 2) {
        if (!ReadCell(form->lineEdit_ANGLE, 0, Ranges::TiltAngle.high, v))
            return QString("Angle: a number from 0 to %1 degrees").arg(Ranges::TiltAngle.high);
        // Only the current unit's cell is input; the others are calculated and may exceed the
        // limit without blocking OK.
        if (!ReadCell(lE_dim[CurrentEdit()], 0, 100000, v)) return "Thickness: a number from 0 to 100000";
    }
    return {};
}

void ThickDlg::CmOk()
{
    for (int r = 0; r < 5; ++r) {
        if (!material->IsIngredientUsed(r)) continue;
        double n = 0;
        // The first row's cell is hidden for a single solid element. Its text is then not checked,
        // but the number of atoms in the material must still be above 0.
        const bool cellShown = lineEdit_Stoich[r] && !lineEdit_Stoich[r]->isHidden();
        if (material->ingredients[r].atoms <= 0 || (cellShown && !ReadCell(lineEdit_Stoich[r], 1, 100, n))) {
            QMessageBox::critical(this, "Error in Compound!", QString("Check Stoich. value in compound: %1").arg(r + 1));
            return;
        }
    }
    // The cells that are no number in their range were not taken while the
    // user typed, so the material holds other values than the form shows;
    // accepting would silently keep those. OK names the first such cell and
    // the dialog stays open.
    const QString error = CellError();
    if (!error.isEmpty()) {
        QMessageBox::warning(this, "Check cells!", "Not taken: " + error);
        return;
    }
    // The block's flags are written only after the checks have passed. The check boxes do not
    // touch the block before that, so Cancel has no flags to restore.
    if (useQShown)
        if (auto *matterBlock = dynamic_cast<BLOCK_Compound *>(block))
            matterBlock->ChargeStage = form->cB_UseQ->isChecked() ? 1 : 0;
    if (role == MaterialBlock || role == WedgeBlock)
        if (auto *reactionBlock = dynamic_cast<BLOCK_Compound_CS *>(block))
            reactionBlock->ReactionMaterial = form->cB_MAT_PRODUCTION_TARGET->isChecked() ? 1 : 0;
    accept();
    // The connection to the main window is queued: CmRefresh runs once control is back in the
    // event loop, after RefreshErrors and ProjectModified below.
    emit sendRefreshBlock();
    material->RefreshErrors();
    ProjectModified = true;
}

// The backup is copied into the caller's own object, so pointers to it stay valid. This comes
// first, so that the optics below are recalculated with the old material in place.
void ThickDlg::CmCancel()
{
    *material = *backup;
    if (chainChanged) {
        // The spectrometer after the block goes back to its rigidities of
        // the opening, as the material does: left as they were re-tuned, they
        // would fit a material that Cancel has just thrown away, and every
        // rate after it would be calculated with a wrong tuning.
        for (const auto &saved : savedRigidities) saved.first->SetBrho(saved.second);
        // Runs once after the loop, when the saved rigidities are back in their blocks, and not
        // after each single one.
        RecalcBlockOptics();
        emit sendRefreshBlock();
    }
    reject();
}

void ThickDlg::keyPressEvent(QKeyEvent *event)
{
    if (RouteDialogKey(event, [this] { CmOk(); }, [this] { CmCancel(); })) return;
    // Both Enter keys go through CmOk and its checks; QDialog's own handling would press the
    // default button instead.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        CmOk();
        return;
    }
    QDialog::keyPressEvent(event);
}

void ThickDlg::closeEvent(QCloseEvent *event)
{
    // The window is not closed by the event itself but by reject() inside CmCancel, so the close
    // button restores the material in the same way as Cancel.
    event->ignore();
    CmCancel();
}
