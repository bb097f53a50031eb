// The isomer data-base editor: its form, browsing a small table of 178Hf and
// 180Ta gamma rays, saving, adding and deleting records with their failures,
// the structure listing, closing, and a closed or read-only table.
#include "support/box_answerer.h"
#include "support/dbase_files.h"
#include "support/decay_mode_map.h"
#include "support/file_size_limit.h"
#include "support/form_entries.h"
#include "support/isomer_test_table.h"
#include "support/nucleus_cells.h"
#include "support/url_recorder.h"

#include "core/nucleardata/dbase_file.h"
#include "core/nucleardata/isomer_fields.h"
#include "core/nucleardata/nuclide_database.h"
#include "core/nuclei/element.h"
#include "core/state/globals.h"
#include "databases/tdi_dlg.h"
#include "transmission/isomer.h"
#include "transmission/isomer_list.h"
#include "transmission/result_table.h"
#include "widgets/list_windows.h"

#include "databases/ui_tdi_dlg.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

using nucleus_cells::Cell;

// The keys of the program's open table, in table order; the current record
// stays.
std::vector<uint32_t> TableKeys()
{
    DBaseFile &t = *IsomerDataBase;
    const uint32_t current = t.currentRecord;
    std::vector<uint32_t> keys;
    for (uint32_t r = 1; r <= t.recordCount; ++r)
        if (t.GoToRecord(r) == 0) keys.push_back(t.CurrentKey());
    t.GoToRecord(current);
    return keys;
}

class IsomerEditor : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(map.loaded);
        savedWorkDir = WorkDir;
        savedRootFolder = RootFolder;
        WorkDir = dir.path() + "/";
        RootFolder = dir.path() + "/";
        savedFragment = CurrentFragment;
        CurrentFragment = &fragment;
        tablePath = dir.filePath("isomer.dbf");
    }
    void TearDown() override
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<TListWinFile *>(w) || qobject_cast<TDIDlg *>(w)) delete w;
        EmptyIsomerList();
        CurrentFragment = savedFragment;
        WorkDir = savedWorkDir;
        RootFolder = savedRootFolder;
    }
    // The editor on the current fragment, shown.
    TDIDlg *Open(bool readOnly = false)
    {
        EXPECT_EQ(table.Open(tablePath, readOnly), 0);
        auto *d = new TDIDlg(nullptr);
        d->show();
        return d;
    }
    static QString Text(QWidget *d, const char *name) { return d->findChild<QLabel *>(name)->text(); }
    static QPushButton *Button(QWidget *d, const char *name) { return d->findChild<QPushButton *>(name); }
    static QLineEdit *Edit(QWidget *d, const char *name) { return d->findChild<QLineEdit *>(name); }

    InstalledDecayModeMap map;
    QTemporaryDir dir;
    QString tablePath, savedWorkDir, savedRootFolder;
    Creglage fragment{72, 106}; // 178Hf
    Creglage *savedFragment = nullptr;
    IsomerTableScope table;
};

} // namespace

