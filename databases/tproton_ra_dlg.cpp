/*
 * Shows one-proton and two-proton emission from the working nucleus: the separation energies,
 * whether each emission is bound, unbound or goes through the barrier, and in the last case the
 * widths and half-lives for L = 0 to 3. NucleusChanged does the central work: it runs the
 * half-life calculation, copies the shared energies, forms two verdicts and has ShowWidths fill
 * the columns. The radius cell, lists and radio buttons write to the shared settings at once and
 * then call NucleusChanged again. CmCancel therefore restores a copy taken at construction, and
 * closing the window takes the same way. A small second dialog describes the two barrier codes.
 */
#include "databases/tproton_ra_dlg.h"
#include "files/setting_ranges.h"

#include "core/distributions/run_control.h"
#include "core/distributions/text_tokens.h"
#include "core/nucleardata/barrier_penetration.h"
#include "core/nucleardata/decay_modes.h"
#include "core/nucleardata/half_life_models.h"
#include "core/nucleardata/mass_tables.h"
#include "core/nuclei/element.h"
#include "core/state/options_record.h"
#include "databases/radioactivity_common.h"
#include "files/ini_settings.h"
#include "widgets/image_viewer.h"
#include "widgets/number_edits.h"

#include "ui_tproton_ra_dlg.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFont>
#include <QGridLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>

namespace {
// Marks an energy that is not there and is shown as a blank. It is compared for exact equality, so
// it must be passed on without any arithmetic.
constexpr double Missing = -777;

const QIcon &WindowIcon()
{
    // Built at the first call rather than at program start, because an icon needs the running GUI
    // application.
    static const QIcon icon(":/soft_label/wavo_new_small.png");
    return icon;
}

TProtonRADlg::Settings ProtonSettings()
{
    const OptionsRecordType &o = RadioactivitySettings();
    // The braces fill the fields by position, so this order must match the one in Settings. A
    // field added here also has to be added to SetProtonSettings, or Cancel would not restore it.
    return {o.ProtonDecayRadius, o.L_1p, o.L_2p, o.ProtonDecayUse, o.ProtonDecayCode};
}

void SetProtonSettings(const TProtonRADlg::Settings &s)
{
    OptionsRecordType &o = RadioactivitySettings();
    o.ProtonDecayRadius = s.radius;
    o.L_1p = s.L1;
    o.L_2p = s.L2;
    o.ProtonDecayUse = s.use;
    o.ProtonDecayCode = s.code;
}

// An emission is bound when S and S + B are both not negative, unbound above
// the barrier when both are negative, and otherwise goes through it.
enum class Verdict { Bound, Unbound, Through };

Verdict VerdictOf(double S, double SB)
{
    // Zero counts as not negative. With S = 1.2 and S + B = 8 the emission is bound; with -1.5 and
    // 6 it goes through the barrier; with -9 and -2 it is unbound.
    if (S >= 0 && SB >= 0) return Verdict::Bound;
    if (S < 0 && SB < 0) return Verdict::Unbound;
    return Verdict::Through;
}

const char *const CodesText =
    "I.  The program \"tunnel.f\" calculates the single-particle widths of charged-particle\n"
    "decay. The probability of penetrating the Coulomb and centrifugal barrier comes from\n"
    "the regular and irregular Coulomb wave functions; multiplied with the Wigner\n"
    "single-particle estimate it gives the total width and the lifetime.\n"
    "    Coulomb wave functions: the program COULFG, Coulomb and Bessel functions and\n"
    "their derivatives for real arguments by Steed's method:\n"
    "        A. R. Barnett, Comput. Phys. Commun. 27 (1982) 147.\n"
    "    Method: diproton decay of nuclei on the proton drip line:\n"
    "        B. A. Brown, Phys. Rev. C 43 (1991) R1513;\n"
    "        B. A. Brown, Phys. Rev. C 44 (1991) 924.\n"
    "\n"
    "II.  The program \"proton.f\" (2003) takes the penetrability of each partial wave\n"
    "from an approximate evaluation of the same Coulomb functions, with its own\n"
    "constants: close to the first code at a fraction of its cost.";
} // namespace

// ---- the codes window ----

