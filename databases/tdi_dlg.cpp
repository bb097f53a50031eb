#include "databases/tdi_dlg.h"

#include "core/distributions/run_control.h"
#include "core/nucleardata/chart_maps.h"
#include "core/nucleardata/dbase_file.h"
#include "core/nucleardata/isomer_fields.h"
#include "core/nucleardata/nuclide_database.h"
#include "core/nuclei/element.h"
#include "core/state/globals.h"
#include "databases/radioactivity_common.h"
#include "transmission/isomer_list.h"
#include "widgets/list_windows.h"

#include "ui_tdi_dlg.h"

#include <QCloseEvent>
#include <QDebug>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

const char *const FieldCodes[IsomerFieldCount] = {"EG", "IT", "T12", "LE",     "JPI", "IG",
                                                  "MG", "MR", "CC",  "SOURCE", "NAME"};
constexpr int SourceEntry = 9, NameEntry = 10;
// The key holds the gamma energy in its last four digits. An energy of 10000
// keV or more (or below 0) would spill into the Z digits and file the record
// under another nucleus, lost to every search of its own: Save refuses it
// with a message instead of writing a wrong key.
constexpr long KeyEnergyLimit = 10000;

bool TableOpen()
{
    return IsomerDataBase && IsomerDataBase->IsOpen();
}

bool TableWritable()
{
    return IsomerDataBase && IsomerDataBase->IsWritable();
}

QString FieldText(int i, bool keepInner)
{
    return IsomerDataBase->FieldText(i, keepInner);
}

void Warning(QWidget *parent, const QString &title, const QString &text)
{
    QMessageBox::warning(parent, title, text, QMessageBox::Ok);
}

QString DeleteFailureTitle(int code)
{
    switch (code) {
    case -1:
        return "-1: Database file is protected";
    case -2:
        return "-2: Error to remove a file";
    case -3:
        return "-3: Error to rename a file";
    case -4:
        return "-4: Error to open a database";
    case -5:
        return "-5: Error to write a packed copy";
    default:
        return QString("%1: Error").arg(code);
    }
}

} // namespace

TDIDlg::TDIDlg(QWidget *parent)
    : d_CN0_base_Dlg(parent, RadioactivityStartNucleus(), RadioactivityModeCell(0), "Isomer Database"),
      form(new Ui::TDIDlg)
{
    result = &resultField;
    // The base form named the window after itself.
    setObjectName("TDIDlg");
    form->setupUi(this);
    SetDataBaseWindow(this, "TDIDlg", "Isomer Database");
    PlaceBaseFrameOver(form->widget_cn);

    for (int k = 0; k < IsomerFieldCount; ++k) {
        // Each cell found or missing from the form is named on the debug
        // output; a missing one's field is then left as it is.
        values[k] = findChild<QLineEdit *>(QString("edit_ID_") + FieldCodes[k]);
        qDebug() << (values[k] ? "E-field good #" : "E-field problem #") << k;
        if (!values[k]) continue;
        errors[k] = findChild<QLineEdit *>(QString("edit_ID_d") + FieldCodes[k]);
        qDebug() << (errors[k] ? "Ed-field good #" : "Ed-field problem #") << k;
        if (errors[k] && IsomerFieldTable[k].errorFlag == 0) errors[k]->hide();
    }

    connect(form->pbHelp, &QPushButton::clicked, this, &TDIDlg::CmHelp);
    connect(form->pbCancel, &QPushButton::clicked, this, &TDIDlg::CmCancel);
    connect(form->pB_DB_SAVE, &QPushButton::clicked, this, &TDIDlg::CmSave);
    connect(form->pB_DB_LEFT, &QPushButton::clicked, this, &TDIDlg::CmLeft);
    connect(form->pB_DB_RIGHT, &QPushButton::clicked, this, &TDIDlg::CmRight);
    connect(form->pB_DB_STRUCTURE, &QPushButton::clicked, this, &TDIDlg::CmStruct);
    connect(form->pB_DB_ADD_RECORD, &QPushButton::clicked, this, &TDIDlg::CmAddRecord);
    connect(form->pB_DB_DELETE, &QPushButton::clicked, this, &TDIDlg::CmDeleteRecord);

    ready = true;
    if (!TableWritable()) {
        form->pB_DB_ADD_RECORD->setText("\"Read only\" mode");
        form->pB_DB_DELETE->setText("\"Read only\" mode");
    }
    ValidNucleus(false);
}

TDIDlg::~TDIDlg()
{
    delete form;
}

QString TDIDlg::StructureFilePath()
{
    return RootFolder + "wavocfg/wavo_isomer.lst";
}

void TDIDlg::ValidNucleus(bool mismatch)
{
    d_CN0_base_Dlg::ValidNucleus(mismatch);
    if (ready && cellsOn) ShowRecord(false);
}