// The form alone, as Designer's code builds it on a plain dialog.
TEST(IsomerEditorForm, ObjectsTextsAndTabOrder)
{
    QDialog dialog;
    Ui::TDIDlg form;
    form.setupUi(&dialog);
    EXPECT_EQ(dialog.objectName(), "TDIDlg");
    EXPECT_EQ(dialog.size(), QSize(481, 559));
    EXPECT_EQ(dialog.windowTitle(), "Isomer Database");
    static const FormEntry entries[] = {
        {"horizontalLayout", "QHBoxLayout", nullptr},
        {"verticalLayout_3", "QVBoxLayout", nullptr},
        {"widget_cn", "QWidget", nullptr},
        {"gridLayout_4", "QGridLayout", nullptr},
        {"label_9", "QLabel", "for this isotope"},
        {"label", "QLabel", "Current<br>isomeric &gamma;-ray"},
        {"label_ID_CURRENT", "QLabel", "1"},
        {"label_ID_QUANTITY", "QLabel", "1"},
        {"label_28", "QLabel", "Total number of<br> isomer &gamma;- rays"},
        {"groupBox", "QGroupBox", ""},
        {"gridLayout", "QGridLayout", nullptr},
        {"label_5", "QLabel", "Value"},
        {"label_8", "QLabel", "Error"},
        {"label_10", "QLabel", "&gamma;- energy"},
        {"label_11", "QLabel", "keV"},
        {"label_12", "QLabel", "Isomeric ratio\n(level population)"},
        {"label_13", "QLabel", "%"},
        {"label_DB_T12_STATIC", "QLabel", "T<sub> 1/2</sub>"},
        {"label_15", "QLabel", "&micro;s"},
        {"label_16", "QLabel", "Level energy"},
        {"label_23", "QLabel", "keV"},
        {"label_18", "QLabel", "J<sup> &pi;</sup>"},
        {"label_20", "QLabel", "I<sub> &gamma;</sub>"},
        {"label_21", "QLabel", "%"},
        {"label_22", "QLabel", "M<sub> &gamma;</sub>"},
        {"label_24", "QLabel", "M ratio"},
        {"label_26", "QLabel", "Conversion Coef."},
        {"label_29", "QLabel", "Data source"},
        {"line", "QFrame", nullptr},
        {"label_30", "QLabel", "User Name "},
        {"verticalLayout_2", "QVBoxLayout", nullptr},
        {"verticalLayout", "QVBoxLayout", nullptr},
        {"label_DB_INDEX_STATIC", "QLabel", "Database Index"},
        {"label_DB_INDEX", "QLabel", "15070"},
        {"groupBox_2", "QGroupBox", ""},
        {"gridLayout_7", "QGridLayout", nullptr},
        {"pB_DB_SAVE", "QPushButton", "Save"},
        {"pbCancel", "QPushButton", "Quit"},
        {"pbHelp", "QPushButton", "Help"},
        {"groupBox_3", "QGroupBox", ""},
        {"gridLayout_6", "QGridLayout", nullptr},
        {"pB_DB_ADD_RECORD", "QPushButton", "Add Record"},
        {"pB_DB_DELETE", "QPushButton", "Delete Record"},
        {"pB_DB_STRUCTURE", "QPushButton", "Show Structure"},
        {"pB_DB_LEFT", "QPushButton", ""},
        {"label_DB_POSITION", "QLabel", "2592"},
        {"pB_DB_RIGHT", "QPushButton", ""},
    };
    // The cells and their placeholders, value then error.
    static const std::map<QString, QString> cells = {
        {"edit_ID_EG", "1.0"},  {"edit_ID_dEG", "0.1"},  {"edit_ID_IT", "2.0"},    {"edit_ID_dIT", "0.2"},
        {"edit_ID_T12", "3.0"}, {"edit_ID_dT12", "0.3"}, {"edit_ID_LE", "4.0"},    {"edit_ID_dLE", "0.4"},
        {"edit_ID_JPI", "5.0"}, {"edit_ID_dJPI", "0.5"}, {"edit_ID_IG", "6.0"},    {"edit_ID_dIG", "0.6"},
        {"edit_ID_MG", "7.0"},  {"edit_ID_dMG", "0.7"},  {"edit_ID_MR", "8.0"},    {"edit_ID_dMR", "0.8"},
        {"edit_ID_CC", "9.0"},  {"edit_ID_dCC", "0.9"},  {"edit_ID_SOURCE", "10"}, {"edit_ID_dSOURCE", "0"},
        {"edit_ID_NAME", "11"}, {"edit_ID_dNAME", "0"}};
    const auto checkAll = [&] {
        CheckFormEntries(dialog, entries);
        for (const auto &[name, text] : cells) {
            const QList<QLineEdit *> found = dialog.findChildren<QLineEdit *>(name);
            ASSERT_EQ(found.size(), 1) << name.toStdString();
            EXPECT_EQ(found.front()->text(), text) << name.toStdString();
        }
    };
    checkAll();
    EXPECT_EQ(dialog.findChildren<QLineEdit *>().size(), 22);
    CheckButtonIcons(dialog, {{"pB_DB_SAVE", ":/save.png"},
                              {"pbCancel", ":/cancel.png"},
                              {"pbHelp", ":/help1.png"},
                              {"pB_DB_LEFT", ":/arrow_left.gif"},
                              {"pB_DB_RIGHT", ":/arrow_right.gif"}});
    static const char *const tabs[] = {
        "edit_ID_EG",     "edit_ID_dEG",     "edit_ID_IT",  "edit_ID_dIT",  "edit_ID_T12", "edit_ID_dT12",
        "edit_ID_LE",     "edit_ID_dLE",     "edit_ID_JPI", "edit_ID_dJPI", "edit_ID_IG",  "edit_ID_dIG",
        "edit_ID_MG",     "edit_ID_dMG",     "edit_ID_MR",  "edit_ID_dMR",  "edit_ID_CC",  "edit_ID_dCC",
        "edit_ID_SOURCE", "edit_ID_NAME",    "pB_DB_SAVE",  "pbCancel",     "pbHelp",      "pB_DB_ADD_RECORD",
        "pB_DB_DELETE",   "pB_DB_STRUCTURE", "pB_DB_LEFT",  "pB_DB_RIGHT"};
    CheckTabOrder(dialog, tabs);
    EXPECT_EQ(form.label_DB_POSITION->buddy(), form.pB_DB_RIGHT);
    EXPECT_EQ(form.label_10->buddy(), form.edit_ID_EG);

    // Every text written over comes back.
    for (QLabel *l : dialog.findChildren<QLabel *>()) l->setText("x");
    for (QAbstractButton *b : dialog.findChildren<QAbstractButton *>()) b->setText("x");
    for (QLineEdit *e : dialog.findChildren<QLineEdit *>()) e->setText("x");
    dialog.setWindowTitle("x");
    form.retranslateUi(&dialog);
    EXPECT_EQ(dialog.windowTitle(), "Isomer Database");
    checkAll();

    // The cells of the field table's entries, and which of them have no error field.
    InitIsomerFieldTable();
    const char *codes[] = {"EG", "IT", "T12", "LE", "JPI", "IG", "MG", "MR", "CC", "SOURCE", "NAME"};
    QStringList withoutError;
    for (int k = 0; k < IsomerFieldCount; ++k) {
        EXPECT_NE(dialog.findChild<QLineEdit *>(QString("edit_ID_") + codes[k]), nullptr) << codes[k];
        EXPECT_NE(dialog.findChild<QLineEdit *>(QString("edit_ID_d") + codes[k]), nullptr) << codes[k];
        if (IsomerFieldTable[k].errorFlag == 0) withoutError << QString("edit_ID_d") + codes[k];
    }
    EXPECT_EQ(withoutError, (QStringList{"edit_ID_dJPI", "edit_ID_dMG", "edit_ID_dSOURCE", "edit_ID_dNAME"}));
}

