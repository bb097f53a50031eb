// The reduced cross-section file: its rows, read back by the user
// cross-section reader, and failed saves that leave nothing behind.
#include "files/reduced_cs_file.h"

#include "core/crosssections/user_cross_sections.h"
#include "reactions/secondary_reactions.h"
#include "tests/support/file_size_limit.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

class ReducedFileTest : public ::testing::Test
{
protected:
    SecondaryReactionCache cache{1};
    void Fill(std::initializer_list<std::pair<int, int>> nuclei)
    {
        for (const auto &n : nuclei) ASSERT_GE(cache.Store(Celement(n.first, n.second), 1.0), 0);
    }
};

} // namespace

TEST_F(ReducedFileTest, FileRowsReadBackAsUserCrossSections)
{
    Fill({{20, 28}, {19, 28}, {18, 28}, {17, 28}});
    const double values[] = {12.3456789, -777, 0.0, 4.5e-20};
    QTemporaryDir dir;
    const QString path = dir.filePath("sr.cs2");
    const QStringList header = {"! one", "! two", "! three", "! four", "! Protons(Z) Neutrons(N) CS(mb)"};
    ASSERT_EQ(WriteReducedCrossSectionFile(path, header, values, cache), 1);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(f.readAll()).split('\n');
    ASSERT_EQ(lines.size(), 8); // five header lines, two rows, the empty rest
    EXPECT_EQ(lines.mid(0, 5), header);
    EXPECT_EQ(lines[5], "20\t28\t1.2346e+01");
    EXPECT_EQ(lines[6], "17\t28\t4.5000e-20");

    CrossSectionList list;
    const QByteArray name = QFile::encodeName(path);
    list.SetFileName(name.constData(), nullptr);
    ASSERT_EQ(list.Load(), 1);
    ASSERT_EQ(list.count, 2);
    EXPECT_EQ(list.entries[0]->Z, 20);
    EXPECT_EQ(list.entries[0]->N, 28);
    EXPECT_NEAR(list.CrossSectionAt(0), 12.3456789, 5e-4);
    EXPECT_EQ(list.entries[1]->Z, 17);
    EXPECT_NEAR(list.CrossSectionAt(1), 4.5e-20, 1e-24);
}

TEST_F(ReducedFileTest, FailedFileWritesNothing)
{
    Fill({{20, 28}});
    const double values[] = {1.0};
    QTemporaryDir dir;
    // A folder that does not exist: not even root creates the file there.
    const QString missing = dir.filePath("no/such/folder/sr.cs2");
    EXPECT_EQ(WriteReducedCrossSectionFile(missing, {"! h"}, values, cache), 0);
    EXPECT_FALSE(QFile::exists(missing));

    // A full disk halfway: the earlier file stays as it was.
    const QString path = dir.filePath("old.cs2");
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old\n");
    }
    QStringList longHeader;
    for (int i = 0; i < 200; ++i) longHeader << QString(80, '!');
    {
        FileSizeLimit limit(1000);
        EXPECT_EQ(WriteReducedCrossSectionFile(path, longHeader, values, cache), 0);
    }
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("old\n"));
}
