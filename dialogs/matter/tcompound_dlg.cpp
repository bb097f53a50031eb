// The compound dictionary.
#include "dialogs/matter/material_tools.h"

#include "files/compound_dictionary.h"
#include "widgets/platform.h"

#include "ui_tcompound_dlg.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalMapper>
#include <QDebug>

// Finds each group's button and list by object name and then fills the lists from the dictionary.
// A missing widget is logged and its group left out, so the other groups keep working.
TCompoundDlg::TCompoundDlg(QWidget *parent, Compound *edited)
    : QDialog(parent), material(edited), ui(new Ui::TCompoundDlg)
{
    InitAppResources();
    ui->setupUi(this);
    SetToolDialogFrame(this);
    mapper = new QSignalMapper(this);
    // Object names count from 1 and the arrays from 0: pb_Compound1 is group 0. GroupCount must
    // not exceed the four slots of the arrays.
    for (int n = 1; n <= compound_dictionary::GroupCount; ++n) {
        const QString buttonName = QString("pb_Compound%1").arg(n), listName = QString("cmb_Compound%1").arg(n);
        buttons[n - 1] = findChild<QPushButton *>(buttonName);
        lists[n - 1] = findChild<QComboBox *>(listName);
        if (!lists[n - 1]) qDebug() << "TCompoundDlg: no" << listName;
        if (!buttons[n - 1]) {
            qDebug() << "TCompoundDlg: no" << buttonName;
            continue;
        }
        connect(buttons[n - 1], &QPushButton::clicked, mapper, qOverload<>(&QSignalMapper::map));
        mapper->setMapping(buttons[n - 1], n - 1);
    }
    connect(mapper, &QSignalMapper::mappedInt, this, &TCompoundDlg::button_clicked);

    const QString path = compound_dictionary::FilePath();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        QMessageBox::critical(this, "Compound File", QString("Unable to open: %1.").arg(path),
                              QMessageBox::Ok);
        // The dialog is not running yet inside its constructor, so the close is queued and takes
        // effect once exec processes events. The event must come from new because the queue takes
        // ownership and deletes it.
        QCoreApplication::postEvent(this, new QCloseEvent);
        return;
    }
    const compound_dictionary::Dictionary dictionary = compound_dictionary::Parse(file.readAll());
    for (int g = 0; g < compound_dictionary::GroupCount; ++g) {
        if (!lists[g]) continue;
        lists[g]->addItems(dictionary.groups[g]);
        // An index of -1 leaves the current text empty, which button_clicked takes as nothing to
        // choose.
        lists[g]->setCurrentIndex(dictionary.groups[g].isEmpty() ? -1 : 0);
    }
}

TCompoundDlg::~TCompoundDlg()
{
    delete ui;
}

void TCompoundDlg::on_pbCancel_clicked()
{
    reject();
}

// The list check is needed because a button is connected even when its list was not found.
void TCompoundDlg::button_clicked(int group)
{
    if (group < 0 || group >= compound_dictionary::GroupCount || !lists[group] || !material) return;
    const QString entry = lists[group]->currentText();
    if (entry.isEmpty()) return; // an empty group offers nothing to take
    QString problem;
    // On failure the reason is shown and the dialog stays open, so another entry can be chosen.
    if (!compound_dictionary::ApplyEntry(*material, entry, group, &problem)) {
        QMessageBox::warning(this, "Compound File",
                             QString("\"%1\": %2; the material stays as it was.")
                                 .arg(entry.left(compound_dictionary::FormulaColumn).trimmed(), problem),
                             QMessageBox::Ok);
        return;
    }
    // Result 1 equals QDialog::Accepted and tells the caller that the material was rebuilt.
    done(1);
}