TEST_F(IsomerEditor, BrowsesTheNucleusAndTheTable)
{
    QPointer<TDIDlg> d = Open();
    EXPECT_EQ(d->windowTitle(), "Isomer Database");
    EXPECT_EQ(Text(d, "label_ID_QUANTITY"), "3");
    EXPECT_EQ(Text(d, "label_ID_CURRENT"), "1");
    EXPECT_EQ(Text(d, "label_DB_INDEX"), "178720093");
    EXPECT_EQ(Text(d, "label_DB_POSITION"), "1");
    // The error cells of the entries without an error field are hidden.
    for (const char *hidden : {"edit_ID_dJPI", "edit_ID_dMG", "edit_ID_dSOURCE", "edit_ID_dNAME"})
        EXPECT_TRUE(Edit(d, hidden)->isHidden()) << hidden;
    EXPECT_FALSE(Edit(d, "edit_ID_dEG")->isHidden());
    // SOURCE and NAME keep their inner blanks, other fields lose every blank.
    EXPECT_EQ(Edit(d, "edit_ID_EG")->text(), "93");
    EXPECT_EQ(Edit(d, "edit_ID_dEG")->text(), "0.3");
    EXPECT_EQ(Edit(d, "edit_ID_SOURCE")->text(), "ENSDF 2021");
    EXPECT_EQ(Edit(d, "edit_ID_NAME")->text(), "J. Smith");
    EXPECT_TRUE(Button(d, "pB_DB_SAVE")->isEnabled());
    EXPECT_TRUE(Button(d, "pB_DB_DELETE")->isEnabled());
    EXPECT_TRUE(Button(d, "pB_DB_ADD_RECORD")->isEnabled());
    EXPECT_EQ(Button(d, "pB_DB_ADD_RECORD")->text(), "Add Record");

    // Right: the nucleus's second record; the cells follow, the record stays.
    Button(d, "pB_DB_RIGHT")->click();
    EXPECT_EQ(Text(d, "label_ID_CURRENT"), "2");
    EXPECT_EQ(Text(d, "label_ID_QUANTITY"), "3");
    EXPECT_EQ(Text(d, "label_DB_POSITION"), "2");
    EXPECT_EQ(Text(d, "label_DB_INDEX"), "178720213");
    EXPECT_EQ(Edit(d, "edit_ID_JPI")->text(), "8-");
    EXPECT_EQ(Cell(d, "A")->text(), "178");
    EXPECT_EQ(Cell(d, "Z")->text(), "72");

    // On to the table's last record (180Ta) and once more: it stays.
    Button(d, "pB_DB_RIGHT")->click();
    EXPECT_EQ(Edit(d, "edit_ID_JPI")->text(), "16+");
    Button(d, "pB_DB_RIGHT")->click();
    EXPECT_EQ(Text(d, "label_DB_POSITION"), "4");
    EXPECT_EQ(Cell(d, "Z")->text(), "73");
    EXPECT_EQ(Cell(d, "A")->text(), "180");
    EXPECT_EQ(Text(d, "label_ID_QUANTITY"), "1");
    Button(d, "pB_DB_RIGHT")->click();
    EXPECT_EQ(Text(d, "label_DB_POSITION"), "4");
    EXPECT_EQ(Text(d, "label_DB_INDEX"), "180730077");
    EXPECT_EQ(Edit(d, "edit_ID_NAME")->text(), "A. User");

    // Back to record 1, and Left there stays.
    for (int i = 0; i < 4; ++i) Button(d, "pB_DB_LEFT")->click();
    EXPECT_EQ(Text(d, "label_DB_POSITION"), "1");
    EXPECT_EQ(Text(d, "label_DB_INDEX"), "178720093");
    EXPECT_EQ(Text(d, "label_ID_CURRENT"), "1");

    // A nucleus without records (178W): "Absent!" everywhere, read-only.
    Cell(d, "Z")->setText("74");
    EXPECT_EQ(Text(d, "label_ID_QUANTITY"), "-1");
    EXPECT_EQ(Text(d, "label_ID_CURRENT"), "1");
    EXPECT_EQ(Text(d, "label_DB_INDEX"), "17874****");
    EXPECT_EQ(Text(d, "label_DB_POSITION"), " ");
    for (QLineEdit *e : d->findChildren<QLineEdit *>()) {
        if (!e->objectName().startsWith("edit_ID_") || e->isHidden()) continue;
        EXPECT_EQ(e->text(), "Absent!") << e->objectName().toStdString();
        EXPECT_TRUE(e->isReadOnly()) << e->objectName().toStdString();
    }
    EXPECT_FALSE(Button(d, "pB_DB_SAVE")->isEnabled());
    EXPECT_FALSE(Button(d, "pB_DB_DELETE")->isEnabled());
    // Save reached all the same (the keypad or a script) writes nothing: the
    // record the table stands on belongs to another nucleus.
    const std::vector<uint32_t> keys = TableKeys();
    const QByteArray before = FileBytes(tablePath);
    d->CmSave();
    EXPECT_EQ(TableKeys(), keys);
    EXPECT_EQ(FileBytes(tablePath), before);

    // Back on 178Hf the first gamma ray shows again, editable.
    Cell(d, "Z")->setText("72");
    EXPECT_EQ(Text(d, "label_ID_QUANTITY"), "3");
    EXPECT_EQ(Edit(d, "edit_ID_EG")->text(), "93");
    EXPECT_FALSE(Edit(d, "edit_ID_EG")->isReadOnly());
    d->close();
}

