// The "Databases" window on a copy of the installed nuclide data base and a
// temporary user mass-excess file: the values of a record against AME2016
// (data/sources/mass16.txt), the half-life labels, browsing, the units, saving
// and adding records, the structure listing and the user-file view; and the
// note on the half-life calculations.
#include "support/box_answerer.h"
#include "support/dbase_files.h"
#include "support/file_size_limit.h"
#include "support/installed_data_fixture.h"
#include "support/isomer_test_table.h"
#include "support/nucleus_cells.h"
#include "support/url_recorder.h"

#include "core/distributions/text_tokens.h"
#include "core/nucleardata/dbase_file.h"
#include "core/nucleardata/mass_tables.h"
#include "core/nucleardata/nuclide_database.h"
#include "core/nuclei/element.h"
#include "core/state/globals.h"
#include "databases/tdatabase_about_dlg.h"
#include "databases/tdb_dlg.h"
#include "widgets/list_windows.h"

#include "databases/ui_tdatabase_about_dlg.h"
#include "databases/ui_tdb_dlg.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <vector>

namespace {

// AME2016 mass excesses (keV) from data/sources/mass16.txt.
constexpr double MeFe56 = -60607.082, MeCo56 = -56040.402, MeMn56 = -56911.538;

class NuclideDataBaseWindow : public InstalledDataTest
{
protected:
    void SetUp() override
    {
        InstalledDataTest::SetUp();
        const QString installed = QString(WAVO_CFG_DIR) + "/wavo2016.dbf";
        QDir().mkpath(dir.filePath("wavocfg"));
        tablePath = dir.filePath("wavocfg/wavo2016.dbf");
        ASSERT_TRUE(QFile::copy(installed, tablePath));
        QFile::setPermissions(tablePath, QFile::ReadOwner | QFile::WriteOwner);
        userPath = dir.filePath("wavocfg/AME2016.wme");
        // The listing goes to the configuration folder of the test.
        WorkDir = dir.path() + "/";
        savedFragment = CurrentFragment;
        CurrentFragment = &fragment;
        savedMassFile = MassExcessFile;
        MassExcessFile = "AME2016.wme";
    }
    void TearDown() override
    {
        QList<QPointer<QWidget>> windows;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<TListWinFile *>(w) || qobject_cast<TDBDlg *>(w)) windows << w;
        for (const QPointer<QWidget> &w : windows) delete w.data();
        if (NuclideDataBase) CloseNuclearDataBases();
        MassTables = masses;
        delete ownMasses;
        MassExcessFile = savedMassFile;
        CurrentFragment = savedFragment;
        InstalledDataTest::TearDown();
    }
    // Opens the copy and builds the mass tables on base table b.
    void OpenTables(int b, bool readOnly = false)
    {
        // A table the program may only read (root writes any file).
        if (readOnly) DBaseOpenFile = OpenWithoutWriting;
        const int code = OpenNuclideDataBase(tablePath);
        DBaseOpenFile = std::fopen;
        ASSERT_EQ(code, 0);
        ASSERT_EQ(NuclideDataBase->openMode, readOnly ? 1u : 2u);
        ownMasses = new MassTableSet(0, b, 2);
        ownMasses->userMassFilePath = userPath;
        ownMasses->LoadDataBaseMasses();
        ownMasses->BuildEffectiveTable();
        MassTables = ownMasses;
    }
    TDBDlg *Open(int Z, int N)
    {
        fragment.Set(Z, N, Z);
        auto *d = new TDBDlg(nullptr);
        d->show();
        return d;
    }
    static QString Label(QWidget *d, const char *name) { return d->findChild<QLabel *>(name)->text(); }
    static QLineEdit *Edit(QWidget *d, const char *name) { return d->findChild<QLineEdit *>(name); }
    static QPushButton *Button(QWidget *d, const char *name) { return d->findChild<QPushButton *>(name); }
    // Field i of the record of (Z, N) in the file, blanks removed.
    QString FileField(int Z, int N, int i)
    {
        DBaseFile t(tablePath);
        if (t.Open() != 0) return "no table";
        for (uint32_t r = 1; r <= t.recordCount; ++r)
            if (t.GoToRecord(r) == 0 && t.CurrentKey() == uint32_t(Z * 1000 + N)) {
                char text[260];
                t.GetField(i, text);
                TrimSpaces(text, true);
                return QString::fromLatin1(text);
            }
        return "no record";
    }

