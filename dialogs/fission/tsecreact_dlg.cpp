/*
 * Edits the settings of secondary reactions in the target and works on the coefficients kept for
 * the transmission runs. The constructor picks one of two filter sets, fills the widgets from the
 * globals and sets ready last, so that the filling does not count as an edit. After that, an edit
 * of a setting raises modified and refreshes the buttons, and CmApply carries the widgets back to
 * the globals, clears the calculation and lowers the flag. Computing, clearing and saving the
 * cache act at once, whether or not edits still wait for Apply.
 */
#include "dialogs/fission/tsecreact_dlg.h"

#include "core/distributions/run_control.h"
#include "core/nuclei/element.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "files/option_file.h"
#include "files/reduced_cs_file.h"
#include "files/setting_ranges.h"
#include "optics/block.h"
#include "optics/chain_queries.h"
#include "reactions/secondary_reaction_settings.h"
#include "reactions/secondary_reaction_views.h"
#include "reactions/secondary_reactions.h"
#include "views/main_window_link.h"
#include "widgets/dialog_keys.h"
#include "widgets/list_windows.h"

#include "ui_tsecreact_dlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>

#include <cmath>
#include <iterator>
#include <vector>

namespace {

// The option-file group "SecReactions".
constexpr unsigned SecReactionsGroupBit = 22;

// The counts must stay in ascending order, because the constructor takes the first one that is
// large enough. CmApply reads the count back from the item's text, so each item must also stay a
// plain integer.
const char *const PointItems[] = {"16", "32", "64", "128", "256", "512", "1024"};
// The position in this list is the filter-use code that is stored, 0 to 3, so the order must not
// change. A further entry would also need a higher upper bound where the constructor selects the
// item.
const char *const FilterUseNames[] = {"NO filter", "Corner rectangle filter", "Diagonal filter",
                                      "Corner rectangle or Diagonal filters"};
// The combo's index goes into CrossSectionSR as it is, one less than the number in the text: "2 :
// EPAX 2.15" is stored as 1.
const char *const ModelItems[SecondaryCrossSectionCount] = {
    "1 : EPAX 1.00  (K. Summerer et al., Phys. Rev. C 42 (1990) 2546)",
    "2 : EPAX 2.15  (K. Summerer, B. Blank, Phys. Rev. C 61 (2000) 034607)",
    "3 : EPAX 3.1a  (K. Summerer, Phys. Rev. C 86 (2012) 014601)",
    "4 : FRACS  (B. Mei, Phys. Rev. C 95 (2017) 034608)"};

// The transmission runs' cache.
SecondaryReactionCache &TransmissionCache()
{
    return SecondaryReactionCaches[0];
}

} // namespace

void SetupSecReactForm(QDialog &dialog)
{
    // This local object holds only pointers to the widgets, so it may end with the function while
    // the widgets live on.
    Ui::TSecReactDlg form;
    form.setupUi(&dialog);
}