TEST_F(IsomerEditor, SavesUnderTheKeyOfTheEnergyAndRefusesOneTheKeyCannotHold)
{
    QPointer<TDIDlg> d = Open();
    BoxReplies replies;
    char raw[32];
    const auto field = [&](int i) {
        IsomerDataBase->GetField(i, raw);
        return QString::fromLatin1(raw);
    };
    const QString A = field(2), Z = field(3);

    // A whole energy: the key ends in it and the record moves to its place.
    Edit(d, "edit_ID_EG")->setText("1234");
    Edit(d, "edit_ID_NAME")->setText("Smith");
    Button(d, "pB_DB_SAVE")->click();
    EXPECT_TRUE(replies.boxes.isEmpty()) << replies.boxes.join(";").toStdString();
    EXPECT_EQ(TableKeys(), (std::vector<uint32_t>{178720213, 178720325, 178721234, 180730077}));
    EXPECT_EQ(Text(d, "label_DB_POSITION"), "3");
    EXPECT_EQ(Text(d, "label_ID_CURRENT"), "3");
    EXPECT_EQ(Text(d, "label_DB_INDEX"), "178721234");
    EXPECT_EQ(field(2), A);
    EXPECT_EQ(field(3), Z);

    // -777, the program's mark of a missing number, is no energy: the key
    // ends in 0000 (read as a number it would file the record under the
    // element below), without a box.
    Edit(d, "edit_ID_EG")->setText("-777");
    Button(d, "pB_DB_SAVE")->click();
    EXPECT_TRUE(replies.boxes.isEmpty()) << replies.boxes.join(";").toStdString();
    EXPECT_EQ(TableKeys(), (std::vector<uint32_t>{178720000, 178720213, 178720325, 180730077}));
    EXPECT_EQ(Text(d, "label_DB_INDEX"), "178720000");

    // An energy with a decimal point: the key ends in 0000. A blank name warns
    // and the record is still saved.
    Edit(d, "edit_ID_EG")->setText("1234.5");
    Edit(d, "edit_ID_NAME")->setText("   ");
    Button(d, "pB_DB_SAVE")->click();
    EXPECT_EQ(replies.boxes, (QStringList{"Field is empty!|Enter your name\nin the \"User name\" field!"}));
    EXPECT_EQ(TableKeys(), (std::vector<uint32_t>{178720000, 178720213, 178720325, 180730077}));
    EXPECT_EQ(Text(d, "label_DB_POSITION"), "1");
    EXPECT_EQ(Edit(d, "edit_ID_EG")->text(), "1234.5");

    // An energy the key cannot hold (it would file the record under the next
    // element) is refused, and nothing is written.
    replies.boxes.clear();
    const QByteArray before = FileBytes(tablePath);
    for (const char *energy : {"10000", "-5"}) {
        Edit(d, "edit_ID_EG")->setText(energy);
        Button(d, "pB_DB_SAVE")->click();
    }
    ASSERT_EQ(replies.boxes.size(), 2);
    EXPECT_TRUE(replies.boxes[0].startsWith("Error!|Gamma energy 10000 keV"))
        << replies.boxes[0].toStdString();
    EXPECT_EQ(FileBytes(tablePath), before);

    // Cells with text wider than the field, UTF-8 included, and a user name.
    Edit(d, "edit_ID_EG")->setText("88");
    Edit(d, "edit_ID_SOURCE")->setText(QString::fromUtf8("X Jyväskylä")); // the last ä spans bytes 12 and 13
    Edit(d, "edit_ID_NAME")->setText("M. Curie");
    Edit(d, "edit_ID_JPI")->setText("(8-)");
    replies.boxes.clear();
    Button(d, "pB_DB_SAVE")->click();
    EXPECT_TRUE(replies.boxes.isEmpty());
    EXPECT_EQ(Edit(d, "edit_ID_SOURCE")->text(), QString::fromUtf8("X Jyväskyl"))
        << "the field holds 12 bytes";
    d->close();
    table.Close();

    // An independent dBASE reader sees the fields and the key order.
    const QString script = QString(WAVO_SOURCE_DIR) + "/tests/core/nucleardata/dbf_dump.py";
    QProcess p;
    p.start("/usr/bin/python3", {script, tablePath});
    if (!p.waitForFinished(20000) || p.exitCode() == 3 || p.error() == QProcess::FailedToStart)
        GTEST_SKIP() << "python3 with dbfread not found (Debian package python3-dbfread)";
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    // The script prints each byte as a character of its own, in UTF-8.
    const QStringList lines = QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 1 + 21 + 4);
    EXPECT_EQ(lines[0], "records 4 fields 21");
    QStringList keys;
    for (int i = 22; i < 26; ++i) keys << lines[i].section('|', 0, 0);
    EXPECT_EQ(keys, (QStringList{"178720088", "178720213", "178720325", "180730077"}));
    const QStringList saved = lines[22].split('|');
    ASSERT_EQ(saved.size(), 21);
    EXPECT_EQ(saved[1], "178");
    EXPECT_EQ(saved[2], "72");
    EXPECT_EQ(saved[3], "88");
    EXPECT_EQ(saved[11], "(8-)");
    EXPECT_EQ(QString::fromUtf8(saved[19].toLatin1()), QString::fromUtf8("X Jyväskyl"));
    EXPECT_EQ(saved[20], "M. Curie");
}