    QTemporaryDir dir;
    QString tablePath, userPath, savedMassFile;
    Creglage fragment{26, 30};
    Creglage *savedFragment = nullptr;
    MassTableSet *ownMasses = nullptr;
};

} // namespace

TEST(NuclideDataBaseForm, ObjectsAndTexts)
{
    QDialog dialog;
    Ui::TDBDlg form;
    form.setupUi(&dialog);
    EXPECT_EQ(dialog.objectName(), "TDBDlg");
    EXPECT_EQ(dialog.size(), QSize(451, 682));
    EXPECT_EQ(dialog.windowTitle(), "Databases");
    EXPECT_EQ(form.label_DB_MESSAGE->text(), "Put \"*\" into a cell if value is unknown");
    EXPECT_EQ(form.pbHelp->text(), " Help");
    EXPECT_EQ(form.groupBox_46->title(), "Half-life (sec)");
    EXPECT_EQ(form.label_14->text(), "&beta;<sup>-</sup> decay");
    EXPECT_EQ(form.edit_DB_S1P->text(), "Sn");
}

// OK, the close button and Esc all give the rejected result.
TEST(HalfLifeNote, EveryWayOutRejects)
{
    for (int way = 0; way < 3; ++way) {
        TDatabaseAboutDlg note(nullptr);
        EXPECT_EQ(note.windowTitle(), "About Half-life Calculations");
        // Opened without a parent: a window of its own, title bar and close
        // button only.
        // (Qt adds the plain window type and the system menu to a top-level
        // window's title bar itself.)
        EXPECT_EQ(note.windowType(), Qt::Window);
        for (Qt::WindowType hint : {Qt::WindowTitleHint, Qt::WindowCloseButtonHint})
            EXPECT_TRUE(note.windowFlags().testFlag(hint));
        for (Qt::WindowType hint :
             {Qt::WindowMinimizeButtonHint, Qt::WindowMaximizeButtonHint, Qt::WindowContextHelpButtonHint})
            EXPECT_FALSE(note.windowFlags().testFlag(hint));
        note.show();
        EXPECT_TRUE(note.isWindow());
        EXPECT_TRUE(QApplication::topLevelWidgets().contains(&note));
        note.hide();
        QTimer::singleShot(0, [&] {
            if (way == 0) note.Form()->pbOk->click();
            if (way == 1) note.close();
            if (way == 2) QTest::keyClick(&note, Qt::Key_Escape);
        });
        EXPECT_EQ(note.exec(), QDialog::Rejected) << way;
    }
}