void TDIDlg::ShowAbsent()
{
    for (int k = 0; k < IsomerFieldCount; ++k)
        for (QLineEdit *e : {values[k], errors[k]}) {
            if (!e || (e == errors[k] && IsomerFieldTable[k].errorFlag == 0)) continue;
            e->setText("Absent!");
            e->setReadOnly(true);
        }
    form->label_DB_INDEX->setText(QString::asprintf("%d****", working->A * 100 + working->Z));
    form->label_DB_POSITION->setText(" ");
}

void TDIDlg::ShowRecord(bool keepCurrent)
{
    position = keepCurrent ? -777 : 1;
    // A nucleus the cells refuse has no records to look for.
    count = TableOpen() && statusCode != -1 ? working->FindIsomers(position) : -1;
    // The table stands on a record of another nucleus: its first one then.
    if (count == -7 && keepCurrent) {
        position = 1;
        count = working->FindIsomers(position);
    }
    if (count < 1) {
        if (position < 1) position = 1;
        ShowAbsent();
    } else {
        for (int k = 0; k < IsomerFieldCount; ++k) {
            int valueField = 0, errorField = 0;
            IsomerEntryFields(k, valueField, errorField);
            if (values[k]) {
                values[k]->setText(FieldText(valueField, k == SourceEntry || k == NameEntry));
                values[k]->setReadOnly(false);
            }
            if (errors[k] && errorField) {
                errors[k]->setText(FieldText(errorField, false));
                errors[k]->setReadOnly(false);
            }
        }
        form->label_DB_INDEX->setText(FieldText(1, false));
        form->label_DB_POSITION->setText(
            QString::asprintf("%lu", static_cast<unsigned long>(IsomerDataBase->currentRecord)));
    }
    form->label_ID_CURRENT->setText(QString::number(position));
    form->label_ID_QUANTITY->setText(QString::number(count));
    EnableCommands();
}

void TDIDlg::EnableCommands()
{
    const bool open = TableOpen(), writable = TableWritable();
    form->pB_DB_SAVE->setEnabled(count >= 1 && writable);
    form->pB_DB_DELETE->setEnabled(count >= 1 && writable);
    // Add Record stays enabled for a writable table (and a nucleus the cells
    // take): the add command would otherwise be unreachable from the dialog.
    form->pB_DB_ADD_RECORD->setEnabled(writable && statusCode != -1);
    form->pB_DB_STRUCTURE->setEnabled(open);
    form->pB_DB_LEFT->setEnabled(open);
    form->pB_DB_RIGHT->setEnabled(open);
}

void TDIDlg::LoadRecord()
{
    if (!TableOpen() || IsomerDataBase->currentRecord == 0) {
        ShowRecord(false);
        return;
    }
    const int A = FieldText(2, false).toInt();
    const int Z = FieldText(3, false).toInt();
    working->Set(Z, A - Z, 0);
    // The cells follow without a check: the record stays the one shown.
    statusCode = working->DecayModeCode();
    if (statusCode < 0 || statusCode >= DecayModeCount) statusCode = -1;
    statusLabel->setText(statusCode < 0 ? QString("error!")
                                         : QString::fromLatin1(DecayModeNames[statusCode]));
    ShowRecord(true);
    ShowNucleus(false);
}

void TDIDlg::CmLeft()
{
    // A closed table (the data base failed to open, or a delete closed it)
    // has no record to step to: moving would read a record from no file.
    if (!TableOpen()) return;
    const uint32_t r = IsomerDataBase->currentRecord;
    IsomerDataBase->GoToRecord(r > 1 ? r - 1 : 1);
    LoadRecord();
}

void TDIDlg::CmRight()
{
    // As CmLeft: no record to step to in a closed table.
    if (!TableOpen()) return;
    const uint32_t r = IsomerDataBase->currentRecord;
    IsomerDataBase->GoToRecord(r < IsomerDataBase->recordCount ? r + 1 : IsomerDataBase->recordCount);
    LoadRecord();
}

long TDIDlg::KeyEnergy()
{
    bool whole = false;
    const long energy = values[0] ? values[0]->text().trimmed().toLong(&whole) : 0;
    // -777 is the program's mark of a missing number: like a text that is no
    // whole number it leaves the energy out of the key (read as a number it
    // would file the record among the keys of the element below).
    if (!whole || energy == -777) return 0;
    if (energy < 0 || energy >= KeyEnergyLimit) {
        Warning(this, "Error!",
                QString("Gamma energy %1 keV:\nthe database key holds whole energies from 0 to %2 keV.\n"
                        "Nothing was written.")
                    .arg(energy)
                    .arg(KeyEnergyLimit - 1));
        return -1;
    }
    return energy;
}