TEST_F(IsomerEditor, AddsAndDeletesRecords)
{
    QPointer<TDIDlg> d = Open();
    // Delete asks; No keeps the record.
    {
        BoxReplies no(QMessageBox::No);
        Button(d, "pB_DB_DELETE")->click();
        EXPECT_EQ(no.boxes,
                  (QStringList{"\"Delete a record\" command|Do you want to delete\nthis database record ?"}));
    }
    EXPECT_EQ(TableKeys().size(), 4u);
    BoxReplies replies;

    // A new record of 178Hf with the new-record texts, in key order.
    Button(d, "pB_DB_ADD_RECORD")->click();
    EXPECT_TRUE(replies.boxes.isEmpty());
    EXPECT_EQ(TableKeys(), (std::vector<uint32_t>{178720050, 178720093, 178720213, 178720325, 180730077}));
    EXPECT_EQ(KeysOf(tablePath).size(), 4u) << "the file's header counts the new record when the table closes";
    EXPECT_EQ(Text(d, "label_DB_INDEX"), "178720050");
    EXPECT_EQ(Text(d, "label_ID_QUANTITY"), "4");
    const std::map<const char *, const char *> fresh = {
        {"edit_ID_EG", "50"}, {"edit_ID_dEG", "AP"}, {"edit_ID_IT", "10"},  {"edit_ID_dIT", "AP"},
        {"edit_ID_T12", "1"}, {"edit_ID_LE", "50"},  {"edit_ID_IG", "100"}, {"edit_ID_dIG", "AP"},
        {"edit_ID_JPI", ""},  {"edit_ID_MR", ""},    {"edit_ID_dCC", ""},   {"edit_ID_SOURCE", "WAVO"},
        {"edit_ID_NAME", ""}};
    for (const auto &[name, text] : fresh) EXPECT_EQ(Edit(d, name)->text(), text) << name;

    // Yes on the first record leaves record 1 current.
    Button(d, "pB_DB_DELETE")->click();
    EXPECT_EQ(TableKeys(), (std::vector<uint32_t>{178720093, 178720213, 178720325, 180730077}));
    EXPECT_EQ(IsomerDataBase->currentRecord, 1u);
    EXPECT_EQ(Text(d, "label_DB_POSITION"), "1");
    EXPECT_EQ(Text(d, "label_DB_INDEX"), "178720093");
    EXPECT_EQ(Text(d, "label_ID_QUANTITY"), "3");

    // A middle record: the one before it becomes current.
    Button(d, "pB_DB_RIGHT")->click();
    Button(d, "pB_DB_RIGHT")->click();
    replies.boxes.clear();
    Button(d, "pB_DB_DELETE")->click();
    EXPECT_EQ(TableKeys(), (std::vector<uint32_t>{178720093, 178720213, 180730077}));
    EXPECT_EQ(Text(d, "label_DB_INDEX"), "178720213");
    EXPECT_EQ(Text(d, "label_ID_CURRENT"), "2");

    // The first record of a nucleus without any (179Hf) goes between the others.
    Cell(d, "A")->setText("179");
    EXPECT_EQ(Text(d, "label_ID_QUANTITY"), "-1");
    replies.boxes.clear();
    Button(d, "pB_DB_ADD_RECORD")->click();
    EXPECT_EQ(TableKeys(), (std::vector<uint32_t>{178720093, 178720213, 179720050, 180730077}));
    EXPECT_EQ(Text(d, "label_ID_QUANTITY"), "1");
    EXPECT_EQ(Text(d, "label_DB_POSITION"), "3");
    EXPECT_EQ(Edit(d, "edit_ID_EG")->text(), "50");
    EXPECT_EQ(Cell(d, "A")->text(), "179");
    EXPECT_TRUE(replies.boxes.isEmpty()) << replies.boxes.join(";").toStdString();
    d->close();
}

