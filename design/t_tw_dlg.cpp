/*
 * Fills a dialog from the shared scan record and writes the user's changes back into it. The
 * constructor fits the stored block indices to the current chain, then shows the stored ranges or,
 * when these are unusable, ranges that CmLocal derives. The two rows of cells have no fixed
 * meaning: the record's mode decides which ranges they stand for, and ShowRanges and CmChange must
 * keep the same mapping. The ready flag keeps the slots quiet while code, not the user, fills the
 * widgets. CmOk makes the last checks and repairs before it accepts.
 */
#include "design/t_tw_dlg.h"

#include "transmission/analysis/target_wedge.h"

#include "core/distributions/paths.h"
#include "core/distributions/text_tokens.h"
#include "core/nuclei/element.h"
#include "core/nuclei/material.h"
#include "core/state/globals.h"
#include "dialogs/matter/matter_dialogs.h"
#include "files/global_state.h"
#include "files/option_file.h"
#include "optics/block.h"
#include "optics/block_apertures.h"
#include "optics/block_wedge.h"

#include "ui_t_tw_dlg.h"

#include <QComboBox>
#include <QDoubleValidator>
#include <QFileDialog>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <memory>
#include <utility>

namespace {

// The combos list blocks of this kind and WedgeAt looks them up by it; with two different values a
// combo position would no longer mean the same wedge as a record index.
constexpr int WedgeKind = 2;
constexpr unsigned DataTWGroup = 25;

TargetWedgeRecord &Record()
{
    return *TargetWedgeSettings;
}

QString Thickness(double v)
{
    return numberZero(v, 'g', 3, 10);
}

// The enabled blocks after the stripper, in beam order, that pass the test.
template <class Test> QStringList BlockNames(Test test)
{
    QStringList names;
    for (BLOCK *b = StripperBlock ? BLOCK::NextEnabled(StripperBlock) : nullptr; b; b = BLOCK::NextEnabled(b))
        if (test(b)) names << QString::fromLatin1(b->name ? b->name : "");
    return names;
}

// Indices count from 0 while the lookup is asked for number index + 1, so index 2 asks for the
// third wedge. The -1 stored for a chain without wedges gives null, so callers test the result.
BLOCK_Wedge *WedgeAt(int index)
{
    if (index < 0) return nullptr;
    return dynamic_cast<BLOCK_Wedge *>(BLOCK::FindEnabledOfKind(WedgeKind, index + 1));
}

// "Wedge", "Homogns", "Curved" or "Custom", and for the wedge shape its
// angle mode.
QString WedgeProperties(int index)
{
    const BLOCK_Wedge *w = WedgeAt(index);
    if (!w) return " ";
    static const char *const shapes[4] = {"Wedge", "Homogns", "Curved", "Custom"};
    static const char *const modes[3] = {"Achr", "Mono", "User"};
    // Both values are range-checked before they index the name tables. A shape outside the table
    // shows a blank; a purpose outside it adds no suffix, while purpose 1 adds "-Mono".
    const int shape = w->ProfileMode;
    QString text = shape >= 0 && shape < 4 ? shapes[shape] : " ";
    if (shape == BLOCK_Wedge::WedgeMode && w->ProfilePurpose >= 0 && w->ProfilePurpose < 3)
        text += QString("-") + modes[w->ProfilePurpose];
    return text;
}

// Orders one range: zero width gets 1, a reversed one is swapped; fewer
// than 1 point become 1 point at the minimum, more than the scan's limit the
// limit.
void MendRange(double &lower, double &upper, int32_t &points)
{
    // The order of steps matters: equal bounds are widened, reversed ones swapped, and the point
    // count comes last because a single point takes back the widening. With several points, 4 to 4
    // becomes 4 to 5 and 8 to 3 becomes 3 to 8; with 0 points, 4 to 4 ends as 4 to 4 and 1 point.
    if (upper == lower) upper = lower + 1;
    if (lower > upper) std::swap(lower, upper);
    points = std::min(points, int32_t(TargetWedgeMaxPoints));
    if (points <= 1) {
        points = 1;
        upper = lower;
    }
}

} // namespace

