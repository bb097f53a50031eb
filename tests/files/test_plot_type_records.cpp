// The rules of the cross-section plot dialogs that need no window: the
// methods offered per mechanism with and without the user cross-section
// file, the method that replaces "All methods", the point counts offered
// for an excitation function and the default excitation-function file name.
#include "files/plot_type_records.h"

#include "core/crosssections/user_cross_sections.h"
#include "core/nuclei/element.h"
#include "core/nuclei/material.h"
#include "core/state/options_record.h"
#include "files/global_state.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class PlotMethodsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        savedList = UserCrossSections;
        savedOptions = OptionsRecord;
        UserCrossSections = list.get();
        OptionsRecord = &options;
        for (int i = 0; i < FragmentationModelCount; ++i) {
            savedNames[i] = FragmentationModelNames[i];
            FragmentationModelNames[i] = QString("model %1").arg(i);
        }
        options.Reaction = 0;
        options.CrossSection_FitFile = 1;
    }
    void TearDown() override
    {
        UserCrossSections = savedList;
        OptionsRecord = savedOptions;
        for (int i = 0; i < FragmentationModelCount; ++i) FragmentationModelNames[i] = savedNames[i];
    }
    std::unique_ptr<CrossSectionList> list = std::make_unique<CrossSectionList>();
    OptionsRecordType options;
    CrossSectionList *savedList = nullptr;
    OptionsRecordType *savedOptions = nullptr;
    QString savedNames[FragmentationModelCount];
};

TEST_F(PlotMethodsTest, UserFileJoinsOnlyWhenOnFilledForTheMechanismAndChosen)
{
    EXPECT_EQ(CrossSectionPlotMethods(0),
              QStringList({"model 0", "model 1", "model 2", "model 3", "model 4", "model 5", "All methods"}));
    list->Set(Celement(20, 28), 1.5, 0.1, 0); // a fragmentation entry
    const QStringList all = CrossSectionPlotMethods(0);
    ASSERT_EQ(all.size(), 8);
    EXPECT_EQ(all[6], "User CS file");
    EXPECT_EQ(all[7], "All methods");
    // The options' mechanism decides, not the mode: fusion with the
    // fragmentation entry gives the fusion code alone.
    EXPECT_EQ(CrossSectionPlotMethods(1), QStringList({FusionCodeName, "User CS file", "All methods"}));
    options.Reaction = 1;
    EXPECT_EQ(CrossSectionPlotMethods(1), QStringList({FusionCodeName}));
    EXPECT_EQ(CrossSectionPlotMethods(-777), QStringList({" "}));
    options.Reaction = 0;
    options.CrossSection_FitFile = 0;
    EXPECT_EQ(CrossSectionPlotMethods(0).size(), 7);
    options.CrossSection_FitFile = 1;
    list->ShowCSinPlot = 0;
    EXPECT_EQ(CrossSectionPlotMethods(0).size(), 7);
}

TEST(PlotTypeRecords, DefaultMethodsAndPointCounts)
{
    // Fragmentation and abrasion fission fall back to the fourth entry,
    // every other mechanism to the first; no entry outside 0..11.
    const int expected[12] = {3, 0, 0, 0, 3, 3, 3, 0, 0, 0, 0, 0};
    for (int mode = 0; mode < 12; ++mode) EXPECT_EQ(DefaultMethodByMode(mode), expected[mode]) << mode;
    EXPECT_EQ(DefaultMethodByMode(-777), -1);
    EXPECT_EQ(DefaultMethodByMode(12), -1);

    const struct
    {
        int remembered, index;
    } cases[] = {{20, 1}, {16, 0}, {1, 0}, {33, 2}, {1024, 6}, {1025, 0}, {100000, 0}};
    for (const auto &c : cases) EXPECT_EQ(PlotPointCountIndex(c.remembered), c.index) << c.remembered;
}

TEST(PlotTypeRecords, ExcitationFunctionFileName)
{
    const Celement beam(20, 28), residue(50, 78);
    Compound lead(82, 10, 3);
    lead.SetIngredientMass(0, 207.976652); // 208Pb
    lead.ingredients[0].N = 126;
    EXPECT_EQ(ExcitationFunctionFileName(beam, &lead, 10, residue, "_FF_"), "48Ca_208Pb_FF_128Sn.wexf");
    // A zero thickness leaves one blank right after the mass number.
    EXPECT_EQ(ExcitationFunctionFileName(beam, &lead, 0, residue, "_FF_"), "48Ca_208 _FF_128Sn.wexf");
    EXPECT_EQ(ExcitationFunctionFileName(beam, &lead, 10, residue, "_FR_"), "48Ca_208Pb_FR_128Sn.wexf");
    EXPECT_EQ(ExcitationFunctionFileName(beam, nullptr, 0, residue, "_FR_"), "48Ca_ _FR_128Sn.wexf");
}

} // namespace