TEST_F(NuclideDataBaseWindow, Fe56RecordAgreesWithAme2016)
{
    OpenTables(0);
    TDBDlg *d = Open(26, 30);
    EXPECT_EQ(d->View(), 0);
    EXPECT_TRUE(d->FoundFlag());
    // The data base keeps the mass excess in MeV with its own digits.
    const QString me = Edit(d, "edit_DB_ME")->text();
    const int digits = me.size() - me.indexOf('.') - 1;
    EXPECT_NEAR(me.toDouble(), MeFe56 / 1000, 0.5 * std::pow(10.0, -digits) + 1e-9) << me.toStdString();
    // The binding energy, stored with eight decimals, shows rounded to the
    // cells' six: AME2016 mass excesses of 1H (7288.97061 keV), the neutron
    // (8071.31713 keV) and 56Fe; B = 26 M(1H) + 30 M(n) - M.
    const QString be = Edit(d, "edit_DB_BE")->text();
    EXPECT_EQ(be.size() - be.indexOf('.') - 1, 6) << be.toStdString();
    EXPECT_NEAR(be.toDouble(), (26 * 7288.97061 + 30 * 8071.31713 - MeFe56) / 1000, 0.5e-6 + 1e-9)
        << be.toStdString();
    // Left with its stored eight decimals, the cell would take a letter typed
    // after them, and Save would write it into the data base.
    QLineEdit *beCell = Edit(d, "edit_DB_BE");
    beCell->setFocus();
    beCell->end(false);
    QTest::keyClicks(beCell, "x");
    EXPECT_EQ(beCell->text(), be);
    // Q values from mass-excess differences of the data base's masses.
    EXPECT_NEAR(Edit(d, "edit_DB_BETA")->text().toDouble(), (MeFe56 - MeCo56) / 1000, 1e-3);
    EXPECT_NEAR(Edit(d, "edit_DB_BETAP")->text().toDouble(), (MeFe56 - MeMn56) / 1000, 1e-3);
    EXPECT_EQ(Label(d, "label_DB_INDEX"), "Index=26030");
    EXPECT_EQ(Label(d, "label_DB_N"), "N=30");
    EXPECT_EQ(Label(d, "label_DB_ELEMENT_NAME").trimmed(), "Iron");
    EXPECT_NE(Label(d, "label_DB_POSITION").trimmed(), "");
    // Stable: the abundance, without an uncertainty.
    EXPECT_EQ(Label(d, "label_DB_T12_EXP"), "stable");
    EXPECT_EQ(d->Form()->cmb_DB_COMBO->currentText(), "stable");
    EXPECT_EQ(Label(d, "label_DB_T12_STATIC"), "Abundance,%");
    EXPECT_TRUE(Edit(d, "edit_DB_DT12")->isHidden());
    EXPECT_TRUE(Button(d, "pB_DB_SAVE")->isEnabled());
    EXPECT_FALSE(Button(d, "pB_DB_ADD_RECORD")->isEnabled());
}

TEST_F(NuclideDataBaseWindow, HalfLifeLabels)
{
    OpenTables(0);
    // 14C: the data-base value times its unit's factor.
    TDBDlg *d = Open(6, 8);
    const double value = FileField(6, 8, 13).toDouble();
    const int unit = FindHalfLifeUnit(FileField(6, 8, 14).toLatin1().constData());
    ASSERT_GE(unit, 0);
    EXPECT_EQ(Label(d, "label_DB_T12_EXP"), numberZero(value * HalfLifeUnitTable[unit].seconds, 'e', 2, 10));
    // Z of 130 or more: no record.
    nucleus_cells::Type(d, 130, 330);
    EXPECT_FALSE(d->FoundFlag());
    for (const char *cell : {"edit_DB_ME", "edit_DB_dME", "edit_DB_BETA", "edit_DB_S1P", "edit_DB_dS1P"})
        EXPECT_EQ(Edit(d, cell)->text(), "Absent!") << cell;
    EXPECT_EQ(d->Form()->cmb_DB_COMBO->currentText(), "unknown");
    EXPECT_EQ(Label(d, "label_DB_POSITION"), " ");
}

TEST_F(NuclideDataBaseWindow, UnboundNucleusWithoutValue)
{
    OpenTables(0);
    // The lightest particle-unbound nucleus whose data base has no half-life.
    int Z = 0, N = 0;
    for (int z = 1; z <= 20 && !Z; ++z)
        for (int n = 0; n <= 2 * z + 4 && !Z; ++n) {
            const Celement e(z, n);
            if (e.IsParticleUnbound(nullptr) && e.HalfLifeByModel(0, false, nullptr) < 0) Z = z, N = n;
        }
    ASSERT_GT(Z, 0);
    TDBDlg *d = Open(Z, N);
    EXPECT_EQ(Label(d, "label_DB_T12_EXP"), "unbound") << Z << " " << N;
    EXPECT_EQ(Label(d, "label_DB_T12_BETA"), " ");
    EXPECT_EQ(Label(d, "label_DB_T12_ALPHA"), " ");
}