TSecReactDlg::TSecReactDlg(QWidget *parent) : QDialog(parent), form(new Ui::TSecReactDlg)
{
    // Reaction code 0 takes the fragmentation set; another code, or no option record at all, takes
    // the fission set. The choice holds for the dialog's life, so reading and writing go to the
    // same set.
    const bool fragmentation = OptionsRecord && OptionsRecord->Reaction == 0;
    filter = fragmentation ? &FragmentationReactionFilter : &FissionReactionFilter;
    savedModel = OptionsRecord ? OptionsRecord->CrossSectionSR : 0;

    form->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowIcon(QIcon(":/soft_label/wavo_new_small.png"));

    for (int i = 0; i < 3; ++i) {
        // The combos are looked up by object name. The form must hold cmb_SECREACT_COMBO_0 to
        // cmb_SECREACT_COMBO_2, since the pointers are used below without a test.
        useCombos[i] = findChild<QComboBox *>(QString("cmb_SECREACT_COMBO_%1").arg(i));
        connect(useCombos[i], QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                &TSecReactDlg::ValidChange);
    }
    connect(form->pbOk, &QPushButton::clicked, this, &TSecReactDlg::CmOk);
    connect(form->pbCancel, &QPushButton::clicked, this, &TSecReactDlg::CmCancel);
    connect(form->pbHelp, &QPushButton::clicked, this, &TSecReactDlg::CmHelp);
    connect(form->pB_Apply, &QPushButton::clicked, this, &TSecReactDlg::CmApply);
    connect(form->pB_OUTPUT_SECONDARY_OPT, &QPushButton::clicked, this, &TSecReactDlg::CmOutputSecondary);
    connect(form->pB_SECREC_SAVE, &QPushButton::clicked, this, &TSecReactDlg::CmSave);
    connect(form->pB_Clear, &QPushButton::clicked, this, &TSecReactDlg::CmClear);
    connect(form->pB_SECREC_COEF_PLOT, &QPushButton::clicked, this, &TSecReactDlg::CmCoefPlot);
    connect(form->pB_SECREC_REDUCED_PLOT, &QPushButton::clicked, this, &TSecReactDlg::CmReducedPlot);
    connect(form->pB_SR_CALCULATE_ALL, &QPushButton::clicked, this, &TSecReactDlg::CalculateAll);
    connect(form->cB_OPT_SECREACTIONS, &QCheckBox::clicked, this, &TSecReactDlg::ValidChange);
    for (QLineEdit *edit : {form->edit_SECREACT_DN_BOT, form->edit_SECREACT_DN_TOP, form->edit_SECREACT_DZ_BOT,
                            form->edit_SECREACT_DZ_TOP, form->edit_SECREACT_ELLIPSE})
        connect(edit, &QLineEdit::textChanged, this, &TSecReactDlg::ValidChange);
    connect(form->cmb_OPT_NPsec, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &TSecReactDlg::ValidChange);
    connect(form->cmb_SECREACT_COMBO_EPAX, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &TSecReactDlg::ValidEPAX);
    // SIGNAL and SLOT are matched as text at run time: after a rename of a signal or slot the code
    // still compiles, and the link is lost only when the dialog opens.
    ConnectToMainWindow(this, SIGNAL(sendClearCalculation()), SLOT(ClearCalculation()));
    ConnectToMainWindow(this, SIGNAL(sendRedrawSetup()), SLOT(RedrawSetup()));
    ConnectToMainWindow(this, SIGNAL(sendOutputSecondary()), SLOT(CmOutputSecondary()));

    // The first offered point count not below the stored one; 64 beyond 1024.
    int pointIndex = -1;
    for (int i = 0; i < int(std::size(PointItems)); ++i) {
        form->cmb_OPT_NPsec->addItem(PointItems[i]);
        // A stored 100 is shown as 128; Apply then stores 128 and treats it as a change of the
        // point count.
        if (pointIndex < 0 && QString(PointItems[i]).toInt() >= SecondaryReactionPoints) pointIndex = i;
    }
    if (pointIndex < 0) pointIndex = form->cmb_OPT_NPsec->findText("64");
    form->cmb_OPT_NPsec->setCurrentIndex(pointIndex);

    for (int i = 0; i < 3; ++i) {
        for (const char *name : FilterUseNames) useCombos[i]->addItem(name);
        // A stored code outside 0 to 3 is moved to the nearer end. An index out of range would
        // leave the combo without a choice, and Apply would then store -1.
        useCombos[i]->setCurrentIndex(qBound(0, int(filter->FilterUseOf(i)), 3));
    }
    for (const char *item : ModelItems) form->cmb_SECREACT_COMBO_EPAX->addItem(item);
    form->cmb_SECREACT_COMBO_EPAX->setCurrentIndex(savedModel);

    form->edit_SECREACT_DN_BOT->setText(QString::number(filter->NdeltaBot));
    form->edit_SECREACT_DN_TOP->setText(QString::number(filter->NdeltaTop));
    form->edit_SECREACT_DZ_BOT->setText(QString::number(filter->ZdeltaBot));
    form->edit_SECREACT_DZ_TOP->setText(QString::number(filter->ZdeltaTop));
    form->edit_SECREACT_ELLIPSE->setText(QString::number(filter->ellipse));
    form->cB_OPT_SECREACTIONS->setChecked(SecondaryReactions != 0);
    form->label_SRDLG_MODE_STATIC->setText(fragmentation ? "FRAGMENTATION mode" : "FISSION mode");

    modified = false;
    ready = true;
    UpdateControls();
}

TSecReactDlg::~TSecReactDlg()
{
    // Frees only the structure of widget pointers; the widgets themselves go with the base class,
    // as children of the dialog.
    delete form;
}

