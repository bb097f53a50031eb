/*
 * Gives the radioactivity windows their common services: window set-up, the opening nucleus,
 * checked number cells, key handling and reports of failed map writes. Several functions hand out
 * a function-local static, so the address stays good while the program runs, but the callers share
 * one object. The start nucleus and the settings fall back to such statics when the program has no
 * fragment or options record.
 */
#include "databases/radioactivity_common.h"

#include "core/gui_services.h"
#include "core/nucleardata/chart_maps.h"
#include "core/nucleardata/mass_tables.h"
#include "core/nucleardata/nuclide_database.h"
#include "core/nuclei/element.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "core/value_checks.h"
#include "widgets/number_edits.h"

#include <QDialog>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QString>

#include <algorithm>

const char *const HalfLifeHelpPage = "8_3/Halflives_v8_3_140.pdf";

void SetDataBaseWindow(QDialog *dialog, const char *objectName, const char *title)
{
    dialog->setObjectName(objectName);
    dialog->setWindowTitle(title);
    dialog->setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    dialog->setWindowIcon(QIcon(":/soft_label/wavo_new_small.png"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
}

void FreeWhenFinished(QDialog *dialog)
{
    // deleteLater waits for the event loop, so slots still running on finished keep a live dialog.
    QObject::connect(dialog, &QDialog::finished, dialog, &QObject::deleteLater);
}

Celement *RadioactivityStartNucleus()
{
    static Celement fallback(26, 30);
    return CurrentFragment ? static_cast<Celement *>(CurrentFragment) : &fallback;
}

Celement *OpeningNucleusCell(const Celement &nucleus)
{
    static Celement cell;
    // Each call overwrites the one cell, so a pointer kept from an earlier window then reads the
    // newer nucleus.
    cell = nucleus;
    return &cell;
}

namespace {

void ReportMapWrite(bool written, const char *text, const QString &file)
{
    if (written) return;
    Gui().ShowMessage(MessageKind::Warning, text,
                      ConfigFilePath(file) + "\nThe changed code stays on the chart until the program ends.");
}

} // namespace

void SaveDecayModeMapReported()
{
    ReportMapWrite(SaveDecayModeMap(), "The decay-mode map could not be written.", TableIso25File);
}

void SaveDiscoveryMapReported()
{
    ReportMapWrite(SaveDiscoveryMap(), "The discovery map could not be written.", "discovery.iso");
}

int *RadioactivityModeCell(int mode)
{
    static int cell;
    cell = mode;
    return &cell;
}

void SetResultLabel(QLabel *label, const QString &text, const char *styleSheet)
{
    label->setText(text);
    label->setStyleSheet(QString::fromLatin1(styleSheet));
}

bool TakeCalculatorCell(const QLineEdit *edit, const NumberRange &range, double &value)
{
    double v = 0;
    // The number lands in a local first, so a refused text leaves value untouched.
    if (!EditNumberInRange(edit, range.low, range.high, &v) || !range.Holds(v)) return false;
    value = v;
    return true;
}

void WarnCalculatorCellNotTaken(QWidget *dialog, const QLineEdit *edit, const NumberRange &range,
                                const QString &name, double inForce)
{
    double v = 0;
    // The same test as in TakeCalculatorCell, so a warning appears just for a text that was
    // refused there.
    if (EditNumberInRange(edit, range.low, range.high, &v) && range.Holds(v)) return;
    QMessageBox::warning(dialog, dialog->windowTitle(),
                         QString("%1 = \"%2\" is not %3: the value in force, %4, is kept.")
                             .arg(name, edit->text(), range.Text())
                             .arg(inForce, 0, 'g', 10));
}

OptionsRecordType &RadioactivitySettings()
{
    static OptionsRecordType defaults;
    return OptionsRecord ? *OptionsRecord : defaults;
}

bool CalculatorKey(QKeyEvent *event, const std::function<void()> &cancel)
{
    const bool enter = event->key() == Qt::Key_Enter || event->key() == Qt::Key_Return;
    // Reporting the keypad Enter as handled keeps it from pressing the dialog's default button;
    // the main Return key falls through to false and goes on to the dialog.
    if (enter && (event->modifiers() & Qt::KeypadModifier)) return true;
    if (event->key() != Qt::Key_Escape) return false;
    cancel();
    return true;
}

QString IsotopeMassSourceText(bool variantName)
{
    const MassTableSet *set = MassTables;
    if (!set) return QString();
    if (set->formulaFlag)
        return QStringLiteral("LDM #") + (variantName ? QString(LdmVariantNames[std::clamp(set->variant, 0, 2)])
                                                      : QString::number(set->variant));
    const QString text = MassSourceText(set); // ends in " + LDM" and the variant number
    // The number is cut off together with its mark and put back in the other form: "T + LDM1"
    // becomes "T + LDM#1". Without the mark the position is -1, for which left keeps the whole
    // text.
    return text.left(text.lastIndexOf(QStringLiteral(" + LDM"))) + QStringLiteral(" + LDM#%1").arg(set->variant);
}
