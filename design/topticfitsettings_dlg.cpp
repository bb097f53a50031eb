/*
 * Lets the user edit the live LevmarSettings record. The constructor copies the record into saved
 * and fills the controls from it; ReadControls writes the controls back field by field, both for
 * OK and before an example run. The example run therefore works with the typed values and leaves
 * them in the record, and Cancel undoes that by putting the saved copy back. Each example run
 * writes four logs and opens one window per log; these windows have no parent and may outlive the
 * dialog.
 */
#include "design/topticfitsettings_dlg.h"

#include "core/distributions/paths.h"
#include "core/distributions/run_control.h"
#include "core/distributions/text_tokens.h"
#include "core/distributions/web_addresses.h"
#include "core/gui_services.h"
#include "design/minimiser_examples.h"
#include "files/option_file.h"
#include "files/setting_ranges.h"
#include "widgets/list_windows.h"
#include "widgets/platform.h"

#include "ui_topticfitsettings_dlg.h"

#include <algorithm>
#include <QApplication>
#include <QDoubleValidator>
#include <QFile>
#include <QScreen>
#include <cmath>
#include <cstdio>

namespace {

const char *const Title = "Levmar minimization settings";
// The position in this table is the index into LevmarSettings.opts and into the option edits, so
// all three must keep the same order for a message to name the right field.
const char *const OptionLabels[5] = {"tau", "epsilon 1", "epsilon 2", "epsilon 3", "delta"};

// Tells the user which text was refused and which value remains. It changes nothing itself: the
// caller leaves the setting alone and records the failure.
void Refuse(const QString &field, const QString &text, const QString &kept)
{
    Gui().ShowMessage(
        MessageKind::Warning, Title,
        QString("%1: \"%2\" is not a usable number; the setting stays %3.").arg(field, text, kept));
}

} // namespace

