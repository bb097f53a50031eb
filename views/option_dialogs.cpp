/*
 * Two small modal-style dialogs that copy global settings into their widgets when constructed and
 * write them back on OK. Cancel closes without touching the settings, since edits live in the
 * widgets or in locationChoice until then.
 */
#include "views/option_dialogs.h"

#include "core/gui_services.h"
#include "core/state/options_record.h"
#include "files/ini_settings.h"
#include "files/option_file.h"
#include "ui_d_option_location.h"
#include "ui_d_option_size.h"
#include "widgets/platform.h"

#include <QCheckBox>
#include <algorithm>
#include <QIcon>
#include <QRadioButton>

namespace {

void DialogFrame(QDialog *dialog)
{
    // Replaces the whole set of window flags, so the title bar has a close button but no help,
    // minimise or maximise button.
    dialog->setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    dialog->setWindowIcon(QIcon(":/soft_label/wavo_new_small.png"));
}

} // namespace

d_Option_size::d_Option_size(QWidget *parent) : QDialog(parent), form(new Ui::d_Option_size)
{
    InitAppResources();
    form->setupUi(this);
    DialogFrame(this);
    form->leSize->setText(QString::number(AppFontSize));
    for (int delta = -3; delta <= 3; ++delta) form->cbSize->addItem("     " + QString::number(delta));
    // The list runs from -3 to 3, so the index is the offset plus 3: offset 0 is entry 3. An
    // offset outside the list selects the nearest end, and OK then stores that end.
    form->cbSize->setCurrentIndex(qBound(0, ChartFontSize + 3, 6));
    connect(form->pbOk, &QPushButton::clicked, this, &d_Option_size::CmOk);
    connect(form->pbCancel, &QPushButton::clicked, this, &d_Option_size::CmCancel);
}

d_Option_size::~d_Option_size() = default;

void d_Option_size::CmOk()
{
    const QString text = form->leSize->text().trimmed();
    const int size = text.toInt();
    // The field takes two digits, but the preferences reader takes sizes up
    // to LargestFontSize only (a larger font makes the main window wider
    // than any screen): a larger size would be refused at the next start.
    // It is named here instead, and the dialog stays open with the current
    // size unchanged.
    if (size > LargestFontSize) {
        Gui().ShowMessage(MessageKind::Warning,
                          QString("Main font size = \"%1\" is not a whole number from %2 to %3.")
                              .arg(text)
                              .arg(SmallestFontSize)
                              .arg(LargestFontSize),
                          QString());
        return;
    }
    // toInt gives 0 for an empty or non-numeric text, so such input, like any size that is too
    // small, ends up as SmallestFontSize.
    AppFontSize = std::max(size, SmallestFontSize);
    ChartFontSize = form->cbSize->currentIndex() - 3;
    accept();
}

void d_Option_size::CmCancel()
{
    reject();
}

d_Option_location::d_Option_location(QWidget *parent) : QDialog(parent), form(new Ui::d_Option_location)
{
    InitAppResources();
    form->setupUi(this);
    DialogFrame(this);
    const int current = OptionsRecord ? OptionsRecord->SchemeLocation : 2;
    for (int i = 0; i < 4; ++i) {
        // The buttons are found by object name, rb1 to rb4 for the locations 0 to 3. A name
        // missing from the form leaves a null entry, which CmRB tests for.
        radios[i] = findChild<QRadioButton *>(QString("rb%1").arg(i + 1));
        if (!radios[i]) continue;
        radios[i]->setChecked(i == current);
        connect(radios[i], &QRadioButton::clicked, this, &d_Option_location::CmRB);
    }
    // Kept apart from the buttons: setChecked does not emit clicked, so without this line OK could
    // store a choice that was never set.
    locationChoice = current;
    defaultBox = form->cbDefault;
    defaultBox->setChecked(false);
    connect(form->pbOk, &QPushButton::clicked, this, &d_Option_location::CmOk);
    connect(form->pbCancel, &QPushButton::clicked, this, &d_Option_location::CmCancel);
}

d_Option_location::~d_Option_location() = default;

void d_Option_location::CmRB()
{
    for (int i = 0; i < 4; ++i)
        if (radios[i] && radios[i]->isChecked()) locationChoice = i;
}

void d_Option_location::CmCancel()
{
    reject();
}

void d_Option_location::CmOk()
{
    if (OptionsRecord) OptionsRecord->SchemeLocation = locationChoice;
    // The choice applies to the options record in any case; the ticked box additionally marks the
    // options as changed.
    if (defaultBox->isChecked()) MarkOptionsChanged(0);
    accept();
}