T_TW_Dlg::T_TW_Dlg(QWidget *parent, bool keepLocked_) : QDialog(parent), form(new Ui::T_TW_Dlg), keepLocked(keepLocked_)
{
    form->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowIcon(QIcon(":/soft_label/wavo_new_small.png"));

    // The cells are found by object names built from these suffixes, so renaming a widget in the
    // form breaks the link without a compile error.
    const char *suffixes[3] = {"MIN", "MAX", "N"};
    for (int i = 0; i < 3; ++i) {
        first[i] = findChild<QLineEdit *>(QString("edit_TW_E_") + suffixes[i]);
        second[i] = findChild<QLineEdit *>(QString("edit_TW_SIG_") + suffixes[i]);
        for (QLineEdit *edit : {first[i], second[i]}) {
            if (!edit) continue;
            if (i < 2) {
                auto *validator = new QDoubleValidator(0, 1000, 4, edit);
                validator->setLocale(QLocale::c());
                edit->setValidator(validator);
            }
            connect(edit, &QLineEdit::textChanged, this, &T_TW_Dlg::CmChange);
        }
        weights[i] = findChild<QLineEdit *>(QString("edit_TW_COEF%1").arg(i + 1));
        if (weights[i]) {
            auto *validator = new QDoubleValidator(0, 1000, 4, weights[i]);
            validator->setLocale(QLocale::c());
            weights[i]->setValidator(validator);
        }
    }
    connect(form->pbOk, &QPushButton::clicked, this, &T_TW_Dlg::CmOk);
    connect(form->pbCancel, &QPushButton::clicked, this, &T_TW_Dlg::CmCancel);
    connect(form->pB_TW_MAKE_LOCAL, &QPushButton::clicked, this, &T_TW_Dlg::CmLocal);
    connect(form->pB_TW_FILE_MIN_CHOOSE, &QPushButton::clicked, this, &T_TW_Dlg::CmBrowse);
    connect(form->cmb_TW_WEDGE_COMBO, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &T_TW_Dlg::CmCombo);
    connect(form->cmb_TW_WEDGE2_COMBO, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &T_TW_Dlg::CmCombo);
    connect(form->rB_TW, &QRadioButton::clicked, this, &T_TW_Dlg::CmRB);
    connect(form->rB_WW, &QRadioButton::clicked, this, &T_TW_Dlg::CmRB);
    // The scaling choice reaches the record whenever it is made (and at OK):
    // read only on a mode click, a choice made after the last one would be
    // lost without a word.
    connect(form->rB_TW_RB_CALC, &QRadioButton::clicked, this, &T_TW_Dlg::ReadScalingChoice);
    connect(form->rB_TW_RB_SCALE, &QRadioButton::clicked, this, &T_TW_Dlg::ReadScalingChoice);

    TargetWedgeRecord &r = Record();
    // The connections already exist, so filling the combos and cells below would run CmCombo and
    // CmChange on half-built contents and overwrite the record; ready holds both back.
    ready = false;
    savedMode = r.mode;
    savedFirstWedge = r.firstWedge;

    QString reaction;
    if (Projectile) reaction += QString::asprintf("%s (%.1f MeV/u) + ", Projectile->GetName(10), Projectile->energy);
    if (Compound *material = TargetBlock ? TargetBlock->material : nullptr)
        reaction += (material->Thickness(material->Unit()) > 0 ? material->Label(0, false) : QString(" ")) + " -> ";
    if (CurrentFragment) reaction += QString::fromLatin1(CurrentFragment->GetName(10));
    form->label_TW_REACTION->setText(reaction);

    (r.mode == 1 ? form->rB_WW : form->rB_TW)->setChecked(true);
    (r.WedgeAngle == 1 ? form->rB_TW_RB_SCALE : form->rB_TW_RB_CALC)->setChecked(true);

    const QStringList selecting = BlockNames([](BLOCK *b) { return b->IsSelecting(); });
    form->cmb_TW_KEEP_COMBO->addItem("no keep value");
    form->cmb_TW_KEEP_COMBO->addItems(selecting);
    // Entry 0 means no kept block, so the highest valid value is the count itself, not one less:
    // with 3 selecting blocks a stored 5 becomes 3.
    r.keepBlock = std::min<int32_t>(r.keepBlock, selecting.size());
    if (keepLocked) {
        r.keepBlock = 0;
        form->cmb_TW_KEEP_COMBO->setEnabled(false);
    }
    form->cmb_TW_KEEP_COMBO->setCurrentIndex(r.keepBlock);

    const QStringList wedges = BlockNames([](BLOCK *b) { return b->kind == WedgeKind; });
    form->cmb_TW_WEDGE_COMBO->addItems(wedges);
    form->cmb_TW_WEDGE2_COMBO->addItems(wedges);
    const int last = wedges.size() - 1;
    // A -1 left by a chain without wedges is lifted to 0, the first wedge, and an index past the
    // end falls to the last one. With 2 wedges, stored values -1 and 4 become 0 and 1.
    r.firstWedge = std::max(0, r.firstWedge);
    r.secondWedge = std::max(0, r.secondWedge);
    if (last < 0) {
        r.firstWedge = r.secondWedge = -1;
        form->cmb_TW_WEDGE_COMBO->setEnabled(false);
        form->cmb_TW_WEDGE2_COMBO->setEnabled(false);
    } else {
        r.firstWedge = std::min(r.firstWedge, last);
        r.secondWedge = std::min(r.secondWedge, last);
        form->cmb_TW_WEDGE_COMBO->setCurrentIndex(r.firstWedge);
        form->cmb_TW_WEDGE2_COMBO->setCurrentIndex(r.secondWedge);
    }

    const double w[3] = {r.coef0, r.coef1, r.coef2};
    for (int i = 0; i < 3; ++i)
        if (weights[i]) weights[i]->setText(numberZero(w[i], 'f', 3, 10));
    form->edit_TW_DELTAZ->setText(QString::number(r.dP));
    form->edit_TW_DELTAN->setText(QString::number(r.dN));
    form->label_TW_ERROR_MESSAGE->hide();
    form->cbDefault->setChecked(false);
    form->cB_TW_PRIMARY_BEAM->setChecked(r.PrimaryBeam > 0);

    // This has to come before the calls below, because ShowRanges, CmRB and ShowLogFileName return
    // at once while ready is false.
    ready = true;
    const bool wedgeExists = last >= 0;
    // One unusable bound is enough to have the ranges derived anew together. A wedge minimum of 0
    // is accepted, a target minimum of 0 is not. Without a wedge in the chain its bounds are not
    // tested.
    if (r.Tmin <= 0 || r.Tmax <= 0 ||
        (wedgeExists && (r.Wmin < 0 || r.Wmax <= 0 || r.W2min < 0 || r.W2max <= 0)))
        CmLocal();
    else
        ShowRanges();
    // Setting a button from code does not emit clicked, so the labels and the second combo's
    // visibility need this direct call.
    CmRB();
    ShowLogFileName();
}

