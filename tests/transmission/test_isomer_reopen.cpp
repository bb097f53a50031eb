// Reopening the isomer data base: the messages of a missing, foreign or
// malformed table (titled with the setting's file name), a write-protected
// table opened read-only, and the isomer list of the calculated nuclei
// rebuilt on every path from the table now open.
#include "core/nucleardata/dbase_file.h"
#include "core/nucleardata/nuclide_database.h"
#include "core/state/globals.h"
#include "optics/calculated_fragment.h"
#include "support/message_recorder.h"
#include "transmission/isomer.h"
#include "transmission/isomer_list.h"
#include "transmission/result_table.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <linux/capability.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const QString kCfg = QString(WAVO_CFG_DIR);

class IsomerReopenTest : public ::testing::Test
{
protected:
    DBaseFile *savedIsomers = nullptr;
    QString savedFile;
    int (*savedRebuilder)() = nullptr;
    QTemporaryDir dir;
    MessageRecorder recorder;

    void SetUp() override
    {
        savedIsomers = IsomerDataBase;
        savedFile = IsomerDatabaseFile;
        savedRebuilder = IsomerListRebuilder;
        IsomerDataBase = nullptr;
        IsomerListRebuilder = RebuildIsomerList;
    }
    void TearDown() override
    {
        EmptyIsomerList();
        ClearResultTable();
        if (IsomerDataBase) {
            if (IsomerDataBase->state != 0) IsomerDataBase->Close();
            delete IsomerDataBase;
        }
        IsomerDataBase = savedIsomers;
        IsomerDatabaseFile = savedFile;
        IsomerListRebuilder = savedRebuilder;
    }
    // A table of the installed table's structure with fields removed (< 0)
    // or added (> 0), holding one isomer of 135Ba (key 135561268): gamma
    // energy 268 keV, ratio 10 %, half-life 1e6 us, intensity 16 %.
    QString WriteTable(const QString &name, int extraFields = 0)
    {
        DBaseFile source(kCfg + "/isomer.dbf");
        EXPECT_EQ(source.Open(), 0);
        for (int k = 0; k > extraFields; --k) {
            source.recordLength = uint16_t(source.recordLength - source.descriptors.back().length);
            source.descriptors.pop_back();
            --source.fieldCount;
        }
        for (int k = 0; k < extraFields; ++k) {
            DBaseFieldDescriptor d = source.descriptors.back();
            d.offset += d.length;
            source.descriptors.push_back(d);
            source.recordLength = uint16_t(source.recordLength + d.length);
            ++source.fieldCount;
        }
        DBaseFile t(dir.filePath(name));
        EXPECT_EQ(source.CreateEmptyCopy(t), 0);
        t.BlankRecord();
        const int fields[] = {1, 2, 3, 4, 6, 8, 13};
        const char *row[] = {"135561268", "135", "56", "268", "10", "1000000", "16"};
        for (int i = 0; i < 7; ++i) t.SetField(fields[i], row[i]);
        t.AppendRecord();
        t.Close();
        return t.path;
    }
    // Two calculated nuclei: 135Ba (with an isomer record) and 136Ba.
    static void TwoResultRows()
    {
        ClearResultTable();
        for (int N : {79, 80}) {
            auto *row = new Ccalc(56, N);
            row->valueCount = Ccalc::AllReactionsColumn + 1;
            row->values = new double[size_t(row->valueCount)]();
            row->values[Ccalc::AllReactionsColumn] = 1;
            AppendToResultTable(row);
        }
    }
};

struct ReopenCase
{
    const char *what;
    int extraFields; // -99: no file; 99: a file that is no dBASE table
    int code;
    const char *message; // "" for none
};

TEST_F(IsomerReopenTest, EveryPathRebuildsTheListFromTheTableNowOpen)
{
    const ReopenCase cases[] = {
        {"a valid table", 0, 0, ""},
        {"no file", -99, 2, "isomer|Isomer database error!\n [code=2]"},
        {"no dBASE table", 99, 11, "isomer|Isomer database error!\n [code=11]"},
        {"20 fields", -1, -21, "isomer|Wrong database structure!"},
        {"22 fields", 1, -21, "isomer|Wrong database structure!"},
    };
    for (const ReopenCase &c : cases) {
        SCOPED_TRACE(c.what);
        recorder.titled.clear();
        QString path = dir.filePath("isomer.dbf");
        QFile::remove(path);
        if (c.extraFields == 99) {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("this is no table at all, only text\n");
        } else if (c.extraFields != -99) {
            path = WriteTable("isomer.dbf", c.extraFields);
        }
        IsomerDatabaseFile = path;
        TwoResultRows();
        // Twice: the second reopen closes an open table or retries a failed one.
        for (int pass = 0; pass < 2; ++pass) {
            ReopenIsomerDatabase();
            const bool open = c.code == 0;
            EXPECT_EQ(IsomerDataBase->state != 0, open);
            EXPECT_EQ(IsomerListLast, open ? 0 : -1) << "one of the two nuclei has isomer records";
        }
        // The title names the file, the text the code.
        const QString message = c.message;
        EXPECT_EQ(recorder.titled, *c.message ? QStringList({message, message}) : QStringList());
    }
    // An empty result table: an empty list whatever the file.
    ClearResultTable();
    IsomerDatabaseFile = WriteTable("isomer.dbf");
    ReopenIsomerDatabase();
    EXPECT_NE(IsomerDataBase->state, 0u);
    EXPECT_EQ(IsomerListLast, -1);
    // A failure, then the same setting with a good file: the reopen tries again.
    QFile::remove(IsomerDatabaseFile);
    ReopenIsomerDatabase();
    EXPECT_EQ(IsomerDataBase->state, 0u);
    WriteTable("isomer.dbf");
    TwoResultRows();
    ReopenIsomerDatabase();
    EXPECT_NE(IsomerDataBase->state, 0u);
    EXPECT_EQ(IsomerListLast, 0);
}

TEST_F(IsomerReopenTest, TheSettingsFileIsOpenedAndTitlesTheBoxes)
{
    IsomerDatabaseFile = dir.filePath("sub/iso_2020.dbf");
    ReopenIsomerDatabase();
    EXPECT_EQ(IsomerDataBase->state, 0u);
    ASSERT_EQ(recorder.titled.size(), 1);
    EXPECT_TRUE(recorder.titled[0].startsWith("iso_2020|")) << recorder.titled[0].toStdString();
}

// A write-protected table opens read-only, without a message. Root writes
// to any file, so the check runs in a child process that has given up the
// capabilities to override file permissions.
TEST_F(IsomerReopenTest, AWriteProtectedTableOpensReadOnly)
{
    const QString path = WriteTable("isomer.dbf");
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    IsomerDatabaseFile = path;
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        __user_cap_data_struct data[2] = {};
        int failed = syscall(SYS_capget, &header, data) != 0;
        const int drop[] = {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER};
        for (int cap : drop) {
            data[cap / 32].effective &= ~(1u << (cap % 32));
            data[cap / 32].permitted &= ~(1u << (cap % 32));
        }
        failed |= syscall(SYS_capset, &header, data) != 0;
        // The check itself: opened, read-only, the list rebuilt, no message.
        TwoResultRows();
        ReopenIsomerDatabase();
        const bool ok = !failed && IsomerDataBase->state != 0 && IsomerDataBase->openMode == 1 && IsomerListLast == 0 &&
                        recorder.titled.isEmpty();
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

} // namespace