TProtonRadAboutDlg::TProtonRadAboutDlg(QWidget *parent) : QDialog(parent)
{
    if (objectName().isEmpty()) setObjectName("TProtonRadAboutDlg");
    QFont dialogFont = font();
    dialogFont.setPointSize(8);
    setFont(dialogFont);
    auto *grid = new QGridLayout(this);
    grid->setObjectName("gridLayout");
    auto *text = new QLabel(QString::fromLatin1(CodesText), this);
    text->setObjectName("label");
    QFont textFont = text->font();
    textFont.setPointSize(9);
    text->setFont(textFont);
    text->setFrameShape(QFrame::Panel);
    text->setFrameShadow(QFrame::Sunken);
    text->setLineWidth(2);
    text->setMargin(10);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    grid->addWidget(text, 0, 0, 1, 2);
    auto *ok = new QPushButton(QIcon(":/sign_ok.png"), "  OK", this);
    ok->setObjectName("pbOk");
    ok->setFont(QFont("Arial", 9));
    ok->setMinimumWidth(75);
    ok->setMaximumWidth(85);
    grid->addWidget(ok, 1, 1, Qt::AlignRight);
    setWindowTitle("About Codes");
    setWindowIcon(WindowIcon());
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // Links the button to on_pbOk_clicked purely by name, so it has to run after the button has
    // been created and named, and renaming either one breaks the link without a compile error.
    QMetaObject::connectSlotsByName(this);
}

void TProtonRadAboutDlg::on_pbOk_clicked()
{
    accept();
}

// ---- the calculator ----

TProtonRADlg::TProtonRADlg(QWidget *parent, int mode)
    : d_CN0_base_Dlg(parent, RadioactivityStartNucleus(), RadioactivityModeCell(mode),
                     "Proton Radioactivity"),
      form(new Ui::TProtonRADlg)
{
    result = &resultField;
    // Read before the widgets are filled and connected, so it holds the values from opening; the
    // widgets below start from it and CmCancel returns to it.
    saved = ProtonSettings();
    setObjectName("TProtonRADlg"); // the base form named the window after itself
    form->setupUi(this);
    setWindowTitle("Proton Radioactivity");
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowIcon(WindowIcon());
    // For higher modes, such as the 10 passed by the extended isotopes window, the caller deletes
    // the dialog after exec, so it must not free itself as well.
    if (mode <= 9) FreeWhenFinished(this);
    PlaceBaseFrameOver(form->widget_cn);

    for (int i = 0; i < 4; ++i) {
        // The index i has two meanings in this loop. For separation it runs over 1p, 2p, 1p with
        // barrier and 2p with barrier; for widths and halfLives it is L, and e is the emission, so
        // label_PRA_W12 is the 1p width for L = 2.
        separation[i] = findChild<QLabel *>(QString("label_PRA_S%1").arg(i));
        for (int e = 0; e < 2; ++e) {
            widths[e][i] = findChild<QLabel *>(QString("label_PRA_W%1%2").arg(e + 1).arg(i));
            halfLives[e][i] = findChild<QLabel *>(QString("label_PRA_T%1%2").arg(e + 1).arg(i));
        }
    }
    SetNumberValidator(form->edit_PRA_RADIUS, 0, Ranges::ProtonEmissionRadius.high, 4);
    for (int e = 0; e < 2; ++e) {
        // Both labels of an emission share one place, and NucleusChanged shows at most one of
        // them. They belong to no layout, so PlaceVerdictLabels has to position them.
        boundLabels[e] = new QLabel("bound", this);
        boundLabels[e]->setStyleSheet("background-color: rgb(210, 255, 229)");
        unboundLabels[e] = new QLabel("unbound", this);
        unboundLabels[e]->setStyleSheet("background-color: rgb(248, 218, 214)");
        for (QLabel *l : {boundLabels[e], unboundLabels[e]}) {
            l->setAlignment(Qt::AlignCenter);
            l->hide();
        }
    }

    connect(form->pbOk, &QPushButton::clicked, this, &TProtonRADlg::CmOk);
    connect(form->pbCancel, &QPushButton::clicked, this, &TProtonRADlg::CmCancel);
    connect(form->pB_PRA_Show_Scheme, &QPushButton::clicked, this, &TProtonRADlg::CmShowScheme);
    connect(form->edit_PRA_RADIUS, &QLineEdit::textChanged, this, &TProtonRADlg::CmValidateRadius);
    connect(form->pbHelp, &QPushButton::clicked, this, &TProtonRADlg::CmHelp);
    connect(form->pbAbout, &QPushButton::clicked, this, &TProtonRADlg::CmAbout);
    for (QComboBox *box : {form->cmb_PRA1, form->cmb_PRA2})
        connect(box, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &TProtonRADlg::CmSelChange);
    connect(form->cmb_PRA_USE, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &TProtonRADlg::CmSelChangeUse);
    // The clicked signal is not emitted by setChecked, so setting the buttons from code does not
    // run CmRB.
    for (QRadioButton *radio : {form->rB_PRA_TUNNEL, form->rB_PRA_Proton})
        connect(radio, &QRadioButton::clicked, this, &TProtonRADlg::CmRB);
    form->cbDefault->setChecked(false);

    form->label_SCN_ISO_Mass_Formula->setText(MassSourceText());
    form->edit_PRA_RADIUS->setText(numberZero(saved.radius, 'f', 3));
    for (QComboBox *box : {form->cmb_PRA1, form->cmb_PRA2}) {
        // Adding to an empty list moves its index from -1 to 0 and emits currentIndexChanged.
        // Without the ready check, CmSelChange would then store 0 for the first list and -1 for
        // the second, which is still empty.
        box->addItem("Calculation (spherical case)");
        // The settings hold the list index and not L itself: 0 means calculated, and L = 2 is
        // stored as 3.
        for (int l = 0; l <= 6; ++l) box->addItem(QString("L = %1").arg(l));
    }
    form->cmb_PRA1->setCurrentIndex(saved.L1);
    form->cmb_PRA2->setCurrentIndex(saved.L2);
    form->cmb_PRA_USE->addItems({"both 1p and 2p cases", "only 1p case", "only 2p case"});
    form->cmb_PRA_USE->setCurrentIndex(saved.use);
    form->rB_PRA_TUNNEL->setChecked(saved.code == 0);
    form->rB_PRA_Proton->setChecked(saved.code == 1);

    // NucleusChanged returns early until this is set, so it has to precede the first check of the
    // nucleus.
    ready = true;
    ValidNucleus(false);
}