T_TW_Dlg::~T_TW_Dlg()
{
    delete form;
}

// Writes the record's ranges into the cells by r.mode: T and W in target mode, W and W2 in
// two-wedge mode. The W range therefore moves from the second row to the first when the mode
// changes, so CmRB stores the mode before it calls this.
void T_TW_Dlg::ShowRanges()
{
    if (!ready) return;
    // Otherwise each setText would run CmChange, which reads both rows, and half-updated cells or
    // values shortened for display would go back into the record.
    ready = false;
    TargetWedgeRecord &r = Record();
    // The cells hold three digits: the counts shown are those the scan uses.
    for (int32_t *n : {&r.T_N, &r.W_N, &r.W2_N}) *n = std::clamp(*n, int32_t(1), int32_t(TargetWedgeMaxPoints));
    // The first row is blanked only in two-wedge mode without wedges, so it must be enabled again
    // when target mode returns. The second row needs no such step: the combo is filled once, in
    // the constructor, so a row blanked for lack of a wedge stays blank.
    for (QLineEdit *edit : first) edit->setEnabled(true);
    const bool noWedge = form->cmb_TW_WEDGE_COMBO->count() == 0;
    auto blank = [](QLineEdit *const *row) {
        for (int i = 0; i < 3; ++i) {
            row[i]->setText(" ");
            row[i]->setEnabled(false);
        }
    };
    if (r.mode == 1) {
        if (noWedge) {
            blank(first);
            blank(second);
        } else {
            first[0]->setText(Thickness(r.Wmin));
            first[1]->setText(Thickness(r.Wmax));
            first[2]->setText(QString::number(r.W_N));
            second[0]->setText(Thickness(r.W2min));
            second[1]->setText(Thickness(r.W2max));
            second[2]->setText(QString::number(r.W2_N));
        }
    } else {
        first[0]->setText(Thickness(r.Tmin));
        first[1]->setText(Thickness(r.Tmax));
        first[2]->setText(QString::number(r.T_N));
        second[2]->setText(QString::number(r.W_N));
        if (noWedge) {
            blank(second);
        } else {
            second[0]->setText(Thickness(r.Wmin));
            second[1]->setText(Thickness(r.Wmax));
        }
    }
    ready = true;
}