void TSecReactDlg::UpdateControls()
{
    form->pB_Apply->setEnabled(modified);
    // Last() is used as the index of the last entry: 11 means 12 entries, while -1 gives 0 and
    // greys the four cache buttons.
    const int entries = TransmissionCache().Last() + 1;
    for (QPushButton *b : {form->pB_Clear, form->pB_SECREC_REDUCED_PLOT, form->pB_SECREC_COEF_PLOT,
                           form->pB_SECREC_SAVE})
        b->setEnabled(entries > 0);
    form->label_SECREC_NUMBER->setText(QString::number(entries));
}

// Notes only that something differs from the applied state. The text is not checked here but in
// CmApply.
void TSecReactDlg::ValidChange()
{
    if (!ready) return;
    modified = true;
    UpdateControls();
}

void TSecReactDlg::ValidEPAX()
{
    if (!ready) return;
    // Written at once: the plots use the model before Apply.
    if (OptionsRecord) OptionsRecord->CrossSectionSR = form->cmb_SECREACT_COMBO_EPAX->currentIndex();
    // Apply is still needed after the write above: it clears the calculation and makes the new
    // model the one Cancel returns to.
    modified = true;
    UpdateControls();
}

void TSecReactDlg::CmApply()
{
    if (OptionsRecord) savedModel = OptionsRecord->CrossSectionSR;
    // The old switch, and further down the old point count, are kept to decide at the end whether
    // the setup is redrawn. A change of the filters alone clears the calculation without a redraw.
    const int oldSwitch = SecondaryReactions;
    SecondaryReactions = form->cB_OPT_SECREACTIONS->isChecked() ? 1 : 0;

    // Each number truncated toward zero; a negative one, or text that is no
    // number, leaves its filter as it was.
    bool negative = false;
    // Refused cells are gathered and named at the end, so that one bad cell does not hold back the
    // others.
    QStringList unreadable, tooLarge;
    const struct
    {
        QLineEdit *edit;
        int32_t *field;
        const char *name;
    } cells[] = {{form->edit_SECREACT_DN_TOP, &filter->NdeltaTop, "delta N \"top\""},
                 {form->edit_SECREACT_DZ_TOP, &filter->ZdeltaTop, "delta Z \"top\""},
                 {form->edit_SECREACT_DN_BOT, &filter->NdeltaBot, "delta N \"bottom\""},
                 {form->edit_SECREACT_DZ_BOT, &filter->ZdeltaBot, "delta Z \"bottom\""},
                 {form->edit_SECREACT_ELLIPSE, &filter->ellipse, "diagonal filter width"}};
    for (const auto &c : cells) {
        bool ok = false;
        // The C locale reads a point as the decimal sign whatever the system's language. It also
        // accepts "inf" and "nan", hence the test for a finite number.
        const double v = QLocale::c().toDouble(c.edit->text().trimmed(), &ok);
        if (!ok || !std::isfinite(v)) {
            unreadable << QString("%1: \"%2\"").arg(c.name, c.edit->text());
            continue;
        }
        // The range the option file and the project read the distances with.
        // A larger number is named and leaves its filter as it was: it would
        // not fit the filter's 32-bit integer (1e10 would turn into a wrong,
        // even negative, distance), and a saved value beyond the range would
        // be refused when the project or the option file is read back.
        const NumberRange &range = Ranges::FilterDistance;
        // The limits are compared after the truncation: 12.9 counts as 12, and -0.5 becomes a zero
        // rather than a negative number.
        const double t = std::trunc(v);
        if (t > range.high) {
            tooLarge << QString("%1: \"%2\"").arg(c.name, c.edit->text());
            continue;
        }
        if (t >= range.low) {
            *c.field = int32_t(t);
        } else {
            negative = true;
        }
    }
    for (int i = 0; i < 3; ++i) filter->FilterUseOf(i) = useCombos[i]->currentIndex();

    const int oldPoints = SecondaryReactionPoints;
    SecondaryReactionPoints = form->cmb_OPT_NPsec->currentText().toInt();
    const bool pointsChanged = SecondaryReactionPoints != oldPoints;
    // The work is released and set up again only for a new point count, and only after the global
    // holds that count.
    if (pointsChanged) {
        ReleaseSecondaryReactionWork(false);
        InitSecondaryReactionWork(false);
    }
    // The tick serves one Apply: it marks the option group as changed and is then removed, so the
    // next Apply does not mark it again unless it is set anew.
    if (form->cbDefault->isChecked()) {
        MarkOptionsChanged(SecReactionsGroupBit);
        form->cbDefault->setChecked(false);
    }
    modified = false;
    // The signals go out before the message boxes, which block until the user closes them.
    emit sendClearCalculation();
    if (pointsChanged || oldSwitch != SecondaryReactions) emit sendRedrawSetup();
    if (negative) QMessageBox::warning(this, "Check cells!", "Values should be not negative!");
    if (!unreadable.isEmpty())
        QMessageBox::warning(this, "Check cells!",
                             "Not a number, the filter keeps its value:\n" + unreadable.join("\n"));
    if (!tooLarge.isEmpty()) {
        // Format 'f' keeps the limit readable; the default format would write 1000000 as 1e+06.
        const QString above = QString::number(Ranges::FilterDistance.high, 'f', 0);
        QMessageBox::warning(this, "Check cells!",
                             "Above " + above + ", the filter keeps its value:\n" + tooLarge.join("\n"));
    }
    UpdateControls();
}