// A write that the system refuses in Add Record leaves the table as it was:
// no copy of the previous record, no half record.
TEST_F(IsomerEditor, RefusedAddLeavesTheTable)
{
    QPointer<TDIDlg> d = Open();
    BoxReplies replies;
    Button(d, "pB_DB_RIGHT")->click();
    const QByteArray before = FileBytes(tablePath);
    {
        FileSizeLimit limit(before.size());
        Button(d, "pB_DB_ADD_RECORD")->click();
    }
    EXPECT_EQ(replies.boxes, (QStringList{"Error!|Write a record to file!"}));
    EXPECT_EQ(IsomerDataBase->recordCount, 4u);
    EXPECT_EQ(Text(d, "label_DB_POSITION"), "2");
    EXPECT_EQ(Text(d, "label_DB_INDEX"), "178720213");
    EXPECT_EQ(FileBytes(tablePath), before);

    // The same on a nucleus without records (179Hf): it stays without.
    Cell(d, "A")->setText("179");
    {
        FileSizeLimit limit(before.size());
        Button(d, "pB_DB_ADD_RECORD")->click();
    }
    EXPECT_EQ(replies.boxes.size(), 2);
    EXPECT_EQ(IsomerDataBase->recordCount, 4u);
    EXPECT_EQ(Text(d, "label_ID_QUANTITY"), "-1");
    EXPECT_EQ(Edit(d, "edit_ID_EG")->text(), "Absent!");
    EXPECT_EQ(FileBytes(tablePath), before);
    d->close();
    table.Close();
    EXPECT_EQ(KeysOf(tablePath), (std::vector<uint32_t>{178720093, 178720213, 178720325, 180730077}));
}