void T_TW_Dlg::ShowWedgeProperties()
{
    const TargetWedgeRecord &r = Record();
    form->label_TW_WEDGE_PROP1->setText(WedgeProperties(r.firstWedge));
    form->label_TW_WEDGE_PROP2->setText(WedgeProperties(r.secondWedge));
}

void T_TW_Dlg::ShowLogFileName()
{
    if (!ready) return;
    form->label_TW_NAME_MIN_FILE->setText(FileNameOfPath(TargetWedgeLogFile, 1));
}

void T_TW_Dlg::ReadScalingChoice()
{
    if (!ready) return;
    Record().WedgeAngle = form->rB_TW_RB_SCALE->isChecked() ? 1 : 0;
}

void T_TW_Dlg::CmRB()
{
    if (!ready) return;
    TargetWedgeRecord &r = Record();
    r.mode = form->rB_WW->isChecked() ? 1 : 0;
    ReadScalingChoice();
    const bool two = r.mode == 1;
    form->label_TW_STATIC_COMBO1->setText(two ? "Wedge Block 1" : "Wedge Block");
    form->label_TW_STATIC_COMBO2->setVisible(two);
    form->cmb_TW_WEDGE2_COMBO->setVisible(two);
    form->label_TW_WEDGE_PROP2->setVisible(two);
    form->label_TW_STAT_THICK_TARGET->setText(two ? "Wedge1" : "Target");
    form->label_TW_STAT_THICK_WEDGE->setText(two ? "Wedge2" : "Wedge");
    ShowWedgeProperties();
    ShowRanges();
}

// Stores the chosen wedges but leaves the ranges alone; thicknesses derived for the previous wedge
// stay until CmLocal runs or new ones are typed. The second combo is read even while target mode
// hides it.
void T_TW_Dlg::CmCombo()
{
    if (!ready) return;
    TargetWedgeRecord &r = Record();
    if (form->cmb_TW_WEDGE_COMBO->count() > 0) r.firstWedge = form->cmb_TW_WEDGE_COMBO->currentIndex();
    if (form->cmb_TW_WEDGE2_COMBO->count() > 0) r.secondWedge = form->cmb_TW_WEDGE2_COMBO->currentIndex();
    ShowWedgeProperties();
}

void T_TW_Dlg::CmChange()
{
    if (!ready) return;
    TargetWedgeRecord &r = Record();
    // Text that is not a number reads as 0, which is normal while a cell is being retyped. The
    // record can hold such a value until MendRange orders the range at OK.
    auto number = [](QLineEdit *e) { return QLocale::c().toDouble(e->text().trimmed()); };
    auto count = [](QLineEdit *e) { return e->text().trimmed().toInt(); };
    const bool two = r.mode == 1;
    // These references repeat the mapping of ShowRanges; if the two differed, a typed thickness
    // would land in another range.
    double &lower1 = two ? r.Wmin : r.Tmin, &upper1 = two ? r.Wmax : r.Tmax;
    int32_t &points1 = two ? r.W_N : r.T_N;
    double &lower2 = two ? r.W2min : r.Wmin, &upper2 = two ? r.W2max : r.Wmax;
    int32_t &points2 = two ? r.W2_N : r.W_N;
    // A cell left blank because there is no wedge keeps its field: read,
    // its blank would set the wedge's range and points to 0 (1 point after
    // OK), and a chain that has a wedge again, or the option file after
    // "Make default", would get those in place of the values kept for it.
    if (first[0]->isEnabled()) {
        lower1 = number(first[0]);
        upper1 = number(first[1]);
        points1 = count(first[2]);
    }
    if (second[0]->isEnabled()) {
        lower2 = number(second[0]);
        upper2 = number(second[1]);
    }
    if (second[2]->isEnabled()) points2 = count(second[2]);
}