TProtonRADlg::~TProtonRADlg()
{
    delete form;
}

void TProtonRADlg::NucleusChanged()
{
    if (!ready) return;
    const Celement &n = WorkingNucleus();
    char text[DecayModeTextSize] = {};
    const double T = n.ProtonHalfLife(text);
    // Copied right after ProtonHalfLife because the table is shared and a later calculation may
    // overwrite it. Indices 0 and 1 are the 1p and 2p energies, 2 and 3 the same with the barrier
    // added.
    const double S[4] = {SharedQValues[0], SharedQValues[1], SharedQValues[2], SharedQValues[3]};
    form->label_CN_ISO_Result_Database->setText(QString::fromLatin1(text));
    for (int i = 0; i < 4; ++i)
        separation[i]->setText(S[i] == Missing ? QString(" ") : numberZero(S[i], 'f', 3));

    // The last proton's orbital, as the automatic orbital momentum takes it:
    // from the ground state's spin and parity where the data base has them.
    const ProtonOrbital orbital = LastProtonOrbital(n.Z, n.N);
    // A negative l means that no orbital could be given, and both labels are then blanked.
    const bool known = orbital.l >= 0;
    form->label_PRA_Configuration->setText(known ? orbital.label : QString(" "));
    form->label_PRA_L_Sphere->setText(known ? QString::number(orbital.l) : QString(" "));

    const Verdict verdicts[2] = {VerdictOf(S[0], S[2]), VerdictOf(S[1], S[3])};
    // The limits on Z leave the daughter at least one proton. For A = 53 and Z = 27 the daughters
    // are (52, 26) after one proton and (51, 25) after two. The energy released is the separation
    // energy with its sign turned, so S = -1.5 gives Q = 1.5.
    ShowWidths(0, verdicts[0] == Verdict::Through && n.Z > 1, n.A - 1, n.Z - 1, 1, -S[0]);
    ShowWidths(1, verdicts[1] == Verdict::Through && n.Z > 2, n.A - 2, n.Z - 2, 2, -S[1]);
    for (int e = 0; e < 2; ++e) {
        boundLabels[e]->setVisible(verdicts[e] == Verdict::Bound);
        unboundLabels[e]->setVisible(verdicts[e] == Verdict::Unbound);
    }
    PlaceVerdictLabels();

    // A negative T stands for unbound and one above 1e19 for bound. Neither is a time to print, so
    // label_t is hidden along with them and has to be shown again for a real number.
    if (T < 0) {
        form->label_PDA_Final_Result->setText("xp-unbound");
        form->label_t->hide();
    } else if (T > 1e19) {
        form->label_PDA_Final_Result->setText("xp-bound");
        form->label_t->hide();
    } else {
        form->label_PDA_Final_Result->setText(numberZero(T, 'e', 1));
        form->label_t->show();
    }
}

void TProtonRADlg::ShowWidths(int emission, bool shown, int Ad, int Zd, int Ae, double Q)
{
    for (int l = 0; l < 4; ++l) {
        widths[emission][l]->setVisible(shown);
        halfLives[emission][l]->setVisible(shown);
    }
    // Hidden columns skip the barrier calculation and keep their old text, which is replaced
    // before they are next shown.
    if (!shown) return;
    // The emitted particle has equal mass and charge numbers, 1 and 1 or 2 and 2, hence Ae twice.
    // The widths are read from PartialWidthTable before the next call, since both emissions use
    // that one table.
    ProtonEmissionWidths(Ad, Zd, Ae, Ae, 3, RadioactivitySettings().ProtonDecayRadius, Q);
    for (int l = 0; l < 4; ++l) {
        const double width = PartialWidthTable[l];
        widths[emission][l]->setText(numberZero(width, 'e', 1));
        halfLives[emission][l]->setText(numberZero(HalfLifeOfWidth(width), 'e', 1));
    }
}