TEST_F(NuclideDataBaseWindow, BrowsingStopsAtTheEndsAndFollowsTheElement)
{
    OpenTables(0);
    TDBDlg *d = Open(26, 30);
    NuclideDataBase->GoToRecord(1);
    d->CmLeft();
    EXPECT_EQ(NuclideDataBase->currentRecord, 1u);
    EXPECT_EQ(Label(d, "label_DB_POSITION"), "1");
    const uint32_t last = NuclideDataBase->recordCount;
    NuclideDataBase->GoToRecord(last);
    d->CmRight();
    EXPECT_EQ(NuclideDataBase->currentRecord, last);
    // The last record of one element, then the first of the next.
    uint32_t r = 1;
    for (; r < last; ++r) {
        NuclideDataBase->GoToRecord(r + 1);
        const uint32_t next = NuclideDataBase->CurrentKey() / 1000;
        NuclideDataBase->GoToRecord(r);
        if (NuclideDataBase->CurrentKey() / 1000 == 25 && next == 26) break;
    }
    // The half-life look-ups of each record shown leave the table on other
    // records; Left then Right must still step from the record shown.
    d->CmLeft();
    d->CmRight();
    ASSERT_EQ(NuclideDataBase->currentRecord, r);
    EXPECT_EQ(Label(d, "label_DB_ELEMENT_NAME").trimmed(), "Manganese");
    d->CmRight();
    EXPECT_EQ(NuclideDataBase->currentRecord, r + 1);
    EXPECT_EQ(Label(d, "label_DB_ELEMENT_NAME").trimmed(), "Iron");
    EXPECT_EQ(nucleus_cells::Cell(d, "Z")->text(), "26");
    EXPECT_EQ(d->WorkingNucleus().Z, 26);
    EXPECT_EQ(Label(d, "label_DB_POSITION"), QString::number(r + 1));
}

TEST_F(NuclideDataBaseWindow, AbundanceChecksAndSave)
{
    OpenTables(0);
    TDBDlg *d = Open(26, 30);
    const QByteArray before = FileBytes(tablePath);
    for (const char *wrong : {"0", "100.5", "1e3"}) {
        BoxAnswerer boxes;
        Edit(d, "edit_DB_T12")->setText(wrong);
        d->CmSave();
        ASSERT_EQ(boxes.boxes.size(), 1) << wrong;
        EXPECT_TRUE(boxes.boxes[0].startsWith("Check abundance cell!|")) << boxes.boxes[0].toStdString();
    }
    EXPECT_EQ(FileBytes(tablePath), before);
    Edit(d, "edit_DB_T12")->setText("100");
    // Another nucleus's look-up moves the table in between.
    Celement(82, 126).FindInNuclideDataBase();
    d->CmSave();
    EXPECT_EQ(FileField(26, 30, 13), "100");
    EXPECT_EQ(FileField(26, 30, 14), "stable");
    EXPECT_NE(FileField(82, 126, 13), "100");
    // Only the record of 56Fe changed.
    const QByteArray after = FileBytes(tablePath);
    ASSERT_EQ(after.size(), before.size());
    DBaseFile t(tablePath);
    ASSERT_EQ(t.Open(), 0);
    uint32_t record = 0;
    for (uint32_t r = 1; r <= t.recordCount && !record; ++r)
        if (t.GoToRecord(r) == 0 && t.CurrentKey() == 26030u) record = r;
    const int start = t.headerLength + int(record - 1) * t.recordLength;
    EXPECT_EQ(after.left(start), before.left(start));
    EXPECT_EQ(after.mid(start + t.recordLength), before.mid(start + t.recordLength));
}

TEST_F(NuclideDataBaseWindow, UnknownAndPrivateUnits)
{
    OpenTables(0);
    TDBDlg *d = Open(26, 30);
    // A unit name outside the list reads as "unknown"; saving writes it so.
    NuclideDataBase->SetField(14, "fortnight");
    ASSERT_EQ(NuclideDataBase->WriteRecord(NuclideDataBase->currentRecord), 0);
    d->ValidNucleus(false);
    EXPECT_EQ(d->Form()->cmb_DB_COMBO->currentText(), "unknown");
    d->CmSave();
    EXPECT_EQ(FileField(26, 30, 14), "unknown");
    EXPECT_EQ(FileField(26, 30, 13), "*");
    // "private": shown without the "*", saved with it.
    Celement(26, 30).FindInNuclideDataBase();
    NuclideDataBase->SetField(13, "*note");
    NuclideDataBase->SetField(14, "private");
    NuclideDataBase->SetField(15, "*why");
    ASSERT_EQ(NuclideDataBase->WriteRecord(NuclideDataBase->currentRecord), 0);
    d->ValidNucleus(false);
    EXPECT_EQ(Edit(d, "edit_DB_T12")->text(), "note");
    EXPECT_EQ(Edit(d, "edit_DB_DT12")->text(), "why");
    EXPECT_EQ(Label(d, "label_DB_T12_STATIC"), "Private string");
    Edit(d, "edit_DB_T12")->setText("other");
    d->CmSave();
    EXPECT_EQ(FileField(26, 30, 13), "*other");
    EXPECT_EQ(FileField(26, 30, 15), "*why");
}

