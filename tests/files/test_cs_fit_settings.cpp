// The settings file of the cross-section fit (".fitset"): the keys and
// their formats, the defaults of an empty file, a save-and-load round trip,
// values that cannot be used, and a failed save.
#include "files/cs_fit_settings.h"

#include "core/state/globals.h"
#include "files/global_state.h"
#include "reactions/reaction_settings.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/text_files.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

namespace {

// The settings under test live in program-wide globals, so each test borrows them: SetUp copies
// the current values aside and sets a known start, TearDown puts them back. A test that changes a
// further global must have it added to both, or the change reaches the tests that run later.
class FitSettingsFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The copies come before the first change below; taken later, they would hold the start
        // values of the test.
        savedSelection = CsFitSelection::Current();
        savedLevmar = LevmarSettings;
        savedLastZ = LastZToCalculate;
        savedDataFit = DataFitSettings;
        // The pointer is redirected, not the record it points to: the tests edit dataFit and the
        // loader and writer see it through DataFitSettings.
        DataFitSettings = &dataFit;
        CsFitSelection::StartUp().Apply();
        LevmarSettings = LevmarRecord();
        LastZToCalculate = 17;
    }
    void TearDown() override
    {
        savedSelection.Apply();
        LevmarSettings = savedLevmar;
        LastZToCalculate = savedLastZ;
        // The pointer must leave dataFit here, as that record dies with the fixture.
        DataFitSettings = savedDataFit;
    }
    QString Path(const char *name) const { return dir.path() + "/" + name; }
    QTemporaryDir dir;
    DataFitRecord dataFit;
    CsFitSelection savedSelection;
    LevmarRecord savedLevmar;
    int32_t savedLastZ = 0;
    DataFitRecord *savedDataFit = nullptr;
};