TOpticFitSettingsDlg::TOpticFitSettingsDlg(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      form(new Ui_TOpticFitSettingsDlg)
{
    InitAppResources();
    form->setupUi(this);
    setWindowIcon(QIcon(":/soft_label/wavo_new_small.png"));
    // The five edits are looked up by object name; a name that is not in the form is passed over.
    // Each validator has its edit as parent and is deleted with it.
    for (int i = 0; i < 5; ++i)
        if (auto *edit = findChild<QLineEdit *>(QString("edit_OPTICFIT_OPT%1").arg(i)))
            edit->setValidator(new QDoubleValidator(0, 1, 4, edit));
    connect(form->pbOk, &QPushButton::clicked, this, &TOpticFitSettingsDlg::CmOk);
    connect(form->pbCancel, &QPushButton::clicked, this, &TOpticFitSettingsDlg::CmCancel);
    connect(form->pbHelp, &QPushButton::clicked, this, &TOpticFitSettingsDlg::CmLink);
    connect(form->pB_OPTICFIT_MINIMIZATION, &QPushButton::clicked, this,
            &TOpticFitSettingsDlg::CmMinimizeExample);

    // The copy must be taken before anything can call ReadControls, since CmCancel writes it back
    // as a whole.
    saved = LevmarSettings;
    form->cbDefault->setChecked(false);
    form->cB_OPTICFIT_USE_BOX->setChecked(LevmarSettings.UseBounds != 0);
    form->edit_OPTICFIT_N->setText(QString::number(LevmarSettings.Niter));
    form->edit_OPTICFIT_EXAMPLE_N->setText(QString::number(LevmarSettings.Example));
    QLineEdit *const options[5] = {form->edit_OPTICFIT_OPT0, form->edit_OPTICFIT_OPT1,
                                   form->edit_OPTICFIT_OPT2, form->edit_OPTICFIT_OPT3,
                                   form->edit_OPTICFIT_OPT4};
    for (int i = 0; i < 5; ++i) options[i]->setText(numberZero(LevmarSettings.opts[i], 'e', 2));
}

TOpticFitSettingsDlg::~TOpticFitSettingsDlg()
{
    delete form;
}

// Entries are added to logWindows by every run and are not taken out here. A closed window deletes
// itself, its QPointer turns null, and the loop passes over it.
QList<TListWinFile *> TOpticFitSettingsDlg::ExampleLogWindows() const
{
    QList<TListWinFile *> open;
    for (const QPointer<TListWinFile> &w : logWindows)
        if (w) open << w.data();
    return open;
}

// Every field is judged on its own: usable ones are stored even when another is refused. A false
// result therefore means a partly updated record, not an untouched one.
bool TOpticFitSettingsDlg::ReadControls()
{
    LevmarRecord &l = LevmarSettings;
    bool ok = true, readable = false;
    l.UseBounds = form->cB_OPTICFIT_USE_BOX->isChecked() ? 1 : 0;

    const QString iterations = form->edit_OPTICFIT_N->text().trimmed();
    const int niter = iterations.toInt(&readable);
    // Zero and negative limits are raised to 1 without a message, so -5 is stored as 1.
    if (readable && niter <= Ranges::Iterations.high) {
        l.Niter = niter <= 0 ? 1 : niter;
    } else if (readable) {
        // A larger limit would be saved into the option and project files and
        // then refused when they are read back (they hold at most
        // Ranges::Iterations), so it is named here and the setting stays.
        Gui().ShowMessage(MessageKind::Warning, Title,
                          QString("Maximum number of iterations: \"%1\" is above %2; the setting stays %3.")
                              .arg(iterations, QString::number(Ranges::Iterations.high, 'g', 10),
                                   QString::number(l.Niter)));
        ok = false;
    } else {
        Refuse("Maximum number of iterations", iterations, QString::number(l.Niter));
        ok = false;
    }
    const QString example = form->edit_OPTICFIT_EXAMPLE_N->text().trimmed();
    const int number = example.toInt(&readable);
    if (readable) {
        // An example number out of range is moved to the nearest valid one instead of being
        // refused: -3 gives 0, and anything too large gives MinimiserExampleCount - 1.
        l.Example = number < 0 ? 0 : number > MinimiserExampleCount - 1 ? MinimiserExampleCount - 1 : number;
    } else {
        Refuse("Example", example, QString::number(l.Example));
        ok = false;
    }
    QLineEdit *const options[5] = {form->edit_OPTICFIT_OPT0, form->edit_OPTICFIT_OPT1,
                                   form->edit_OPTICFIT_OPT2, form->edit_OPTICFIT_OPT3,
                                   form->edit_OPTICFIT_OPT4};
    for (int i = 0; i < 5; ++i) {
        const QString text = options[i]->text().trimmed();
        // With index 4 a value of -0.5 is accepted, with indices 0 to 3 it is refused; 1.5 is
        // refused for all five. Text such as "inf" converts successfully, hence the test for a
        // finite value.
        const double v = text.toDouble(&readable);
        // The scale and the thresholds are not negative; a negative step
        // (central differences) can come from an option file.
        if (readable && std::isfinite(v) && (i == 4 ? std::fabs(v) <= 1 : v >= 0 && v <= 1)) {
            l.opts[i] = v;
        } else {
            Refuse(OptionLabels[i], text, numberZero(l.opts[i], 'e', 2));
            ok = false;
        }
    }
    return ok;
}

void TOpticFitSettingsDlg::CmOk()
{
    if (!ReadControls()) return; // the message named the field; the dialog stays open
    // The record already holds the new values at this point; the mark comes after the check so
    // that refused input never marks the options as changed.
    if (form->cbDefault->isChecked()) MarkExtraOptionsChanged(0);
    accept();
}

void TOpticFitSettingsDlg::CmLink()
{
    OpenUrl(WebAddress("MinimiserHelpPage"));
}

// The whole record is replaced, which also takes back values that an example run stored before.
void TOpticFitSettingsDlg::CmCancel()
{
    LevmarSettings = saved;
    reject();
}

// Runs the chosen problem four times, once for each pair of jacobian and box. The box flag comes
// from the loop and not from the bounds switch, so that switch has no influence here.
void TOpticFitSettingsDlg::CmMinimizeExample()
{
    if (!ReadControls()) return;
    const LevmarRecord &l = LevmarSettings;
    const QScreen *screen = QApplication::primaryScreen();
    const QSize available = screen ? screen->availableSize() : QSize(1280, 800);
    const int cw = available.width() / 10, ch = available.height() / 14;
    // The four windows form a two by two grid indexed by 2 * jacobian + box. An available area of
    // 1920 x 1080 gives cw = 192 and ch = 77, so windows of 768 x 462 start at x = 192 or 960 and
    // y = 77 or 559.
    const QPoint places[4] = {{cw, ch}, {5 * cw, ch}, {cw, 7 * ch + 20}, {5 * cw, 7 * ch + 20}};
    for (int jacobian = 0; jacobian <= 1; ++jacobian)
        for (int box = 0; box <= 1; ++box) {
            const QString name = QString::asprintf("LevMar %d %d%d.log\n", l.Example, jacobian, box);
            QString path = name;
            MakeAbsolutePath(path, WorkDir);
            std::FILE *log = std::fopen(QFile::encodeName(path).constData(), "w");
            if (!log) return; // no log, no run: the runs not yet made are skipped
            std::fputs(name.toLocal8Bit().constData(), log);
            RunMinimizerExample(log, l.Example, jacobian, box, l.Niter, l.opts);
            // The log is closed before the window gets its path, so that buffered text has reached
            // the file when it is shown.
            std::fclose(log);
            auto *window = new TListWinFile(nullptr, path);
            window->setAttribute(Qt::WA_DeleteOnClose);
            window->setMinimumSize(4 * cw, 6 * ch);
            window->resize(4 * cw, 6 * ch);
            window->move(places[2 * jacobian + box]);
            window->open();
            logWindows << window;
        }
}