TEST_F(NuclideDataBaseWindow, TooLongCellIsRefused)
{
    OpenTables(0);
    TDBDlg *d = Open(26, 30);
    const QByteArray before = FileBytes(tablePath);
    Edit(d, "edit_DB_S1N")->setText("1.2345678901234567");
    BoxAnswerer boxes;
    d->CmSave();
    ASSERT_EQ(boxes.boxes.size(), 1);
    EXPECT_TRUE(boxes.boxes[0].contains("S 1n")) << boxes.boxes[0].toStdString();
    EXPECT_EQ(FileBytes(tablePath), before);
}

// A lone "*" marks a value unknown: the cells take it and Save stores it.
TEST_F(NuclideDataBaseWindow, StarMarksAValueUnknown)
{
    OpenTables(0);
    TDBDlg *d = Open(26, 30);
    QLineEdit *cell = Edit(d, "edit_DB_dS2P");
    cell->clear();
    QTest::keyClicks(cell, "*");
    EXPECT_EQ(cell->text(), "*");
    EXPECT_TRUE(cell->hasAcceptableInput());
    QTest::keyClicks(Edit(d, "edit_DB_S2P"), "x");
    EXPECT_FALSE(Edit(d, "edit_DB_S2P")->text().endsWith("x"));
    d->CmSave();
    EXPECT_EQ(FileField(26, 30, 19), "*");
}

// Save is offered for a nucleus without a record too; its cells hold only
// "Absent!", and writing them would overwrite the record of another nucleus.
TEST_F(NuclideDataBaseWindow, SaveWithoutARecordOverwritesNoOtherRecord)
{
    OpenTables(0);
    TDBDlg *d = Open(26, 30);
    nucleus_cells::Type(d, 110, 310);
    ASSERT_FALSE(d->FoundFlag());
    EXPECT_TRUE(Button(d, "pB_DB_SAVE")->isEnabled());
    EXPECT_EQ(Edit(d, "edit_DB_S1N")->text(), "Absent!");
    // The unit list turned to "unknown", which blanks the half-life cells.
    EXPECT_EQ(Edit(d, "edit_DB_T12")->text(), " ");
    const QByteArray before = FileBytes(tablePath);
    BoxAnswerer boxes;
    d->CmSave();
    ASSERT_EQ(boxes.boxes.size(), 1);
    EXPECT_EQ(boxes.boxes[0], "Error!|Writing to file..");
    EXPECT_EQ(FileBytes(tablePath), before);
}

// Cells the panel refuses (A below Z) give no nucleus: no record is added
// with a key of no nucleus.
TEST_F(NuclideDataBaseWindow, RefusedCellsAddNoRecord)
{
    OpenTables(0);
    TDBDlg *d = Open(26, 30);
    nucleus_cells::Type(d, 26, 20);
    ASSERT_EQ(nucleus_cells::Status(d), "error!");
    EXPECT_FALSE(Button(d, "pB_DB_ADD_RECORD")->isEnabled());
    const uint32_t count = NuclideDataBase->recordCount;
    d->CmAddRecord();
    EXPECT_EQ(NuclideDataBase->recordCount, count);
}