TEST_F(FitSettingsFileTest, InitialSelectionIsWrittenInTheKeysFormats)
{
    {
        // The file exists before the save, with a foreign section and an old Ebound01 of 99. The
        // save has to replace the 99 by 10 and keep the foreign key. The inner block closes the
        // file, so its text is on disk by then.
        QFile file(Path("AA.fitset"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[Other]\nkept=yes\n[E_bound]\nEbound01=99\n");
    }
    QString error;
    ASSERT_TRUE(SaveFitSettingsFile(Path("AA.fitset"), 0, 18, &error)) << error.toStdString();
    QSettings s(Path("AA.fitset"), QSettings::IniFormat);
    const struct
    {
        // The values are compared as text because the format matters: TCoef bounds keep five
        // decimals ("0.10000"), the other bounds and the weight have no trailing zeros ("0.5"),
        // and the options have three decimals and an exponent. In Ebound01 the digits are the two
        // indices of EBounds[0][1]. The arguments 0 and 18 of the save come out as state and N.
        const char *key, *text;
    } keys[] = {{"E_bound/Ebound00", "0"},      {"E_bound/Ebound01", "10"},    {"E_bound/Ebound02", "-2"},
                {"E_bound/Ebound10", "15"},     {"Sig_bound/Sbound11", "20"}, {"AA_factor/bound0", "0.5"},
                {"TCoef/bound0", "0.10000"},    {"TCoef/bound1", "10.00000"}, {"EFitUse/efu0", "0"},
                {"EFitUse/efu1", "1"},          {"AA_factor/aabu", "1"},      {"TCoef/tcfu", "0"},
                {"Weights/Weight2", "0.5"},     {"Global/Divide", "1"},       {"Global/LastZ", "17"},
                {"Global/state", "0"},          {"Global/N", "18"},           {"Levmar/Niter", "10"},
                {"Levmar/Example", "4"},        {"Levmar/opt0", "1.000e-03"}, {"Levmar/opt4", "1.000e-06"}};
    for (const auto &k : keys) EXPECT_EQ(s.value(k.key).toString(), k.text) << k.key;
    EXPECT_EQ(s.value("Other/kept").toString(), "yes"); // keys of others stay
    // Looks at the raw text, as the lookups above see the file only through QSettings.
    EXPECT_NE(ReadText(Path("AA.fitset")).find("[TCoef]"), std::string::npos);
}

TEST_F(FitSettingsFileTest, EmptyFileLoadsTheDefaultsAndLeavesTheBounds)
{
    QFile(Path("empty.fitset")).open(QIODevice::WriteOnly);
    // All start as false, so that a default of true can be seen to arrive.
    for (int i = 0; i < 3; ++i) EFitUse[i] = EBoundUse[i] = SigFitUse[i] = SigBoundUse[i] = false;
    // A missing bound key keeps the bound in memory, unlike a missing flag, weight or option,
    // which takes its default. These four values must therefore survive the load.
    EBounds[0][1] = 11.5;
    SigBounds[1][2] = 3.25;
    AAFactorBounds[0] = 0.7;
    TCoefBounds[1] = 7;
    AAFactorBoundUse = false;
    dataFit.coef0 = 3;
    dataFit.Divide = 0;
    LevmarSettings.Niter = 55;
    LevmarSettings.opts[3] = 0.5;
    // Both are passed in and overwritten: without their keys, 3 and 40 become 0 and 1.
    int kind = 3, value = 40;
    QStringList problems;
    LoadFitSettingsFile(Path("empty.fitset"), kind, value, &problems);
    EXPECT_TRUE(problems.isEmpty());
    const bool E[3] = {false, true, false};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(EFitUse[i], E[i]);
        EXPECT_EQ(EBoundUse[i], E[i]);
        EXPECT_TRUE(SigFitUse[i]);
        EXPECT_TRUE(SigBoundUse[i]);
    }
    EXPECT_FALSE(AAFactorFitUse);
    EXPECT_TRUE(AAFactorBoundUse);
    EXPECT_EQ(EBounds[0][1], 11.5);
    EXPECT_EQ(SigBounds[1][2], 3.25);
    EXPECT_EQ(AAFactorBounds[0], 0.7);
    EXPECT_EQ(TCoefBounds[1], 7);
    EXPECT_EQ(dataFit.coef0, 1);
    EXPECT_EQ(dataFit.coef3, 1);
    EXPECT_EQ(dataFit.Divide, 1);
    EXPECT_EQ(LastZToCalculate, 1);
    EXPECT_EQ(kind, 0);
    EXPECT_EQ(value, 1);
    EXPECT_EQ(LevmarSettings.Niter, 10);
    EXPECT_EQ(LevmarSettings.UseBounds, 1);
    EXPECT_EQ(LevmarSettings.Example, 4);
    const double opts[5] = {0.001, 1e-15, 1e-15, 1e-20, 1e-06};
    for (int k = 0; k < 5; ++k) EXPECT_EQ(LevmarSettings.opts[k], opts[k]);
    // A file that does not exist loads the same.
    LevmarSettings.Niter = 55;
    // Niter was moved away from 10 again, so that this second load has something to reset.
    LoadFitSettingsFile(Path("none.fitset"), kind, value, &problems);
    EXPECT_EQ(LevmarSettings.Niter, 10);
}

TEST_F(FitSettingsFileTest, SaveThenLoadRestoresEveryKeyToItsPrecision)
{
    for (int b = 0; b < 2; ++b)
        for (int i = 0; i < 3; ++i) {
            // More than five decimals, so that rounding shows: 1.2345678 is written as 1.23457.
            // The six values differ, from 1.23 to 13.23, so bounds stored under each other's keys
            // would be noticed.
            EBounds[b][i] = 1.2345678 + 10 * b + i;
            SigBounds[b][i] = -0.1234567 * (1 + b + i);
        }
    AAFactorBounds[0] = 0.333333;
    AAFactorBounds[1] = 2.000004;
    TCoefBounds[0] = 0.123456;
    TCoefBounds[1] = 9.87654321;
    EFitUse[0] = SigBoundUse[2] = AAFactorFitUse = true;
    SigFitUse[1] = TCoefBoundUse = false;
    dataFit.coef0 = 2.718281;
    dataFit.coef3 = 0;
    dataFit.Divide = 0;
    LastZToCalculate = 12;
    LevmarSettings.Niter = 123;
    LevmarSettings.UseBounds = 0;
    LevmarSettings.Example = 15;
    LevmarSettings.opts[0] = 1.23456e-4;
    LevmarSettings.opts[4] = -2.5e-3;
    ASSERT_TRUE(SaveFitSettingsFile(Path("round.fitset"), 4, -7, nullptr));
    // Keeps the unrounded values as the reference for the comparisons below, before the globals
    // are reset.
    const CsFitSelection written = CsFitSelection::Current();
    CsFitSelection::StartUp().Apply();
    // Assigned in place, so DataFitSettings still points to this record. With the other resets,
    // the saved values can only return from the file.
    dataFit = DataFitRecord();
    LevmarSettings = LevmarRecord();
    LastZToCalculate = 99;
    int kind = 0, value = 0;
    QStringList problems;
    LoadFitSettingsFile(Path("round.fitset"), kind, value, &problems);
    EXPECT_TRUE(problems.isEmpty()) << problems.join("; ").toStdString();
    // Every key the writer writes comes back: written again, the same text.
    ASSERT_TRUE(SaveFitSettingsFile(Path("again.fitset"), kind, value, nullptr));
    // Rounded values written again must give the same text, which also covers keys not checked by
    // name below.
    EXPECT_EQ(FirstLineDifference(ReadText(Path("round.fitset")), ReadText(Path("again.fitset"))), "");
    // "%.5f" for the bounds and weights, "%.3e" for the options.
    for (int b = 0; b < 2; ++b)
        for (int i = 0; i < 3; ++i) {
            // Half a unit of the fifth decimal is the largest error that rounding can make.
            EXPECT_NEAR(EBounds[b][i], written.EBounds[b][i], 5e-6);
            EXPECT_NEAR(SigBounds[b][i], written.SigBounds[b][i], 5e-6);
        }
    // Exact comparison works here: reading the text "0.33333" gives the same double as the
    // literal.
    EXPECT_EQ(AAFactorBounds[0], 0.33333);
    EXPECT_EQ(AAFactorBounds[1], 2);
    EXPECT_EQ(TCoefBounds[0], 0.12346);
    EXPECT_EQ(TCoefBounds[1], 9.87654);
    EXPECT_TRUE(EFitUse[0] && SigBoundUse[2] && AAFactorFitUse);
    EXPECT_FALSE(SigFitUse[1] || TCoefBoundUse);
    EXPECT_EQ(dataFit.coef0, 2.71828);
    EXPECT_EQ(dataFit.coef3, 0);
    EXPECT_EQ(dataFit.Divide, 0);
    EXPECT_EQ(LastZToCalculate, 12);
    EXPECT_EQ(kind, 4);
    EXPECT_EQ(value, -7);
    EXPECT_EQ(LevmarSettings.Niter, 123);
    EXPECT_EQ(LevmarSettings.UseBounds, 0);
    EXPECT_EQ(LevmarSettings.Example, 15);
    // Three decimals of the mantissa remain: 1.23456e-4 becomes 1.235e-4.
    EXPECT_EQ(LevmarSettings.opts[0], 1.235e-4);
    EXPECT_EQ(LevmarSettings.opts[4], -2.5e-3);
}

TEST_F(FitSettingsFileTest, UnusableValuesAreNamedAndTheCurrentOnesStay)
{
    {
        QFile file(Path("bad.fitset"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Each line fails in its own way: no number, a negative weight, nan, or a value out of
        // range. A weight of 0 and a state of 4 pass in the round trip above, while -1 and 7 are
        // refused here.
        file.write("[E_bound]\nEbound01=ten\n[Weights]\nWeight0=-1\nWeight1=nan\n[Global]\nLastZ=300\n"
                   "state=7\n[Levmar]\nNiter=0\nopt2=2\n[EFitUse]\nefu0=yes\n");
    }
    // Bound, weights, LastZ and Niter differ from their defaults or start values (Niter 20, not
    // 10), so a refused value that fell back to the default would be caught.
    EBounds[0][1] = 12;
    dataFit.coef0 = 3;
    dataFit.coef1 = 2;
    LastZToCalculate = 17;
    LevmarSettings.Niter = 20;
    int kind = 2, value = 5;
    QStringList problems;
    LoadFitSettingsFile(Path("bad.fitset"), kind, value, &problems);
    const char *const named[] = {"E_bound/Ebound01", "Weights/Weight0", "Weights/Weight1", "Global/LastZ",
                                 "Global/state",     "Levmar/Niter",    "Levmar/opt2",     "EFitUse/efu0"};
    // The count together with the search below means one problem for each bad key and none for
    // keys that are merely absent.
    EXPECT_EQ(problems.size(), int(std::size(named)));
    for (const char *key : named)
        EXPECT_TRUE(problems.join("\n").contains(QString(key) + ":")) << key;
    EXPECT_EQ(EBounds[0][1], 12);
    EXPECT_EQ(dataFit.coef0, 3);
    EXPECT_EQ(dataFit.coef1, 2);
    EXPECT_EQ(LastZToCalculate, 17);
    EXPECT_EQ(kind, 2);
    EXPECT_EQ(LevmarSettings.Niter, 20);
    EXPECT_EQ(LevmarSettings.opts[2], 1e-15);
    EXPECT_FALSE(EFitUse[0]);
}

// A save that fails part-way leaves the file as it was.
TEST_F(FitSettingsFileTest, FailedSaveKeepsTheOldFile)
{
    ASSERT_TRUE(SaveFitSettingsFile(Path("keep.fitset"), 0, 18, nullptr));
    const std::string before = ReadText(Path("keep.fitset"));
    // Makes the new text differ from the old one; otherwise a save that did replace the file would
    // go unnoticed.
    EBounds[0][0] = 4.5;
    for (long long limit : EarlyAndLateFailures(static_cast<long long>(before.size()))) {
        QString error;
        {
            // The limit lasts only for this block, so the checks after it run without it.
            FileSizeLimit small(limit);
            EXPECT_FALSE(SaveFitSettingsFile(Path("keep.fitset"), 0, 18, &error)) << limit;
        }
        EXPECT_TRUE(error.contains("keep.fitset"));
        // Also the precondition of the next round, which starts from the same old file.
        EXPECT_EQ(ReadText(Path("keep.fitset")), before) << limit;
    }
}

} // namespace