void TProtonRADlg::CmValidateRadius()
{
    if (!ready) return;
    // Only a radius the barrier codes can compute with is taken (a text
    // that is no number would give them 0 fm); OK names a cell left so.
    if (!TakeCalculatorCell(form->edit_PRA_RADIUS, Ranges::ProtonEmissionRadius,
                            RadioactivitySettings().ProtonDecayRadius))
        return;
    // Not reached for a refused text, so the displayed results stay those of the radius last
    // taken.
    NucleusChanged();
}

void TProtonRADlg::CmRB()
{
    if (!ready) return;
    RadioactivitySettings().ProtonDecayCode = form->rB_PRA_TUNNEL->isChecked() ? 0 : 1;
    NucleusChanged();
}

void TProtonRADlg::CmSelChange()
{
    if (!ready) return;
    // Either list stores both settings, which is harmless because the other list still shows its
    // current value.
    RadioactivitySettings().L_1p = form->cmb_PRA1->currentIndex();
    RadioactivitySettings().L_2p = form->cmb_PRA2->currentIndex();
    NucleusChanged();
}

void TProtonRADlg::CmSelChangeUse()
{
    if (!ready) return;
    RadioactivitySettings().ProtonDecayUse = form->cmb_PRA_USE->currentIndex();
    NucleusChanged();
}

void TProtonRADlg::CmOk()
{
    // The warning does not keep the dialog open. What is kept, and written to the ini file if
    // asked, is the radius in the settings and not the refused text.
    WarnCalculatorCellNotTaken(this, form->edit_PRA_RADIUS, Ranges::ProtonEmissionRadius, "R (fm)",
                               RadioactivitySettings().ProtonDecayRadius);
    if (form->cbDefault->isChecked()) WriteIniSettings();
    accept();
}

void TProtonRADlg::CmCancel()
{
    // Restored before reject, so code that continues after exec already sees the old settings.
    SetProtonSettings(saved);
    reject();
}

void TProtonRADlg::CmShowScheme()
{
    // A window of its own: it stays when the dialog closes.
    auto *viewer = new ImageViewer(nullptr);
    // The viewer has no parent to free it, so it deletes itself on closing.
    viewer->setAttribute(Qt::WA_DeleteOnClose);
    viewer->loadImageFile(":/levels/levels.png");
    viewer->setWindowTitle("Shells in a harmonic oscillator");
    viewer->show();
    // Each call opens a further viewer, and only the latest is remembered.
    lastScheme = viewer;
}

ImageViewer *TProtonRADlg::LastScheme() const
{
    return lastScheme;
}

void TProtonRADlg::CmHelp()
{
    OpenWebSitePage(HalfLifeHelpPage);
}

void TProtonRADlg::CmAbout()
{
    TProtonRadAboutDlg about(this);
    about.exec();
}

void TProtonRADlg::keyPressEvent(QKeyEvent *event)
{
    if (!CalculatorKey(event, [this] { CmCancel(); })) QDialog::keyPressEvent(event);
}

void TProtonRADlg::closeEvent(QCloseEvent *event)
{
    // The default handling would reject without restoring the settings, so the event is refused
    // and CmCancel ends the dialog instead.
    event->ignore();
    CmCancel();
}

void TProtonRADlg::resizeEvent(QResizeEvent *event)
{
    d_CN0_base_Dlg::resizeEvent(event);
    // No layout moves the verdict labels, so they are placed again after each change of size.
    PlaceVerdictLabels();
}

void TProtonRADlg::PlaceVerdictLabels()
{
    // The 1p pair over the left half of the width group, the 2p pair over
    // its right half, at two thirds of its height.
    const QRect group(form->gB_Wild->mapTo(this, QPoint(0, 0)), form->gB_Wild->size());
    const int w = 80, h = 22, half = group.width() / 2;
    for (int e = 0; e < 2; ++e) {
        // For a group at left 20 and top 100, 400 wide and 150 high, half is 200: the 1p label
        // starts at x = 20 + 60 = 80, the 2p label at 280, and both at y = 100 + 100 - 11 = 189.
        const QRect place(group.left() + e * half + (half - w) / 2,
                          group.top() + 2 * group.height() / 3 - h / 2, w, h);
        for (QLabel *l : {boundLabels[e], unboundLabels[e]}) {
            l->setGeometry(place);
            // The labels overlap the group box as its siblings, so they have to be brought in
            // front of it to be seen.
            l->raise();
        }
    }
}