TEST_F(NuclideDataBaseWindow, WriteProtectedTableOffersNoWrite)
{
    OpenTables(0, true);
    TDBDlg *d = Open(26, 30);
    EXPECT_FALSE(Button(d, "pB_DB_SAVE")->isEnabled());
    nucleus_cells::Type(d, 110, 310);
    EXPECT_FALSE(d->FoundFlag());
    EXPECT_FALSE(Button(d, "pB_DB_ADD_RECORD")->isEnabled());
}

TEST_F(NuclideDataBaseWindow, AddRecordKeepsKeyOrder)
{
    OpenTables(0);
    TDBDlg *d = Open(26, 30);
    nucleus_cells::Type(d, 110, 310);
    ASSERT_FALSE(d->FoundFlag());
    ASSERT_TRUE(Button(d, "pB_DB_ADD_RECORD")->isEnabled());
    const uint32_t count = NuclideDataBase->recordCount;
    d->CmAddRecord();
    EXPECT_TRUE(d->FoundFlag());
    EXPECT_EQ(NuclideDataBase->recordCount, count + 1);
    EXPECT_EQ(FileField(110, 200, 13), "0");
    EXPECT_EQ(FileField(110, 200, 14), "ky");
    EXPECT_EQ(FileField(110, 200, 5), "*");
    EXPECT_EQ(FileField(110, 200, 22), "*");
    EXPECT_EQ(FileField(110, 200, 3), FileField(110, 199, 3) == "no record" ? "Ds" : FileField(110, 199, 3));
    CloseNuclearDataBases();
    const std::vector<uint32_t> keys = KeysOf(tablePath);
    ASSERT_EQ(keys.size(), count + 1);
    for (size_t i = 1; i < keys.size(); ++i) EXPECT_LT(keys[i - 1], keys[i]) << i;
}