// A save that the system refuses says so, also when only the move to the
// place of a new key is refused; the table keeps the record as stored, and
// the editor shows it again.
TEST_F(IsomerEditor, RefusedSaveKeepsTheRecord)
{
    QPointer<TDIDlg> d = Open();
    BoxReplies replies;
    const QByteArray before = FileBytes(tablePath);
    Edit(d, "edit_ID_EG")->setText("1234");
    Edit(d, "edit_ID_NAME")->setText("Smith");
    {
        FileSizeLimit limit(100); // the records lie beyond the limit
        Button(d, "pB_DB_SAVE")->click();
    }
    EXPECT_EQ(replies.boxes, (QStringList{"Error!|Writing to file.."}));
    EXPECT_EQ(FileBytes(tablePath), before);
    EXPECT_EQ(Text(d, "label_DB_INDEX"), "178720093");
    EXPECT_EQ(Edit(d, "edit_ID_EG")->text(), "93");
    EXPECT_EQ(Edit(d, "edit_ID_NAME")->text(), "J. Smith");

    // The record is written in its place, but moving it to the place of its
    // new key (the third) meets the limit: the table keeps it where and as
    // it was.
    replies.boxes.clear();
    Edit(d, "edit_ID_EG")->setText("1234");
    {
        FileSizeLimit limit(IsomerDataBase->headerLength + 2 * IsomerDataBase->recordLength + 9);
        Button(d, "pB_DB_SAVE")->click();
    }
    EXPECT_EQ(replies.boxes, (QStringList{"Error!|Writing to file.."}));
    EXPECT_EQ(FileBytes(tablePath), before);
    EXPECT_EQ(TableKeys(), (std::vector<uint32_t>{178720093, 178720213, 178720325, 180730077}));
    EXPECT_EQ(Text(d, "label_DB_INDEX"), "178720093");
    EXPECT_EQ(Edit(d, "edit_ID_EG")->text(), "93");
    d->close();
}

TEST_F(IsomerEditor, DeleteFailuresNameTheirCode)
{
    QPointer<TDIDlg> d = Open();
    struct Case
    {
        const char *failing; // the rename whose source holds this text fails
        const char *title;
    };
    static const char *failing = nullptr;
    for (const Case &c :
         {Case{"isomer.dbf", "-2: Error to remove a file"}, Case{".db1", "-3: Error to rename a file"}}) {
        SCOPED_TRACE(c.title);
        failing = c.failing;
        DBaseRenameFile = [](const char *from, const char *to) {
            return failing && QByteArray(from).endsWith(failing) ? -1 : std::rename(from, to);
        };
        BoxReplies replies;
        Button(d, "pB_DB_RIGHT")->click();
        Button(d, "pB_DB_DELETE")->click();
        DBaseRenameFile = std::rename;
        ASSERT_EQ(replies.boxes.size(), 2);
        EXPECT_EQ(replies.boxes[1], QString(c.title) + "|\"Delete Record\" command ");
        // The table is open and whole; the record before is shown.
        ASSERT_FALSE(d.isNull());
        EXPECT_NE(IsomerDataBase->state, 0u);
        EXPECT_EQ(IsomerDataBase->recordCount, 4u);
        EXPECT_EQ(Text(d, "label_DB_POSITION"), "1");
    }
    // A packed copy that the disc does not take whole never replaces the
    // table: record 1 (bytes 705 to 916) can be marked, the copy of three
    // records (1339 bytes) cannot be written.
    Button(d, "pB_DB_LEFT")->click();
    BoxReplies replies;
    {
        FileSizeLimit limit(1000);
        Button(d, "pB_DB_DELETE")->click();
    }
    EXPECT_EQ(replies.boxes.value(1), "-5: Error to write a packed copy|\"Delete Record\" command ");
    EXPECT_EQ(TableKeys(), (std::vector<uint32_t>{178720093, 178720213, 178720325, 180730077}));
    EXPECT_FALSE(QFile::exists(dir.filePath("isomer.db1")));
    EXPECT_EQ(Text(d, "label_DB_POSITION"), "1");
    d->close();
}

// Reopening fails after the file was replaced: the dialog closes, the table
// stays closed, and the lookups of the isomers answer for a closed table.
TEST_F(IsomerEditor, ClosedAfterAFailedReopen)
{
    QPointer<TDIDlg> d = Open();
    BoxReplies replies;
    RefusedTablePath() = QFile::encodeName(tablePath);
    DBaseOpenFile = OpenRefusingArmedTable;
    Button(d, "pB_DB_DELETE")->click();
    DBaseOpenFile = std::fopen;
    RefusedTablePath().clear();
    EXPECT_EQ(replies.boxes.value(1), "-4: Error to open a database|\"Delete Record\" command ");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(d.isNull());
    ASSERT_NE(IsomerDataBase, nullptr);
    EXPECT_EQ(IsomerDataBase->state, 0u);
    EXPECT_EQ(Celement(72, 106).IsomerCount(), -1);
    int position = 1;
    EXPECT_EQ(Celement(72, 106).FindIsomers(position), -1);

    // A new editor on the closed table: "Absent!" and nothing that writes.
    QPointer<TDIDlg> again = new TDIDlg(nullptr);
    EXPECT_EQ(Edit(again, "edit_ID_EG")->text(), "Absent!");
    EXPECT_EQ(Text(again, "label_ID_QUANTITY"), "-1");
    for (const char *name : {"pB_DB_SAVE", "pB_DB_DELETE", "pB_DB_ADD_RECORD", "pB_DB_STRUCTURE"})
        EXPECT_FALSE(Button(again, name)->isEnabled()) << name;
    again->CmSave();
    again->CmAddRecord();
    again->CmDeleteRecord();
    again->CmRight();
    again->CmLeft();
    EXPECT_TRUE(replies.boxes.size() == 2) << replies.boxes.join(";").toStdString();
    delete again;
}

