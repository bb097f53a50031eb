/*
 * Lets the user edit the colours, start angle, size, margin and background of the painted scheme.
 * Colours are edited in a working copy, blockColours, which the constructor fills from
 * SchemeSettings and CmOk writes back, so cancelling needs no undo. The combo box selects the
 * entry that the colour button shows and changes. After OK a signal asks the main window to reload
 * the scheme with the new values.
 */
#include "views/tscheme_opt_dlg.h"

#include "core/distributions/text_tokens.h"
#include "files/ini_settings.h"
#include "files/option_file.h"
#include "files/setting_ranges.h"
#include "ui_tscheme_opt_dlg.h"
#include "views/main_window_link.h"
#include "widgets/chart_colours.h"
#include "widgets/number_edits.h"
#include "widgets/platform.h"

#include <QColorDialog>
#include <QDoubleValidator>
#include <QIcon>
#include <QMessageBox>

// The position in this list is the index used by the combo box, blockColours and SchemeColour. It
// must keep the order of the field table below: index 13, the gas-filled block, belongs to GNS,
// and index 16, the RF separator, to Kicker. A new colour needs an entry in both lists and a
// larger ColourCount.
const char *const TSchemeOptDlg::BlockNames[ColourCount] = {
    "target",          "stripper",         "dipole",
    "electric dipole", "quadruple brush",  "wedge",
    "wien filter",     "material",         "drift",
    "slits",           "beam rotation",    "shift",
    "selected block",  "gas-filled block", "compensating dipole",
    "Faraday cup",     "RF separator",     "RF buncher",
    "Solenoid",        "Delay block",      "Fitting block",
    "disable block"};

// Returns a reference into the settings in force, so an assignment to the result changes them at
// once. The index is not checked and SchemeSettings must exist.
uint32_t &TSchemeOptDlg::SchemeColour(int i)
{
    static uint32_t SchemeSettingsRecord::*const fields[ColourCount] = {
        &SchemeSettingsRecord::target,      &SchemeSettingsRecord::stripper, &SchemeSettingsRecord::dipole,
        &SchemeSettingsRecord::elec_dipole, &SchemeSettingsRecord::quadro,   &SchemeSettingsRecord::wedge,
        &SchemeSettingsRecord::wien,        &SchemeSettingsRecord::material, &SchemeSettingsRecord::drift,
        &SchemeSettingsRecord::slits,       &SchemeSettingsRecord::rotate,   &SchemeSettingsRecord::shift,
        &SchemeSettingsRecord::selected,    &SchemeSettingsRecord::GNS,      &SchemeSettingsRecord::D6,
        &SchemeSettingsRecord::FC,          &SchemeSettingsRecord::Kicker,   &SchemeSettingsRecord::Buncher,
        &SchemeSettingsRecord::Solenoid,    &SchemeSettingsRecord::Delay,    &SchemeSettingsRecord::Fit,
        &SchemeSettingsRecord::disable};
    return SchemeSettings->*fields[i];
}

TSchemeOptDlg::TSchemeOptDlg(QWidget *parent) : QDialog(parent), form(new Ui::TSchemeOptDlg)
{
    InitAppResources();
    form->setupUi(this);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowIcon(QIcon(":/soft_label/wavo_new_small.png"));
    auto *validator = new QDoubleValidator(-360, 360, 3, this);
    // Standard notation keeps exponents such as 1e2 out of the angle field.
    validator->setNotation(QDoubleValidator::StandardNotation);
    form->edit_SCHEME_OPT_ANGLE->setValidator(validator);

    connect(form->pbOk, &QPushButton::clicked, this, &TSchemeOptDlg::CmOk);
    connect(form->pbCancel, &QPushButton::clicked, this, &TSchemeOptDlg::CmCancel);
    connect(form->pB_SCHEME_OPT_CHANGE, &QPushButton::clicked, this, &TSchemeOptDlg::ClickFromColorDlg);
    connect(form->cmb_SCHEME_OPT_BLOCK, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &TSchemeOptDlg::CmCBchanged);
    ConnectToMainWindow(this, SIGNAL(sendReloadScheme()), SLOT(CmReloadScheme()));
    ConnectToMainWindow(this, SIGNAL(sendPositionAnimation()), SLOT(CmMakePositionAnimationNavigation()));

    const SchemeSettingsRecord &s = *SchemeSettings;
    form->edit_SCHEME_OPT_ANGLE->setText(numberZero(s.SchemeAngle, 'f', 3));
    form->edit_SCHEME_OPT_WIDTH->setText(QString::number(s.Width));
    form->edit_SCHEME_OPT_HEIGHT->setText(QString::number(s.Height));
    form->edit_SCHEME_OPT_MARGIN->setText(QString::number(s.Margin));
    form->cbDefault->setChecked(false);

    for (int i = 0; i < ColourCount; ++i) {
        form->cmb_SCHEME_OPT_BLOCK->addItem(BlockNames[i]);
        blockColours[i] = SchemeColour(i);
    }
    form->rB_SCHEME_OPT_GREY->setChecked(s.bckgrnd == 0);
    form->rB_SCHEME_OPT_BLACK->setChecked(s.bckgrnd == 1);
    // Adding the first item to an empty combo box already changes its index and calls CmCBchanged,
    // at a moment when no colour has been copied yet. The slot ignores such calls until this flag
    // is set, and the explicit call below then shows the first colour.
    ready = true;
    CmCBchanged();
}