void TSecReactDlg::CmOk()
{
    // The dialog closes even if a cell was refused: the message appears first, and that filter
    // keeps its value.
    CmApply();
    accept();
}

// Takes back the model alone. Filters, switch and point count written by an earlier Apply stay.
void TSecReactDlg::CmCancel()
{
    reject();
    if (OptionsRecord) OptionsRecord->CrossSectionSR = savedModel;
}

void TSecReactDlg::keyPressEvent(QKeyEvent *event)
{
    // Esc closes without the restore of Cancel, as the close button does.
    if (!RouteDialogKey(event, [this] { CmOk(); }, [this] { reject(); })) QDialog::keyPressEvent(event);
}

void TSecReactDlg::CmHelp()
{
    OpenWebSitePage("7_5/wavo++_7_5.pdf#page=18");
}

void TSecReactDlg::CmOutputSecondary()
{
    emit sendOutputSecondary();
}

void TSecReactDlg::CmClear()
{
    TransmissionCache().ClearAndRekey();
    emit sendRedrawSetup();
    UpdateControls();
}

void TSecReactDlg::CalculateAll()
{
    if (CurrentFragment) CurrentFragment->Set(1, 0, 1);
    if (TargetBlock && TargetBlock->material && Projectile) {
        // The corners are given as Z and N, up to one proton and two neutrons above the
        // projectile: for Z = 20 and N = 28 the upper corner is (21, 30).
        const Celement lower(1, 0);
        const Celement upper(Projectile->Z + 1, Projectile->N + 2);
        int count = 0;
        // A stop (Esc or Cancel in the gauge) leaves the cache empty; the
        // stop is handled here, so that the next computation runs.
        if (TransmissionCache().Calculate(nullptr, *TargetBlock->material, 1, count, &upper, &lower) < 0)
            StopFlag = 0;
    }
    UpdateControls();
}

void TSecReactDlg::CmSave()
{
    const QString folder = QDir(CrossSectionsFolder).exists() ? CrossSectionsFolder : QDir::currentPath();
    const QString name =
        QFileDialog::getSaveFileName(nullptr, "Save", folder, "Reduced CS files (*.cs2);;All files (*.*)");
    if (name.isEmpty()) return;
    SecondaryReactionCache &cache = TransmissionCache();
    // The vector needs Last() + 1 elements, because the next call gets a bare pointer and cannot
    // check the length.
    std::vector<double> values(size_t(cache.Last() + 1));
    // The first argument chooses the quantity: 0 gives the reduced cross sections, 1 the
    // coefficients that CmCoefPlot draws.
    SecondaryReactionValues(0, values.data(), cache);
    if (!WriteReducedCrossSectionFile(name, ReducedCrossSectionHeader(cache.Last() + 1), values.data(), cache)) {
        QMessageBox::warning(this, "Error of file creation!",
                             QString("Reduced CS file :\n%1").arg(QFileInfo(name).fileName()));
        return;
    }
    // Without a parent the viewer can outlive this dialog, so it has to delete itself on closing.
    auto *viewer = new TListWinFile(nullptr, name);
    viewer->setAttribute(Qt::WA_DeleteOnClose);
    viewer->setWindowModality(Qt::WindowModal);
    viewer->show();
}