TEST_F(IsomerEditor, ReadOnlyTableOffersNothingThatWrites)
{
    QPointer<TDIDlg> d = Open(true);
    ASSERT_EQ(IsomerDataBase->openMode, 1u);
    EXPECT_FALSE(Button(d, "pB_DB_ADD_RECORD")->isEnabled());
    EXPECT_FALSE(Button(d, "pB_DB_SAVE")->isEnabled());
    EXPECT_FALSE(Button(d, "pB_DB_DELETE")->isEnabled());
    EXPECT_EQ(Button(d, "pB_DB_ADD_RECORD")->text(), "\"Read only\" mode");
    EXPECT_EQ(Button(d, "pB_DB_DELETE")->text(), "\"Read only\" mode");
    EXPECT_EQ(Text(d, "label_ID_QUANTITY"), "3");
    // The command itself, reached otherwise, meets the protected table.
    BoxReplies replies;
    d->CmDeleteRecord();
    EXPECT_EQ(replies.boxes.value(1), "-1: Database file is protected|\"Delete Record\" command ");
    EXPECT_EQ(IsomerDataBase->recordCount, 4u);
    d->close();
}

TEST_F(IsomerEditor, ShowsTheStructureUnderTheRootFolder)
{
    QPointer<TDIDlg> d = Open();
    ASSERT_TRUE(QDir(dir.path()).mkdir("wavocfg")); // as installed beside the program
    WorkDir = dir.filePath("elsewhere") + "/"; // not where the listing goes
    Button(d, "pB_DB_STRUCTURE")->click();
    const QString listing = dir.filePath("wavocfg/wavo_isomer.lst");
    ASSERT_EQ(TDIDlg::StructureFilePath(), listing);
    const QString text = QString::fromLatin1(FileBytes(listing));
    EXPECT_TRUE(text.contains("Number of fields:  21")) << text.toStdString();
    EXPECT_TRUE(text.contains("Number of records: 4"));
    ASSERT_NE(d->StructureWindow(), nullptr);
    EXPECT_TRUE(d->StructureWindow()->isVisible());
    EXPECT_FALSE(d->StructureWindow()->isModal());
    delete d->StructureWindow();

    // A listing that cannot be written opens no window and shows no box.
    QDir(dir.path()).mkdir("blocked");
    QFile file(dir.filePath("blocked/wavocfg"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)); // a file where the folder should be
    file.close();
    RootFolder = dir.filePath("blocked") + "/";
    BoxReplies replies;
    Button(d, "pB_DB_STRUCTURE")->click();
    EXPECT_TRUE(replies.boxes.isEmpty()) << replies.boxes.join(";").toStdString();
    EXPECT_EQ(d->StructureWindow(), nullptr);
    d->close();
}

TEST_F(IsomerEditor, HelpOpensTheIsomerPaper)
{
    QPointer<TDIDlg> d = Open();
    UrlRecorder urls;
    Button(d, "pbHelp")->click();
    ASSERT_EQ(urls.opened.size(), 1);
    EXPECT_TRUE(urls.opened[0].endsWith("paper/isomers.pdf#page=8")) << urls.opened[0].toStdString();
    d->close();
}

// The close button rebuilds the isomer list of the calculated nuclei (here:
// none, so the list empties); Quit and Esc leave it.
TEST_F(IsomerEditor, OnlyTheCloseButtonRebuildsTheIsomerList)
{
    ClearResultTable();
    struct Case
    {
        const char *how;
        bool rebuilt;
    };
    for (const Case &c : {Case{"Quit", false}, Case{"Esc", false}, Case{"close button", true}}) {
        SCOPED_TRACE(c.how);
        QPointer<TDIDlg> d = Open();
        EmptyIsomerList();
        AppendToIsomerList(new Cisomer(Celement(72, 106), 0, 0, 0));
        ASSERT_EQ(IsomerListLast, 0);
        if (QString(c.how) == "Quit")
            Button(d, "pbCancel")->click();
        else if (QString(c.how) == "Esc")
            QTest::keyClick(d.data(), Qt::Key_Escape);
        else
            d->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(d.isNull());
        EXPECT_EQ(IsomerListLast, c.rebuilt ? -1 : 0);
        table.Close();
    }
}