TSchemeOptDlg::~TSchemeOptDlg() = default;

void TSchemeOptDlg::CmCBchanged()
{
    if (!ready) return;
    blockIndex = form->cmb_SCHEME_OPT_BLOCK->currentIndex();
    const uint32_t bgr = blockColours[blockIndex];
    const QColor c = BgrColour(bgr);
    // The caption takes a colour that contrasts with the background, so it stays readable on dark
    // and light choices alike.
    const QColor t = BgrColour(ContrastColor(bgr));
    form->pB_SCHEME_OPT_CHANGE->setStyleSheet(
        QString("background-color: %1; color: %2;").arg(c.name(), t.name()));
}

void TSchemeOptDlg::SetBlockColour(const QColor &colour)
{
    // Changes the working copy alone. The scheme keeps its old colour until OK.
    blockColours[blockIndex] = uint32_t(QColorToBgr(colour));
    CmCBchanged();
}

void TSchemeOptDlg::ClickFromColorDlg()
{
    QColorDialog dialog(BgrColour(blockColours[blockIndex]), this);
    // Leaving the colour dialog without accepting keeps the entry's present colour.
    if (dialog.exec() == QDialog::Accepted) SetBlockColour(dialog.selectedColor());
}

void TSchemeOptDlg::CmOk()
{
    SchemeSettingsRecord &s = *SchemeSettings;
    s.bckgrnd = form->rB_SCHEME_OPT_GREY->isChecked() ? 0 : 1;
    for (int i = 0; i < ColourCount; ++i) SchemeColour(i) = blockColours[i];
    // A number beyond its range is named and not taken; the value in force
    // stays. The angle's validator lets such a number stand while it is
    // typed, and the project file refuses an angle beyond a full turn when it
    // reads it back; the sizes make the view's size in pixels, which must fit
    // a screen. Text that is no number gives 0, as before.
    QStringList beyond;
    // Collects the complaint and reports whether the value may be stored, so each field is judged
    // on its own: a refused width does not stop a good height from being taken.
    const auto check = [&beyond](const QLineEdit *edit, const NumberRange &range, const QString &name) {
        const QString text = EditBeyondRange(edit, range, name);
        if (!text.isEmpty()) beyond << text;
        return text.isEmpty();
    };
    if (check(form->edit_SCHEME_OPT_ANGLE, Ranges::Degrees, "The initial spectrometer angle (degrees)"))
        s.SchemeAngle = form->edit_SCHEME_OPT_ANGLE->text().toDouble();
    if (check(form->edit_SCHEME_OPT_WIDTH, Ranges::SchemeCells, "The width of the scheme (isotope cells)"))
        s.Width = form->edit_SCHEME_OPT_WIDTH->text().toInt(nullptr, 10);
    if (check(form->edit_SCHEME_OPT_HEIGHT, Ranges::SchemeCells, "The height of the scheme (isotope cells)"))
        s.Height = form->edit_SCHEME_OPT_HEIGHT->text().toInt(nullptr, 10);
    if (check(form->edit_SCHEME_OPT_MARGIN, Ranges::SchemeMargin, "The margins (points)"))
        s.Margin = form->edit_SCHEME_OPT_MARGIN->text().toInt(nullptr, 10);
    // All refused fields appear in one message, a line for each. The accepted ones are already
    // stored by then, and the dialog closes in either case.
    if (!beyond.isEmpty()) QMessageBox::warning(this, windowTitle(), beyond.join("\n"));
    accept();
    // The options are marked as changed only when the user ticked the default box. Otherwise the
    // new values just go into the settings in memory here.
    if (form->cbDefault->isChecked()) MarkOptionsChanged(12);
    // Sent after all fields are stored, so a receiver that reads SchemeSettings finds the new
    // values.
    emit sendReloadScheme();
}

void TSchemeOptDlg::CmCancel()
{
    // Nothing has to be restored, since the settings are written in CmOk alone.
    reject();
}