// Derives ranges from the fragment's optimal thickness: 5 % to 80 % of it for the target, 1 % to
// 70 % for a wedge. An optimum of 200 gives 10 to 160 for a target and 2 to 140 for a wedge. Point
// counts stay as they are, and without a fragment the target range becomes 0 to 0.
void T_TW_Dlg::CmLocal()
{
    TargetWedgeRecord &r = Record();
    const double T = CurrentFragment ? CurrentFragment->OptimalTargetThickness() : 0;
    r.Tmin = 0.05 * T;
    r.Tmax = 0.8 * T;
    Compound *target = TargetBlock ? TargetBlock->material : nullptr;
    if (form->cmb_TW_WEDGE_COMBO->count() > 0 && target && CurrentFragment) {
        // OptimalTargetThickness takes no material as an argument, so each wedge's material is put
        // in the target's place for the question. This copy must be written back after both
        // wedges; a return in between would leave the target made of wedge material.
        const Compound kept(*target);
        auto wedgeThickness = [&](int index) {
            BLOCK_Wedge *w = WedgeAt(index);
            if (!w || !w->material) return 0.0;
            *target = *w->material;
            return CurrentFragment->OptimalTargetThickness();
        };
        const double W1 = wedgeThickness(form->cmb_TW_WEDGE_COMBO->currentIndex());
        r.Wmin = 0.01 * W1;
        r.Wmax = 0.7 * W1;
        const double W2 = wedgeThickness(form->cmb_TW_WEDGE2_COMBO->currentIndex());
        r.W2min = 0.01 * W2;
        r.W2max = 0.7 * W2;
        *target = kept;
    }
    ShowRanges();
}

void T_TW_Dlg::CmBrowse()
{
    // The path is made absolute in a copy, so closing the file box without a choice keeps the
    // stored name. A chosen name takes effect at once, not at OK.
    QString start = TargetWedgeLogFile;
    MakeAbsolutePath(start, WorkDir);
    const QString chosen = QFileDialog::getSaveFileName(this, "Save", start, "Analysis log-file (*.fit);;All files (*.*)");
    if (!chosen.isEmpty()) TargetWedgeLogFile = chosen;
    ShowLogFileName();
}

void T_TW_Dlg::CmOk()
{
    TargetWedgeRecord &r = Record();
    // Without wedges both indices are -1, so two-wedge mode is refused in that case too.
    if (r.mode == 1 && r.firstWedge == r.secondWedge) {
        QMessageBox::warning(this, "Optimization mode: Wedge & Wedge",
                             "The First Wedge block\nis identical to\nthe Second Wedge block!");
        return;
    }
    // Purposes 0 and 1, shown as Achr and Mono, are optimised for a stated block, which FindBlock
    // looks up. Declining, or leaving the editor without accepting, returns with this dialog still
    // open and nothing below stored.
    if (BLOCK_Wedge *w = WedgeAt(r.firstWedge);
        w && w->ProfileMode == BLOCK_Wedge::WedgeMode && (w->ProfilePurpose == 0 || w->ProfilePurpose == 1) &&
        !w->FindBlock()) {
        const auto answer = QMessageBox::question(
            this, "WAVO++ attention",
            "The first wedge block\ndoes not have a stated\n@last block for optimization.\n\nWould you like to "
            "correct it?",
            QMessageBox::Yes | QMessageBox::No);
        if (answer != QMessageBox::Yes) return;
        TWedgeDlg editor(nullptr, w);
        if (editor.exec() != QDialog::Accepted) return;
    }
    r.keepBlock = form->cmb_TW_KEEP_COMBO->currentIndex();
    r.dP = form->edit_TW_DELTAZ->text().trimmed().toInt();
    r.dN = form->edit_TW_DELTAN->text().trimmed().toInt();
    // All three ranges are put in order, including the one the current mode does not show, so a
    // later change of mode finds it usable.
    MendRange(r.Tmin, r.Tmax, r.T_N);
    MendRange(r.Wmin, r.Wmax, r.W_N);
    MendRange(r.W2min, r.W2max, r.W2_N);
    r.PrimaryBeam = form->cB_TW_PRIMARY_BEAM->isChecked() ? 1 : 0;
    ReadScalingChoice();
    double *w[3] = {&r.coef0, &r.coef1, &r.coef2};
    for (int i = 0; i < 3; ++i)
        if (weights[i]) *w[i] = QLocale::c().toDouble(weights[i]->text().trimmed());
    if (form->cbDefault->isChecked()) MarkOptionsChanged(DataTWGroup);
    accept();
}

void T_TW_Dlg::CmCancel()
{
    TargetWedgeRecord &r = Record();
    r.mode = savedMode;
    r.firstWedge = savedFirstWedge;
    reject();
}
