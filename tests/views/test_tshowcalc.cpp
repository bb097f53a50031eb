// The page of one nucleus: its transmission statistics over a block chain
// with a dipole, slits and a Faraday cup, its title and how it closes.
#include "support/box_answerer.h"
#include "support/chain_fixture.h"
#include "support/decay_mode_map.h"
#include "support/isomer_test_table.h"

#include "core/crosssections/user_cross_sections.h"
#include "core/gui_services.h"
#include "core/nucleardata/chart_maps.h"
#include "core/nucleardata/mass_tables.h"
#include "core/nucleardata/nuclide_database.h"
#include "databases/tdi_dlg.h"
#include "optics/block.h"
#include "optics/block_factory.h"
#include "optics/calculated_fragment.h"
#include "optics/result_columns.h"
#include "reactions/fusion_hooks.h"
#include "transmission/isomer.h"
#include "transmission/isomer_list.h"
#include "transmission/result_table.h"
#include "views/transmission_statistics.h"
#include "views/tshowcalc.h"
#include "tests/support/png_file.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <string>

namespace {

// Target, stripper, dipole "D1", slits "S1", Faraday cup "FC1", drift
// "After"; 48Ca beam; an empty result table.
class NucleusPage : public FactoryChainTest
{
protected:
    // Every global the page reads is saved before a test object takes its place, so TearDown can
    // put it back. The blocks are made in beam order, and that order decides what the block list
    // of the page shows.
    void SetUp() override
    {
        FactoryChainTest::SetUp();
        ASSERT_TRUE(map.loaded);
        savedSet = ReactionSet;
        ResetReactionSet();
        AddToReactionSet(0);
        savedLayout = ResultColumnsLayout;
        savedLevel = InitLevel;
        InitLevel = 2; // the mass tables answer from start-up level 2 on
        savedMasses = MassTables;
        MassTables = masses = new MassTableSet(0, 0, 2);
        savedDataBase = NuclideDataBase;
        // Tests start with no nuclide data base open. One that needs it opens it itself, and
        // TearDown closes whatever is then open.
        NuclideDataBase = nullptr;
        savedCrossSections = UserCrossSections;
        UserCrossSections = &crossSections;
        dipole = MakeBlock(BLOCK::Dipole, "D1", nullptr);
        MakeBlock(BLOCK::Drift, "S1", nullptr);
        cup = MakeBlock(BLOCK::FaradayCup, "FC1", nullptr);
        MakeBlock(BLOCK::Drift, "After", nullptr);
        Projectile = new Cproj(20, 28, 20, 140.0, 1.0, 1);
        AssignBlockChargeStates();
        ResultColumnsLayout = new ResultColumns();
        ClearResultTable();
    }
    // The rows go first, while the test's column layout is still installed. The mass tables are
    // deleted only after the global has stopped pointing at them.
    void TearDown() override
    {
        ClearResultTable();
        ReactionSet = savedSet;
        UserCrossSections = savedCrossSections;
        // Must run before the saved pointer returns. Afterwards the check would look at the data
        // base that was open before the test, not at the one the test opened.
        if (NuclideDataBase) CloseNuclearDataBases();
        NuclideDataBase = savedDataBase;
        MassTables = savedMasses;
        delete masses;
        InitLevel = savedLevel;
        FactoryChainTest::TearDown();
        ResultColumnsLayout = savedLayout;
    }

    // A row of (Z, N) with the reaction, rate, total transmission and the
    // dipole's transmission; column 3 holds the total over all reactions.
    static Ccalc *AddRow(int Z, int N, int reaction, double rate, double transmission, double allReactions)
    {
        // The row goes into the global result table. The returned pointer lets a test set further
        // columns, such as the dipole's, before it builds a page.
        auto *row = new Ccalc(Z, N);
        row->values[Ccalc::RateColumn] = rate;
        row->values[Ccalc::ReactionTotalColumn] = rate;
        row->values[Ccalc::AllReactionsColumn] = allReactions;
        row->values[Ccalc::ReactionColumn] = reaction;
        row->values[Ccalc::TotalTransmissionColumn] = transmission;
        AppendToResultTable(row);
        return row;
    }