void TDIDlg::CmSave()
{
    // Without a record of the nucleus the table stands on another nucleus's
    // record (or, closed, on none): writing would overwrite that record with
    // "Absent!" under this nucleus's key.
    if (!TableWritable() || count < 1) return;
    const long energy = KeyEnergy();
    if (energy < 0) return;
    if (values[NameEntry] && values[NameEntry]->text().trimmed().isEmpty())
        Warning(this, "Field is empty!", "Enter your name\nin the \"User name\" field!");
    DBaseFile &t = *IsomerDataBase;
    // The record as stored, put back when it cannot be moved to its place.
    const std::vector<char> stored = t.recordBuffer;
    for (int k = 0; k < IsomerFieldCount; ++k) {
        int valueField = 0, errorField = 0;
        IsomerEntryFields(k, valueField, errorField);
        if (values[k]) t.SetField(valueField, values[k]->text().toUtf8().constData());
        if (errorField && errors[k]) t.SetField(errorField, errors[k]->text().toUtf8().constData());
    }
    const unsigned long key = static_cast<unsigned long>(working->A) * 1000000UL +
                              static_cast<unsigned long>(working->Z) * 10000UL +
                              static_cast<unsigned long>(energy);
    t.SetField(1, QString::asprintf("%lu", key).toLatin1().constData());
    if (t.WriteRecord(t.currentRecord) != DBaseOk) {
        Warning(this, "Error!", "Writing to file..");
    } else if (t.MoveRecordInOrder() != DBaseOk) {
        // Out of key order the record would be lost to every search.
        t.recordBuffer = stored;
        t.WriteRecord(t.currentRecord);
        Warning(this, "Error!", "Writing to file..");
    }
    LoadRecord();
}

void TDIDlg::CmAddRecord()
{
    if (!TableWritable() || statusCode == -1) return;
    DBaseFile &t = *IsomerDataBase;
    const uint32_t previous = t.currentRecord;
    QString fields[IsomerRecordFields];
    NewIsomerRecord(working->A, working->Z, fields);
    // The new record is filled in the buffer before it is appended, so that a
    // refused write leaves the table as it was (appending the shown record
    // first would leave a duplicate of it in the table).
    t.BlankRecord();
    for (int i = 0; i < IsomerRecordFields; ++i) t.SetField(i + 1, fields[i].toUtf8().constData());
    if (t.AppendRecord() != DBaseOk) {
        Warning(this, "Error!", "Write a record to file!");
        t.GoToRecord(previous);
        ShowRecord(true);
        return;
    }
    if (t.MoveRecordInOrder() != DBaseOk) Warning(this, "Error!", "Write a record to file!");
    LoadRecord();
}

void TDIDlg::CmDeleteRecord()
{
    // A closed table has no record to delete; the delete would call it
    // "protected".
    if (!TableOpen()) return;
    if (QMessageBox::question(this, "\"Delete a record\" command",
                              "Do you want to delete\nthis database record ?",
                              QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    DBaseFile &t = *IsomerDataBase;
    const uint32_t deleted = t.currentRecord;
    const int code = t.DeleteCurrentRecord();
    if (code != 0) Warning(this, DeleteFailureTitle(code), "\"Delete Record\" command ");
    if (code == -4) {
        // The table is closed; the dialog goes without touching it again.
        CmCancel();
        return;
    }
    if (!TableOpen() || t.recordCount == 0) {
        ShowRecord(false);
        return;
    }
    t.GoToRecord(std::min(std::max<uint32_t>(deleted, 2) - 1, t.recordCount));
    LoadRecord();
}

void TDIDlg::CmStruct()
{
    // A closed table has no structure: the listing would show an empty
    // header as the isomer table's.
    if (!TableOpen()) return;
    const QString path = StructureFilePath();
    // A listing that cannot be written opens no window.
    if (IsomerDataBase->DumpStructure(path) != 1) return;
    auto *window = new TListWinFile(nullptr, path);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setModal(false);
    window->show();
    structureWindow = window;
}

void TDIDlg::CmHelp()
{
    OpenWebSitePage("paper/isomers.pdf#page=8");
}

void TDIDlg::CmOk()
{
    d_CN0_base_Dlg::CmOk();
    if (AcceptedFlag()) accept();
}

void TDIDlg::CmCancel()
{
    d_CN0_base_Dlg::CmCancel();
    reject();
}

// QDialog's own closing rejects and lets the window be freed, which a
// cancel run from inside the close would not do.
void TDIDlg::closeEvent(QCloseEvent *event)
{
    RebuildIsomerList();
    d_CN0_base_Dlg::CmCancel();
    QDialog::closeEvent(event);
}