TEST_F(NuclideDataBaseWindow, StructureListing)
{
    OpenTables(0);
    TDBDlg *d = Open(26, 30);
    d->CmStruct();
    const QString path = dir.filePath("wavocfg/wavodbf.lst");
    EXPECT_EQ(TDBDlg::StructureFilePath(), path);
    const QString text = QString::fromLatin1(FileBytes(path));
    EXPECT_TRUE(text.startsWith("\nFilename:          " + tablePath + "\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("Number of fields:  23\n"));
    EXPECT_TRUE(text.contains("\n  # FIELD NAME TYPE  LEN   DEC\n--------------------------------\n"));
    ASSERT_NE(d->StructureWindow(), nullptr);
}

TEST_F(NuclideDataBaseWindow, UserFileView)
{
    OpenTables(1);
    // 56Fe is measured: remove it from the user's file first.
    MassTables->SetUserMass(56, 26, -777, -777, 0, true);
    ASSERT_EQ(MassTables->SaveUserTable(), 1);
    TDBDlg *d = Open(26, 30);
    EXPECT_EQ(d->View(), 1);
    EXPECT_FALSE(d->InFileFlag());
    EXPECT_TRUE(Label(d, "label_DB_MESSAGE").startsWith("LDM calculation."));
    // The form's default size shows the whole window; its placeholder and
    // the nucleus panel keep one place through a resize.
    d->resize(d->width() + 40, d->height() + 30);
    EXPECT_EQ(d->BaseFrame()->geometry(), d->Form()->widget_cn->geometry());

    EXPECT_TRUE(Button(d, "pB_DB_ADD_RECORD")->isEnabled());
    EXPECT_FALSE(Button(d, "pB_DB_DELETE")->isEnabled());
    Edit(d, "edit_DB_ME")->setText("-60.6071");
    d->CmAddRecord();
    EXPECT_TRUE(d->InFileFlag());
    EXPECT_EQ(Label(d, "label_DB_MESSAGE"), "Data from User's ME file");
    EXPECT_FALSE(Button(d, "pB_DB_ADD_RECORD")->isEnabled());
    EXPECT_TRUE(Button(d, "pB_DB_DELETE")->isEnabled());

    // A typed value changes the derived values at once.
    const QString be = Edit(d, "edit_DB_BE")->text();
    Edit(d, "edit_DB_ME")->setText("-61.6071");
    EXPECT_NEAR(Edit(d, "edit_DB_BE")->text().toDouble(), be.toDouble() + 1.0, 1e-3);
    EXPECT_EQ(Label(d, "label_DB_MESSAGE"), "ME value has been modified!");
    {
        // No puts back the value saved by Add, not the one loaded before it
        // (which would bring into the calculations a value no longer shown
        // nor in the file).
        BoxReplies replies(QMessageBox::No);
        d->Form()->cmb_DB_DATABSE_COMBO->setCurrentIndex(0);
        ASSERT_EQ(replies.boxes.size(), 1);
        EXPECT_TRUE(replies.boxes[0].startsWith("ME value has been changed!|"));
    }
    // The table keeps single precision.
    EXPECT_NEAR(MassTables->TableMassExcess(56, 26, nullptr, 1), -60.6071, 1e-5);
    d->Form()->cmb_DB_DATABSE_COMBO->setCurrentIndex(1);
    Edit(d, "edit_DB_ME")->setText("-61.5");
    {
        BoxReplies replies(QMessageBox::Yes);
        d->Form()->cmb_DB_DATABSE_COMBO->setCurrentIndex(0);
    }
    MassTableSet fresh(0, 1, 2);
    fresh.userMassFilePath = userPath;
    fresh.LoadDataBaseMasses();
    EXPECT_NEAR(fresh.TableMassExcess(56, 26, nullptr, 1), -61.5, 1e-6);
    EXPECT_EQ(fresh.SourceFlagIn(56, 26, 1), 1);

    // Delete takes it out of the file.
    d->Form()->cmb_DB_DATABSE_COMBO->setCurrentIndex(1);
    d->CmDeleteRecord();
    EXPECT_FALSE(d->InFileFlag());
    MassTableSet after(0, 1, 2);
    after.userMassFilePath = userPath;
    after.LoadDataBaseMasses();
    EXPECT_NE(after.SourceFlagIn(56, 26, 1), 1);
    const double emptied = MassTables->TableMassExcess(56, 26, nullptr, 1);
    // An edit after the delete, then No: the entry is empty again, the
    // deleted -61.5 does not come back into the calculations.
    Edit(d, "edit_DB_ME")->setText("-62.0");
    {
        BoxReplies replies(QMessageBox::No);
        d->Form()->cmb_DB_DATABSE_COMBO->setCurrentIndex(0);
        ASSERT_EQ(replies.boxes.size(), 1);
    }
    EXPECT_EQ(MassTables->TableMassExcess(56, 26, nullptr, 1), emptied);
    EXPECT_GT(std::fabs(emptied - (-61.5)), 1e-3);
    d->Form()->cmb_DB_DATABSE_COMBO->setCurrentIndex(1);

    // An unwritable file: the message, and the flags stay.
    Edit(d, "edit_DB_ME")->setText("-60.0");
    {
        BoxAnswerer boxes;
        FileSizeLimit limit(0);
        d->CmAddRecord();
        ASSERT_EQ(boxes.boxes.size(), 1);
        EXPECT_EQ(boxes.boxes[0], "Error!|Writing to file..\nProbaly the file is protected");
    }
    EXPECT_FALSE(d->InFileFlag());
    EXPECT_TRUE(d->ModifiedFlag());
}

// A change of nucleus in the user-file view loads the new nucleus's mass
// excess, after asking about the unsaved one of the last.
TEST_F(NuclideDataBaseWindow, UserFileViewFollowsTheNucleus)
{
    OpenTables(1);
    TDBDlg *d = Open(26, 30);
    const double loaded = MassTables->TableMassExcess(56, 26, nullptr, 1);
    Edit(d, "edit_DB_ME")->setText("-50.0");
    ASSERT_TRUE(d->ModifiedFlag());
    {
        BoxReplies replies(QMessageBox::No);
        d->findChild<QPushButton *>("pushButton_NP")->click(); // 57Fe
        EXPECT_EQ(replies.boxes.size(), 1);
    }
    EXPECT_EQ(d->WorkingNucleus().A, 57);
    EXPECT_NEAR(MassTables->TableMassExcess(56, 26, nullptr, 1), loaded, 1e-9);
    // 57Fe from the user's file, which the data base's AME2016 masses filled.
    EXPECT_NEAR(Edit(d, "edit_DB_ME")->text().toDouble(), -60.181839, 1e-3);
    EXPECT_FALSE(d->ModifiedFlag());
    EXPECT_EQ(Label(d, "label_DB_MESSAGE"), "Data from User's ME file");
}

// A nucleus beyond the user table (A above 700) is neither saved into the
// user's file nor deleted from it; the panel says "error!".
TEST_F(NuclideDataBaseWindow, UserFileViewBeyondTheTable)
{
    OpenTables(1);
    TDBDlg *d = Open(26, 30);
    nucleus_cells::Type(d, 100, 701);
    ASSERT_EQ(d->WorkingNucleus().A, 701);
    EXPECT_EQ(nucleus_cells::Status(d), "error!");
    // Not in the file: Add is offered, Delete not.
    EXPECT_TRUE(Button(d, "pB_DB_ADD_RECORD")->isEnabled());
    EXPECT_FALSE(Button(d, "pB_DB_DELETE")->isEnabled());
    const QByteArray before = FileBytes(userPath);
    ASSERT_FALSE(before.isEmpty());
    Edit(d, "edit_DB_ME")->setText("-1.0");
    BoxAnswerer boxes;
    d->CmSave();
    d->CmAddRecord();
    d->CmDeleteRecord();
    ASSERT_EQ(boxes.boxes.size(), 2);
    EXPECT_TRUE(boxes.boxes[0].startsWith("Error!|The user's ME file holds Z from 0 to 200 and A from 1 to 700"))
        << boxes.boxes[0].toStdString();
    EXPECT_EQ(FileBytes(userPath), before);
    EXPECT_FALSE(d->InFileFlag());
}

// A mass excess without an error in the user's table: the quantities derived
// from it show their values with blank error cells.
TEST_F(NuclideDataBaseWindow, MissingErrorLeavesTheValue)
{
    OpenTables(1);
    MassTables->SetUserMass(56, 26, -60.6071, -777, 1, true);
    TDBDlg *d = Open(26, 30);
    EXPECT_EQ(Edit(d, "edit_DB_dME")->text(), " ");
    // BE = 26 x 7.28897061 + 30 x 8.07131713 + 60.6071 MeV (mass16.txt's H and n).
    EXPECT_NEAR(Edit(d, "edit_DB_BE")->text().toDouble(), 26 * 7.28897061 + 30 * 8.07131713 + 60.6071, 2e-4);
    for (const char *row : {"BE", "S1N", "S1P"}) {
        EXPECT_EQ(Edit(d, (QByteArray("edit_DB_d") + row).constData())->text(), " ") << row;
        EXPECT_NE(Edit(d, (QByteArray("edit_DB_") + row).constData())->text(), "*") << row;
    }
}

// Help opens the manual's page; the keypad's Enter makes the nucleus shown
// the current fragment and closes the window, Esc closes it without.
TEST_F(NuclideDataBaseWindow, HelpAndKeys)
{
    OpenTables(0);
    QPointer<TDBDlg> d = Open(26, 30);
    {
        UrlRecorder urls;
        Button(d, "pbHelp")->click();
        ASSERT_EQ(urls.opened.size(), 1);
        EXPECT_TRUE(urls.opened[0].endsWith("6_1/wavo++_6.pdf#page=32")) << urls.opened[0].toStdString();
    }
    nucleus_cells::Type(d, 28, 60);
    QTest::keyClick(d, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(CurrentFragment->Z, 28);
    EXPECT_EQ(CurrentFragment->A, 60);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(d.isNull());
    d = Open(26, 30);
    QTest::keyClick(d, Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(d.isNull());
    EXPECT_EQ(CurrentFragment->Z, 26);
}

TEST_F(NuclideDataBaseWindow, TenWindowsOpenAndClose)
{
    OpenTables(0);
    for (int i = 0; i < 10; ++i) {
        QPointer<TDBDlg> d = Open(26, 30);
        // The base's close: the close itself is ignored, its Cancel ends the window.
        EXPECT_FALSE(d->close()) << i;
        EXPECT_FALSE(d->isVisible()) << i;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(d.isNull()) << i;
    }
}