    // Builds a new page on each call, so it reflects the globals as they are at that moment. Mode
    // 0 gives the transmission statistics, mode 1 the data-base page. The window is never shown.
    std::string PageOf(int Z, int N, int mode)
    {
        Celement nucleus(Z, N, Z);
        TShowCalc page(nullptr, nucleus, mode);
        return page.Page().toStdString();
    }

    // Constructed with the fixture, so it is in place before SetUp checks it and stays until the
    // fixture is destroyed. Tests may therefore change decay modes freely.
    InstalledDecayModeMap map;
    BLOCK *dipole = nullptr, *cup = nullptr;
    MassTableSet *masses = nullptr;
    // Google Test makes a new fixture object for each test, so this list starts out empty every
    // time.
    CrossSectionList crossSections;

private:
    MassTableSet *savedMasses = nullptr;
    int savedLevel = 0;
    DBaseFile *savedDataBase = nullptr;
    CrossSectionList *savedCrossSections = nullptr;
    uint32_t savedSet = 0;
    ResultColumns *savedLayout = nullptr;
};

// A plain, case-sensitive substring search: the spaces and tags in an expected part must match the
// page exactly.
bool Has(const std::string &page, const std::string &part)
{
    return page.find(part) != std::string::npos;
}

// The opening tag of an emphasised row. The tests expect it on the rows of the dipole and the
// Faraday cup.
const std::string Highlighted = "<tr style=\"color:#6171D3;font-weight:bold\">";

TEST(StatisticsValueText, SmallAndLargeValuesChangeFormat)
{
    struct Case
    {
        // A fraction when percent is true: 0.255 becomes 25.5, is printed by "%.2f" as 25.50 and
        // loses its last zero. Without percent the number is taken as it is.
        double value;
        const char *format;
        bool percent;
        const char *text;
    } cases[] = {
        {0.5, "%.1f", true, "50"},        // 50 % in the column's format
        {0.255, "%.2f", true, "25.5"},    // column's format, zeros dropped
        {0.005, "%.2f", true, "0.5"},     // below 1 %: "%.3f" of 0.5
        {0.000005, "%.2f", true, "5e-4"}, // below 1e-5: "%.2e" of 5e-4
        {2500, "%.2f", false, "2.5e+3"},  // above 1000: "%.2e"
        {12.34, "%.1f", false, "12.3"},   // plain values keep the format
        {100, "%.2e", false, "1e+2"},     // exponents lose their zeros
        {3.5, "%s", false, "3.5"},        // a text format never takes a number
    };
    // The value is streamed into the message so that a failure tells which entry of the table
    // broke.
    for (const Case &c : cases)
        EXPECT_EQ(StatisticsValueText(c.value, c.format, c.percent).toStdString(), c.text) << c.value;
}

// Two rows of one nucleus that differ in reaction code: the page adds them up in a totals section
// and gives each reaction its own column.
TEST_F(NucleusPage, TwoMechanismsShowTotalsAndOneColumnEach)
{
    // Productions 100 / 0.5 and 50 / 0.25 are 200 each: 150 of 400 transmitted = 37.5 %.
    AddRow(16, 26, 0, 100, 0.5, 150);
    // Both rows carry the same sum over reactions, 100 + 50 = 150, which the page prints as
    // 1.5e+2.
    AddRow(16, 26, 1, 50, 0.25, 150);
    const std::string page = PageOf(16, 26, 0);
    EXPECT_TRUE(Has(page, "All reactions total isotope rate"));
    EXPECT_TRUE(Has(page, "<td><font color=\"blue\"><b>1.5e+2</b></font></td>"));
    EXPECT_TRUE(Has(page, "<tr><td>and Overall isotope transmission</td><td>37.5</td><td>%</td></tr>"));
    EXPECT_FALSE(Has(page, "has been corrected"));
    // Higher reaction codes first; the all-reactions line only in the totals.
    EXPECT_TRUE(Has(page, "<td>Reaction</td><td> </td><td>FusRes</td><td>ProjFrag</td></tr>"));
    // The order of the values proves the order of the columns: the row with code 1 was added last,
    // yet its 25 % stands before the 50 % of code 0.
    EXPECT_TRUE(Has(page, "<td>Total ion transmission </td><td> (%)</td><td>25</td><td>50</td></tr>"));
    EXPECT_FALSE(Has(page, "Total: All reactions"));

    // The picture of the page.
    Celement nucleus(16, 26, 16);
    TShowCalc window(nullptr, nucleus, 0);
    window.resize(900, 700);
    const QString folder = QString(WAVO_BINARY_DIR) + "/screenshots/views";
    // Creates missing parent folders too and succeeds if the folder exists. Without it the picture
    // could not be written into a fresh build directory.
    QDir().mkpath(folder);
    EXPECT_TRUE(WritePng(window.grab(), folder + "/nucleus_page.png"));
}

TEST_F(NucleusPage, OneRowShowsTheAllReactionsTotalAsALine)
{
    Ccalc *row = AddRow(16, 26, 0, 2500, 0.5, 2500);
    // Column numbers of a block start at its firstColumn. The stored fraction 0.005 is 0.5 %, the
    // value expected in the D1 row below.
    row->values[dipole->firstColumn] = 0.005;
    const std::string page = PageOf(16, 26, 0);
    // With a single row there is nothing to add up, so the totals section is left out and the sum
    // over reactions becomes an ordinary line.
    EXPECT_FALSE(Has(page, "All reactions total isotope rate"));
    EXPECT_TRUE(Has(page, "<tr><td>Total: All reactions   </td><td> (pps)</td><td>2.5e+3</td></tr>"));
    EXPECT_TRUE(Has(page, "<td>Ion Production Rate    </td><td> (pps)</td><td>2.5e+3</td></tr>"));
    EXPECT_TRUE(Has(page, Highlighted + "<td>D1</td><td>(%)</td><td>0.5</td></tr>"));
    EXPECT_TRUE(Has(page, "<td>ProjFrag</td>"));
}

TEST_F(NucleusPage, FaradayCupEndsTheListAndTheClosingLineNamesIt)
{
    AddRow(16, 26, 0, 1, 1, 1);
    const std::string page = PageOf(16, 26, 0);
    // The row ends right after the name: the cup is listed without unit or value cells.
    EXPECT_TRUE(Has(page, Highlighted + "<td>FC1</td></tr>"));
    EXPECT_TRUE(Has(page, "<td>S1</td>"));
    // The drift behind the cup is in the chain but must not be listed. The check for S1 above
    // shows that blocks before the cup are.
    EXPECT_FALSE(Has(page, "<td>After</td>"));
    EXPECT_TRUE(Has(page, "Total transmission includes blocks from Target up to FC1</font></b>"));
}

TEST_F(NucleusPage, BeamRowShowsBeamInPlaceOfReactionAndCrossSection)
{
    auto *beam = new Ccalc(20, 28);
    beam->SetBeamFlag(true);
    beam->values[Ccalc::RateColumn] = 1e11;
    // A number other than zero, so that the word "beam" in this row is proved to replace a value
    // and not just to fill an empty cell.
    beam->values[Ccalc::TargetCrossSectionColumn] = 123;
    AppendToResultTable(beam);
    const std::string page = PageOf(20, 28, 0);
    EXPECT_TRUE(Has(page, "<td>Reaction</td><td> </td><td>BEAM</td></tr>"));
    EXPECT_TRUE(Has(page, "<td>X-Section in target    </td><td> (mb)</td><td>beam</td></tr>"));
}

TEST_F(NucleusPage, DataBaseModeWritesOnlyTheEmptyTable)
{
    // The nucleus has a row with a real transmission, so the empty table on the page comes from
    // the mode and not from a lack of results.
    AddRow(16, 26, 0, 100, 0.5, 100);
    const std::string page = PageOf(16, 26, 1);
    EXPECT_TRUE(Has(page, "<table border=0 cellspacing=4></table>"));
    for (const char *absent : {"Total transmission includes blocks", "Reaction", "All reactions", "is 0!"})
        EXPECT_FALSE(Has(page, absent)) << absent;
}

TEST_F(NucleusPage, NucleusWithoutRowsHasZeroTransmission)
{
    // 42S is on the chart; Z = 16, N = 80 is not.
    struct Case
    {
        int N;
        // True when the page must add the notice that the isotope does not exist. Both cases must
        // report zero transmission.
        bool special;
    } cases[] = {{26, false}, {80, true}};
    for (const Case &c : cases) {
        const std::string page = PageOf(16, c.N, 0);
        EXPECT_TRUE(
            Has(page, "<br><b><font color=\"blue\">Transmission of this isotope is 0!</b><br></font>"));
        EXPECT_EQ(Has(page, "Special case: Isotope does not exist!\n"), c.special) << c.N;
        // Zero goes through the exponent format as well: 0.00e+00 without its surplus zeros is
        // 0e+0.
        EXPECT_TRUE(Has(page, "<td>Total: All reactions   </td><td> (pps)</td><td>0e+0</td></tr>")) << c.N;
    }
}

// The last fragment calculated is another nucleus (40Ar) with a dipole
// transmission of 0.5 %: a page of 42S, which has no rows, shows none of its
// values, while a page of 40Ar takes them.
TEST_F(NucleusPage, NucleusWithoutRowsNeverShowsTheValuesOfAnotherNucleusCalculatedLast)
{
    Ccalc *saved = WorkingRow;
    Ccalc argon(18, 22);
    argon.values[Ccalc::TotalTransmissionColumn] = 0.5;
    argon.values[dipole->firstColumn] = 0.005;
    // The global now points at an object on this function's stack, so it has to be set back before
    // the function returns. That happens before the checks.
    WorkingRow = &argon;
    const std::string sulphur = PageOf(16, 26, 0);
    const std::string argonPage = PageOf(18, 22, 0);
    WorkingRow = saved;
    EXPECT_TRUE(Has(sulphur, "Transmission of this isotope is 0!"));
    EXPECT_FALSE(Has(sulphur, "<td>D1</td><td>(%)</td><td>0.5</td></tr>"));
    // The counterpart that gives the check on 42S its meaning: the same working row does reach the
    // page when the nucleus matches.
    EXPECT_TRUE(Has(argonPage, "<td>D1</td><td>(%)</td><td>0.5</td></tr>"));
}

// The charge of every stage is listed whether the charge-state mode is on
// or off.
TEST_F(NucleusPage, ChargeStatesAndSecondaryReactionNotice)
{
    Ccalc *row = AddRow(16, 26, 0, 10, 0.5, 10);
    // This flag brings up the notice about secondary reactions that is checked below.
    row->folded = true;
    for (const int chargeStateMode : {1, 0}) {
        OptionsRecord->ChargeStateMode = chargeStateMode;
        // The order matters: the mode is set first, then the charge states of the blocks and the
        // columns follow from it. The row gets its stages resized before the charge 16 is written
        // into them.
        AssignBlockChargeStates();
        ResultColumnsLayout->Rebuild();
        row->ResizeStages();
        row->SetAllCharges(16);
        const std::string page = PageOf(16, 26, 0);
        EXPECT_TRUE(Has(page, "<tr><td width=\"135\"><b>Q1</b> (D1)</td><td width=\"60\">   </td>"
                              "<td width=\"70\">16  </td></tr>"))
            << chargeStateMode;
        EXPECT_TRUE(Has(page, "<tr><td colspan=\"3\"><b>Zero cross section has been changed due to secondary "
                              "reactions!</b><br></td></tr>"))
            << chargeStateMode;
    }
}

TEST_F(NucleusPage, TitleLineAndRightPressCloses)
{
    AddRow(16, 26, 0, 1, 1, 1);
    Celement nucleus(16, 26, 16);
    // QPointer turns null when the widget is destroyed, which lets the test see the deletion
    // without touching freed memory.
    QPointer<TShowCalc> page = new TShowCalc(nullptr, nucleus, 0);
    page->setAttribute(Qt::WA_DeleteOnClose);
    EXPECT_EQ(page->windowTitle(), "Transmission statistics:  42S");
    EXPECT_TRUE(page->Page().contains(" &nbsp;(Z=16, N=26) &nbsp;&nbsp;&nbsp; Sulfur</b></font></font>"));
    page->show();
    QTest::mousePress(page.data(), Qt::LeftButton);
    // A left press must leave the page open. This is an ASSERT because the next line dereferences
    // the pointer.
    ASSERT_FALSE(page.isNull());
    EXPECT_TRUE(page->isVisible());
    QTest::mouseRelease(page.data(), Qt::LeftButton);
    QTest::mousePress(page.data(), Qt::RightButton);
    // Closed, and deleted once the posted deletion is delivered.
    ASSERT_FALSE(page.isNull());
    QTest::mouseRelease(page.data(), Qt::RightButton);
    // No event loop runs here, so the deferred deletion is delivered by naming its event type.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(page.isNull());
}

// 56Fe in the installed nuclide data base (made from AME2016, mass16.txt:
// mass excess -60607.082(0.302) keV); the user table holds the same value.
TEST_F(NucleusPage, DataBaseMassesBesideTheUserFile)
{
    ASSERT_EQ(OpenNuclideDataBase(QString(WAVO_CFG_DIR) + "/wavo2016.dbf"), 0);
    // Takes A before Z, unlike PageOf, which takes Z and N. The values are in MeV: -60607.082 keV
    // is -60.607082 and 0.302 keV is 0.000302.
    masses->userTable.SetValue(56, 26, -60.607082, 0.000302);
    const std::string page = PageOf(26, 30, 1);
    // The cell is left open in this pattern, so further digits or an error may follow. The user
    // file's value below is matched whole, rounded to four decimals.
    EXPECT_TRUE(Has(page, "<tr><td>Mass excess, MeV</td><td>-60.607")) << page;
    EXPECT_TRUE(Has(page, "<td>-60.6071</td></tr>"));
    EXPECT_TRUE(Has(page, "<font color=\"blue\"><b>AME2016.wme</b></font></td></tr>"));
    EXPECT_FALSE(Has(page, "absent in the AME2016 database"));
    // Stable 56Fe: one branch, so no branching row.
    EXPECT_FALSE(Has(page, "Branching"));
    EXPECT_TRUE(Has(page, "&lt;Stable&gt; Abundance:"));
}

TEST_F(NucleusPage, MissingNucleusGetsFormulaMasses)
{
    const std::string page = PageOf(16, 80, 1);
    EXPECT_TRUE(Has(page, " Information for this isotope is absent in the AME2016 database!<BR>"));
    // The chosen table and liquid-drop variant by their display names.
    EXPECT_TRUE(Has(page, " Database(0 - AME2016 (database)) + LDM #2 is used to get masses<BR>"));
    // Flag 0 completes the table with the formula, as the line above expects; flag 1 uses the
    // formula alone. The page is built anew because the earlier text does not change with the
    // flag.
    masses->formulaFlag = 1;
    EXPECT_TRUE(Has(PageOf(16, 80, 1),
                    " LDM #2 - Myers-Swiatecki formula with shell corrections is used to get masses<BR>"));
    masses->formulaFlag = 0;
    // Searched in the page built with flag 0. The closing tag is part of the pattern, so "BE"
    // cannot be satisfied by the row of "BE/A".
    for (const char *label : {"ME", "BE", "BE/A", "S1n", "S2n", "S1p", "S2p", "Qa", "BetaM", "BetaP"})
        EXPECT_TRUE(Has(page, std::string("<tr><td>") + label + "</td><td>")) << label;
}

TEST_F(NucleusPage, TwoBranchDecayWithoutRatioSplitsEvenly)
{
    ASSERT_EQ(OpenNuclideDataBase(QString(WAVO_CFG_DIR) + "/wavo2016.dbf"), 0);
    Celement k40(19, 21, 19);
    // PageOf builds its own Celement for 40K, so the code has to reach it through the shared map
    // and not through this object.
    k40.SetDecayModeCode(4); // beta+ and beta-; the map is restored by the fixture
    NuclideValueTable *savedRatios = BranchingRatioTable;
    // With no ratio table the two branches share 100 % equally, 50 % each. The saved table is back
    // before the checks run.
    BranchingRatioTable = nullptr;
    const std::string page = PageOf(19, 21, 1);
    BranchingRatioTable = savedRatios;
    EXPECT_TRUE(Has(page, "<tr><td>Branching</td><td>50%, 50%</td><td> </td><td> </td></tr>"));
}

TEST_F(NucleusPage, UserCrossSectionsAreNumberedInTheWholeList)
{
    EXPECT_TRUE(Has(PageOf(26, 30, 1), " No user cross sections were found for this isotope<br>"));
    // The entry for 42S takes number 0, so the one for 56Fe is number 1 even though it is the only
    // one on its page. A count per nucleus would start at 0 again.
    crossSections.Set(Celement(16, 26, 16), 3.0, 0.1, 0);
    crossSections.Set(Celement(26, 30, 26), 1.5, 0.2, 0);
    const std::string page = PageOf(26, 30, 1);
    EXPECT_TRUE(
        Has(page, "+ N=1    user cross section : 1.50e+00(2.00e-01) mb  for Projectile Fragmentation   <br>"))
        << page;
    // The entry of the other nucleus must not appear. The trailing space keeps the pattern from
    // matching longer numbers.
    EXPECT_FALSE(Has(page, "N=0 "));
}

TEST_F(NucleusPage, IsomersGiveTheirTable)
{
    QTemporaryDir dir;
    IsomerTableScope table;
    ASSERT_EQ(table.Open(dir.filePath("isomer.dbf")), 0);
    AddRow(72, 106, 0, 100, 0.5, 100); // 178Hf has records in the table
    // The isomer is put into the list by hand, so the numbers on the page are known exactly and do
    // not depend on a calculation.
    auto *isomer = new Cisomer(Celement(72, 106, 72), 0, 0, 0);
    isomer->lines = new IsomerGammaLine *[1];
    isomer->lines[0] = new IsomerGammaLine();
    // Must agree with the length of the array allocated above, one line here.
    isomer->lineCount = 1;
    IsomerGammaLine &g = *isomer->lines[0];
    g.energy = 1234.5;
    g.halfLife = 2.5;
    g.yieldPerNucleus = 0.5;
    g.efficiency = 0.1;
    g.decayFraction = 0.5;
    // Consistent with the three factors set before it: 0.5 x 0.1 x 0.5 = 0.025.
    g.detectedFraction = 0.025;
    ASSERT_GE(AppendToIsomerList(isomer), 0);
    const std::string page = PageOf(72, 106, 0);
    // 0.025 gammas per fragment of 100 pps: 2.5 per second.
    EXPECT_TRUE(Has(page, "&gamma;/frag=2.50e-02 &nbsp;  IT=2.50e+00/s</b></font><br>"));
    EXPECT_TRUE(Has(page, "<tr><td><b>1234.5</b></td>    <td>2.500e+00</td>    <td>5.0e-01</td>    "
                          "<td>1.00e-01</td>    <td>5.00e-01</td>    <td>2.50e-02</td></tr>"));
    // The neighbour with one neutron more has no entry in the list, so the section must belong to
    // the nucleus and not to the list as a whole.
    EXPECT_FALSE(Has(PageOf(72, 107, 0), "Isomeric states"));
    // Without the isomer data base the nucleus has no isomer records to
    // speak of, even though the list still holds it: no section.
    table.Close();
    EXPECT_FALSE(Has(PageOf(72, 106, 0), "Isomeric states"));
}

// Records the addresses the page opens instead of opening them.
struct UrlRecorder : GuiServices
{
    QStringList urls;
    void OpenUrl(const QUrl &url) override { urls << url.toString(); }
};

// Searches all levels of child objects for an action with exactly this caption, line breaks
// included. The null result is used by the tests as proof that an action is absent.
QAction *ActionOf(QWidget &page, const QString &caption)
{
    for (QAction *a : page.findChildren<QAction *>())
        if (a->text() == caption) return a;
    return nullptr;
}

TEST_F(NucleusPage, OutsidePagesOfIron56)
{
    UrlRecorder recorder;
    // From here on the page's addresses go to the recorder. It lives on the stack, so it is
    // uninstalled again before the test ends.
    InstallGuiServices(&recorder);
    Celement fe(26, 30, 26);
    TShowCalc page(nullptr, fe, 1);
    for (const char *caption :
         {"Z-wallet\nNNDC", "A, Z\nNNDC", "A, Z\nJAEA-14", "TOrI\n(Se)", "Wiki:\nFe (Z=26)"}) {
        QAction *action = ActionOf(page, caption);
        ASSERT_NE(action, nullptr) << caption;
        action->trigger();
    }
    InstallGuiServices(nullptr);
    // An ASSERT, because the checks below index the list. The addresses stand in the order in
    // which the captions were triggered.
    ASSERT_EQ(recorder.urls.size(), 5);
    EXPECT_TRUE(recorder.urls[0].endsWith("z=26")) << recorder.urls[0].toStdString();
    EXPECT_TRUE(recorder.urls[1].contains("z=26&n=30")) << recorder.urls[1].toStdString();
    EXPECT_TRUE(recorder.urls[2].contains("26%2C56")) << recorder.urls[2].toStdString();
    // This address packs the nucleus into one number, Z x 10000 + A: 26 x 10000 + 56 = 260056. The
    // one before it uses Z and A with an encoded comma, the second one Z and N.
    EXPECT_TRUE(recorder.urls[3].contains("iZA=260056")) << recorder.urls[3].toStdString();
    EXPECT_TRUE(recorder.urls[4].endsWith("Iron")) << recorder.urls[4].toStdString();
    // Data-base mode has no transmission analysis; unlisted, unmarked
    // nuclei have no isomer-chart and discovery actions.
    for (const char *caption : {"Transmission\nanalysis", "Isomer\n(GANIL)", "Discovery"})
        EXPECT_EQ(ActionOf(page, caption), nullptr) << caption;
    TShowCalc statistics(nullptr, fe, 0);
    EXPECT_NE(ActionOf(statistics, "Transmission\nanalysis"), nullptr);
}

TEST_F(NucleusPage, IsomerChartAndDiscoveryOnlyForListedNuclei)
{
    const std::vector<IsomerFileRecord> savedList = IsomerFileList;
    IsomerFileRecord record;
    // The key is Z x 1000 + N: 26 x 1000 + 30 = 26030.
    record.key = 26030;
    // Reappears as the folder in the picture's address, "12/56fe.gif".
    record.value = 12;
    IsomerFileList = {record};
    Celement fe(26, 30, 26);
    const int savedDiscovery = fe.DiscoveryCode();
    fe.SetDiscoveryCode(1);
    Creglage *savedCurrent = CurrentFragment;
    // Starts as 12C, so the check after the trigger can only pass if the action really puts 56Fe
    // into the current fragment.
    CurrentFragment = new Creglage(6, 6, 6);
    {
        // The inner block destroys the page before the fragment it may have changed is deleted and
        // the globals are restored.
        TShowCalc page(nullptr, fe, 1);
        EXPECT_NE(ActionOf(page, "Isomer\n(GANIL)"), nullptr);
        EXPECT_TRUE(page.IsomerPictureAddress().endsWith("12/56fe.gif"))
            << page.IsomerPictureAddress().toStdString();
        QAction *discovery = ActionOf(page, "Discovery");
        ASSERT_NE(discovery, nullptr);
        QSignalSpy spy(&page, &TShowCalc::sendCmDiscovery);
        discovery->trigger();
        EXPECT_EQ(spy.count(), 1);
        EXPECT_TRUE(CurrentFragment->IsNuclide(56, 26));
    }
    delete CurrentFragment;
    CurrentFragment = savedCurrent;
    fe.SetDiscoveryCode(savedDiscovery);
    IsomerFileList = savedList;
    Celement s42(16, 26, 16);
    // Built after the saved list is back, for a nucleus other than the one listed above.
    TShowCalc other(nullptr, s42, 1);
    EXPECT_EQ(ActionOf(other, "Isomer\n(GANIL)"), nullptr);
}

// The isomer editor's delete cannot reopen the replaced table (simulated):
// the editor closes and the table stays closed; the isomer list of the
// calculated nuclei and the page of a calculated nucleus that had isomer
// records then answer for a closed table.
TEST_F(NucleusPage, IsomerTableClosedByAFailedDelete)
{
    QTemporaryDir dir;
    IsomerTableScope table;
    const QString path = dir.filePath("isomer.dbf");
    ASSERT_EQ(table.Open(path), 0);
    AddRow(72, 106, 0, 1, 1, 1);
    // The starting point for the later check: the same call gives 0 while the table is open and -1
    // once it is closed.
    EXPECT_EQ(RebuildIsomerList(), 0) << "178Hf has isomer records";
    QPointer<TDIDlg> editor = new TDIDlg(nullptr);
    {
        BoxReplies replies;
        // The path is converted to the byte form that file functions take. It is set before the
        // opening function is swapped, so the refusal is armed when the delete command runs.
        RefusedTablePath() = QFile::encodeName(path);
        DBaseOpenFile = OpenRefusingArmedTable;
        editor->CmDeleteRecord();
        // The real opening function returns as soon as the command is done, so that later opens
        // are not refused.
        DBaseOpenFile = std::fopen;
        RefusedTablePath().clear();
        // Looks at the second message box. If fewer boxes came up, value() gives an empty string
        // and the check fails without reading past the end.
        EXPECT_EQ(replies.boxes.value(1), "-4: Error to open a database|\"Delete Record\" command ");
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(editor.isNull());
    // The table object outlives the failed delete; only its state, 0, tells that it is closed.
    // Code that tests the pointer alone would take it for usable.
    ASSERT_NE(IsomerDataBase, nullptr);
    EXPECT_EQ(IsomerDataBase->state, 0u);
    EXPECT_EQ(RebuildIsomerList(), -1);
    EXPECT_FALSE(PageOf(72, 106, 0).empty());
    Celement hf(72, 106, 72);
    TShowCalc page(nullptr, hf, 0);
    EXPECT_EQ(ActionOf(page, "Isomer\n(WAVO)"), nullptr);
    // The list is global, so it is emptied here to keep its entries from reaching other tests.
    EmptyIsomerList();
}

} // namespace
