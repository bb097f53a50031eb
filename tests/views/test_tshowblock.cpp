// The block widgets of the set-up panel: the summary of each kind, the
// colour variants, the switches and marks, the plot menu and the queued
// requests to the main window.
#include "scheme_fixture.h"
#include "tests/support/png_file.h"

#include "dialogs/blocks/tacc_dlg.h"
#include "optics/block_ed.h"
#include "optics/block_kicker.h"
#include "optics/block_rotate_shift_fit.h"
#include "optics/block_wien.h"
#include "views/tshowblock.h"
#include "widgets/block_plot_kind.h"
#include "widgets/small_widgets.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <functional>

namespace {

using BlockWidgets = SchemeFixture;

// The value label's text is "<font size=..><font color=..>" value " "
// "<font size=s>" unit "</font></font>".
std::string ValuePart(const QString &value)
{
    // The value is tied at both ends, by the close of the colour tag before it and the unit's tag
    // after it. " 50" is sought as "> 50 <font size=, so a label with 150 does not match.
    return ("\">" + value + " <font size=").toStdString();
}
// Both closing tags belong to the sought text, so the unit must be the last thing in the label.
// Size 2 and "mm" give <font size=2>mm</font></font>.
std::string UnitPart(int size, const QString &unit)
{
    return QString("<font size=%1>%2</font></font>").arg(size).arg(unit).toStdString();
}

// A block of the kind made by the factory and set up by set.
template <class T> std::function<BLOCK *()> Made(int kind, std::function<void(T &)> set)
{
    // The block is built when the returned function is called, not when the table of cases is
    // filled in. Both captures are copies, since the arguments are gone by then. The cast is
    // unchecked: T must be the class that the factory makes for this kind.
    return [kind, set]() -> BLOCK * {
        auto *b = static_cast<T *>(MakeBlock(kind, nullptr, nullptr));
        set(*b);
        return b;
    };
}

// One row of the summary table. The name, value and unit are pieces of the label's rich text, so
// leading spaces and entities count in the comparison; what only labels a failure.
struct SummaryCase
{
    const char *what;
    std::function<BLOCK *()> make;
    const char *name;
    int nameSize;
    const char *value;
    const char *unit;
    int unitSize;
};

} // namespace

TEST_F(BlockWidgets, SummariesByKind)
{
    // Gives back a maker and not a block, so that drifts fit the table's make field like the other
    // kinds.
    const auto drift = [](double length) { return [length]() -> BLOCK * { return AddDrift(length); }; };
    // The same kind of block changes its text with its length: 0.5 m is written as 50 cm, 2 m
    // stays in metres, and a length of 0 turns the name into slits with an empty value, in font
    // size 3 instead of 1.
    const SummaryCase cases[] = {
        {"standard drift of 0.5 m", drift(0.5), "standard&nbsp;: ", 1, " 50", " cm", 2},
        {"standard drift of 2 m", drift(2), "standard&nbsp;: ", 1, " 2", "m", 2},
        {"zero-length drift", drift(0), "slits", 3, "  ", " ", 2},
        {"one finger of 3 mm",
         [] {
             // The name counts the fingers in use. One is switched on here, and the value is that
             // finger's width.
             BLOCK_Drift *d = AddDrift(0, BLOCK_Drift::Fingers);
             d->FingerSlits[0].Use = 1;
             d->FingerSlits[0].Width = 3;
             return d;
         },
         "1 finger &nbsp;: ", 3, " 3", "mm", 2},
        {"shift in x and phi",
         Made<BLOCK_Shift>(BLOCK::Shift,
                           [](BLOCK_Shift &s) {
                               // Two offsets are set, so the name begins with their number, n2,
                               // and the value is that of the first one, dX. The -1 at index 3
                               // does not appear. With a single offset, as in the next case, the
                               // count is left out.
                               s.Offsets[0] = 2;
                               s.Offsets[3] = -1;
                           }),
         "n2&nbsp;&nbsp;dX=", 3, " &nbsp; +2.0", "mm", 2},
        {"shift in theta only", Made<BLOCK_Shift>(BLOCK::Shift, [](BLOCK_Shift &s) { s.Offsets[1] = 0.5; }),
         "dT=", 3, " &nbsp; +0.5", "mrad", 2},
        {"fit constraint on element 7", Made<BLOCK_Fit>(BLOCK::Fit, [](BLOCK_Fit &f) { f.Constraint = 7; }),
         "R22 ", 3, "  &#61; 0", "", 2},
        {"fit constraint on element 37",
         Made<BLOCK_Fit>(BLOCK::Fit,
                         [](BLOCK_Fit &f) {
                             // Element 37 has a name of its own, where element 7 above is written
                             // as R22. Operator 1 prints as the entity for "greater than"; the
                             // case above leaves operator and value as the factory set them and
                             // reads "= 0".
                             f.Constraint = 37;
                             f.Operator = 1;
                             f.Value = 2.5;
                         }),
         "s T", 3, "  &gt; 2.5", "", 2},
        {"dipole",
         [] {
             // The name's second letter is the Greek rho, spelled as its two UTF-8 bytes, which is
             // why the loop below decodes names with fromUtf8. The rigidity is printed with four
             // decimals, 3.25 as 3.2500.
             BLOCK_D *d = AddDipole(30, 2, 0, 0);
             d->Rigidity = 3.25;
             return d;
         },
         "B\xcf\x81=", 3, "3.2500", "Tm", 2},
        {"rotation", Made<BLOCK_Rotate>(BLOCK::Rotate, [](BLOCK_Rotate &r) { r.Angle = 90; }), "Angle=", 3,
         " &thinsp; 90", "deg", 2},
        {"electrostatic dipole",
         Made<BLOCK_ED>(BLOCK::ElectrostaticDipole, [](BLOCK_ED &e) { e.ElectricField = 1500; }), "E=", 3,
         "  1500", "kV/m", 2},
        {"RF separator",
         Made<BLOCK_Kicker>(BLOCK::RfSeparator,
                            [](BLOCK_Kicker &k) {
                                // The voltage is the quantity shown in this mode, with one
                                // decimal: 120 is expected as 120.0.
                                k.VoltageMode = 1;
                                k.Voltage = 120;
                            }),
         "U=", 3, "  120.0", "kV", 2},
        {"quadrupole in field mode",
         Made<BLOCK_Drift>(BLOCK::Drift,
                           [](BLOCK_Drift &d) {
                               // With ShowLength 2 a multipole shows its quadrupole field and not
                               // its length. The length of 1 is set but must not be what the label
                               // prints.
                               d.driftType = BLOCK_Drift::Multipole;
                               d.length = 1;
                               d.EffectiveLength = 1;
                               d.QuadField = 3.5;
                               d.ShowLength = 2;
                           }),
         "QUAD&nbsp;: ", 3, " 3.5", "kG", 2},
        {"sextupole in field mode",
         Made<BLOCK_Drift>(BLOCK::Drift,
                           [](BLOCK_Drift &d) {
                               // The counterpart for ShowLength 3, which picks the sextupole
                               // field, with its own name and unit.
                               d.driftType = BLOCK_Drift::Multipole;
                               d.length = 1;
                               d.EffectiveLength = 1;
                               d.SextField = 1.25;
                               d.ShowLength = 3;
                           }),
         "SEXT&nbsp;: ", 3, " 1.25", "kG6", 2},
        {"beam-line section in field mode shows its length",
         Made<BLOCK_Drift>(BLOCK::Drift,
                           [](BLOCK_Drift &d) {
                               // ShowLength is 2 as for the quadrupole above, but a section of
                               // this type has the length as its summary, so the drift type
                               // decides before the mode does.
                               d.driftType = BLOCK_Drift::BeamLineSection;
                               d.length = 4.5;
                               d.ShowLength = 2;
                           }),
         "beam-line&nbsp;: ", 3, " 4.5", "m", 2},
        {"Wien filter by its magnetic field",
         Made<BLOCK_Wien>(BLOCK::Wien,
                          [](BLOCK_Wien &w) {
                              // KeepB makes the magnetic field the quantity shown. Its value has
                              // no leading space, unlike the other values in this table.
                              w.KeepB = 1;
                              w.MagneticField = 250;
                          }),
         "B=", 3, "250", "G", 2},
        {"Faraday cup", [] { return MakeBlock(BLOCK::FaradayCup, nullptr, nullptr); }, "", 3, " ", " ", 2},
    };
    for (const SummaryCase &k : cases) {
        SCOPED_TRACE(k.what);
        BLOCK *block = k.make();
        // Built after the maker has set the block up, because the labels read below are never
        // refreshed.
        TShowBlock widget(nullptr, block, true);
        const QString name = widget.NameLabel()->text();
        const QString value = widget.ValueLabel()->text();
        // The size must open the label, while the name is looked for between the close of a tag
        // and the font's end tag, so extra letters on either side of the name would fail.
        EXPECT_TRUE(name.startsWith(QString("<font size=%1>").arg(k.nameSize))) << name.toStdString();
        EXPECT_TRUE(name.contains("\">" + QString::fromUtf8(k.name) + "</font>")) << name.toStdString();
        EXPECT_NE(value.toStdString().find(ValuePart(k.value)), std::string::npos) << value.toStdString();
        EXPECT_NE(value.toStdString().find(UnitPart(k.unitSize, k.unit)), std::string::npos)
            << value.toStdString();
        delete block;
    }
}

TEST_F(BlockWidgets, TargetSummaryAndUnitFont)
{
    SetThickness(TargetBlock, 1000);
    auto *target = static_cast<BLOCK_Compound *>(TargetBlock);
    // The widget takes its texts when it is built. That lets one block serve both: the first
    // widget keeps the text of unit 3 after the unit is changed to 2 for the second.
    target->SetUnit(3); // mg/cm2 along the path: odd
    TShowBlock odd(nullptr, TargetBlock, false);
    target->SetUnit(2); // micrometres along the path: even
    TShowBlock even(nullptr, TargetBlock, false);
    EXPECT_TRUE(even.ValueLabel()->text().contains(QString::fromUtf8("\xce\xbc"))); // micrometres
    // The target's texts are one size larger and bold.
    EXPECT_TRUE(odd.NameLabel()->text().startsWith("<b><font size=4>"));
    EXPECT_TRUE(odd.ValueLabel()->text().startsWith("<font size=4>"));
    EXPECT_TRUE(odd.ValueLabel()->text().contains("&nbsp;    1000 <font size=2>"))
        << odd.ValueLabel()->text().toStdString();
    // The unit's font size follows the unit's number: 3 is odd and gives size 2, 2 is even and
    // gives size 3.
    EXPECT_TRUE(even.ValueLabel()->text().contains(" <font size=3>"))
        << even.ValueLabel()->text().toStdString();
    // A single element: its name with the mass number raised.
    EXPECT_TRUE(odd.NameLabel()->text().contains("<sup>")) << odd.NameLabel()->text().toStdString();
    // The stripper has no thickness: no summary.
    TShowBlock stripper(nullptr, StripperBlock, false);
    // An empty name still leaves its font element, so the sign of a missing summary is a tag
    // closed directly after it opens.
    EXPECT_TRUE(stripper.NameLabel()->text().contains("\"></font>"));
}

TEST_F(BlockWidgets, SlitEdges)
{
    BLOCK_Drift *d = AddDrift(1);
    struct Case
    {
        double minus, plus;
        const char *left, *right;
    };
    // The second pair lies wholly on the negative side: the right edge must then read -12.5 with
    // no plus sign, and its decimal is kept, while whole numbers are written without one.
    for (const Case &k : {Case{-20, 20, "-20", "+20"}, Case{-120, -12.5, "-120", "-12.5"}}) {
        d->ApertureX.Slits.MinusEdge = k.minus;
        d->ApertureX.Slits.PlusEdge = k.plus;
        // With the y plane switched off, only cells 0 to 2 may carry text: minus edge, plane
        // letter, plus edge. Cells 3 to 5 must stay empty.
        d->ApertureY.Slits.Show = 0;
        TShowBlock widget(nullptr, d, true);
        ASSERT_TRUE(widget.HasSlits());
        EXPECT_EQ(widget.SlitsTable()->Text(0), k.left);
        EXPECT_EQ(widget.SlitsTable()->Text(1), "H");
        EXPECT_EQ(widget.SlitsTable()->Text(2), k.right);
        for (int c = 3; c < 6; ++c) EXPECT_EQ(widget.SlitsTable()->Text(c), "");
    }
    // Without slits in use the row is hidden.
    d->ApertureX.Slits.Show = 0;
    TShowBlock none(nullptr, d, true);
    EXPECT_FALSE(none.HasSlits());
    // isHidden is asked because the widget was never shown: isVisible would be false here with or
    // without slits, while isHidden tells that the row itself was hidden.
    EXPECT_TRUE(none.SlitsTable()->isHidden());
}

TEST_F(BlockWidgets, ColourVariantsAndTheEnableBoxFollowsTheBlockOnRefresh)
{
    const auto background = [](int variant) {
        // For a factor below 100 Qt's darker makes a colour lighter: 96 acts as lighter(104), from
        // 10000 / 96. The button's lighter(96) goes the other way, so the two shades of one
        // variant differ.
        return QString("background-color: %1;").arg(BlockWidgetColors[size_t(variant)].darker(96).name());
    };
    BLOCK_D *dipole = AddDipole(30, 2, 0, 0);
    BLOCK *rotation = MakeBlock(BLOCK::Rotate, nullptr, nullptr);
    BLOCK *cup = MakeBlock(BLOCK::FaradayCup, nullptr, nullptr);
    // The order of these four matters: the drift is added after the cup and so lies behind it,
    // while the dipole and the rotation come before it and keep their own colours.
    BLOCK_Drift *behind = AddDrift(1);

    TShowBlock selecting(nullptr, dipole, true);
    EXPECT_EQ(selecting.Variant(), 0);
    EXPECT_EQ(selecting.styleSheet(), background(0));
    EXPECT_TRUE(selecting.Button()->isEnabled());

    // A rotation's button keeps the colour of variant 3; the widget takes
    // the plain variant.
    TShowBlock rotate(nullptr, rotation, true);
    EXPECT_EQ(rotate.Variant(), 1);
    EXPECT_EQ(rotate.styleSheet(), background(1));
    EXPECT_EQ(rotate.Button()->styleSheet(),
              QString("background-color: %1;").arg(BlockWidgetColors[3].lighter(96).name()));

    // Behind an enabled Faraday cup: grey and no button.
    TShowBlock grey(nullptr, behind, true);
    EXPECT_EQ(grey.Variant(), 5);
    EXPECT_EQ(grey.styleSheet(), background(5));
    EXPECT_FALSE(grey.Button()->isEnabled());
    TShowBlock cupWidget(nullptr, cup, true);
    EXPECT_EQ(cupWidget.Variant(), 4);

    // Disabled elsewhere: the refresh unticks the box, and enabling the
    // block through it recolours the widget.
    dipole->enabled = false;
    // The flag was changed directly on the block, which does not tell the widget. Variant, style
    // sheet, button and box are brought into line by this call.
    selecting.Refresh();
    EXPECT_EQ(selecting.Variant(), 5);
    EXPECT_EQ(selecting.styleSheet(), background(5));
    EXPECT_FALSE(selecting.Button()->isEnabled());
    // Created after the refresh, so that the one signal counted below belongs to the click.
    QSignalSpy renew(&selecting, &TShowBlock::sendCmRenewBlocks);
    ASSERT_NE(selecting.EnableBox(), nullptr);
    EXPECT_FALSE(selecting.EnableBox()->isChecked());
    // A click toggles the box, so it enables the block only because the refresh had unticked it.
    // Had the tick stayed, this click would have switched the block off. The recolouring follows
    // without a further Refresh from the test.
    selecting.EnableBox()->click();
    EXPECT_TRUE(dipole->enabled);
    EXPECT_EQ(renew.count(), 1);
    EXPECT_EQ(selecting.Variant(), 0);
    EXPECT_EQ(selecting.styleSheet(), background(0));
    EXPECT_TRUE(selecting.Button()->isEnabled());

    // The fixed blocks have no switch.
    TShowBlock target(nullptr, TargetBlock, false);
    TShowBlock stripper(nullptr, StripperBlock, false);
    EXPECT_EQ(target.EnableBox(), nullptr);
    EXPECT_EQ(stripper.EnableBox(), nullptr);
    // The accessor alone could be null while a box still stood in the widget; the search through
    // the children rules that out.
    EXPECT_EQ(target.findChild<QCheckBox *>(), nullptr);
}

// The column's one walk along the chain gives each block the variant that
// its own walk back gives: grey behind an enabled cup, not behind a disabled
// one, nor before the cup.
TEST_F(BlockWidgets, VariantsFromOneWalkAlongTheChain)
{
    BLOCK *off = MakeBlock(BLOCK::FaradayCup, nullptr, nullptr);
    // A disabled cup placed first: if it counted, each block after it would turn grey, and the
    // drift before the second cup would not have variant 1.
    off->enabled = false;
    BLOCK_Drift *beforeCup = AddDrift(1);
    BLOCK *cup = MakeBlock(BLOCK::FaradayCup, nullptr, nullptr);
    BLOCK_Drift *behind = AddDrift(1);
    std::vector<int> own;
    // Collected before the scan object exists, so this list comes from the separate walks and can
    // serve as the measure for the other one.
    for (BLOCK *b = FirstBlock; b; b = b->next) own.push_back(BlockIconVariant(b));
    EXPECT_EQ(BlockIconVariant(beforeCup), 1);
    EXPECT_EQ(BlockIconVariant(cup), 4);
    EXPECT_EQ(BlockIconVariant(behind), 5);
    // Nothing uses the name again: the object matters by being alive while the widgets are built.
    // They are built in chain order from the first block, as the column does it.
    const BlockVariantScan scan;
    std::vector<int> scanned;
    for (BLOCK *b = FirstBlock; b; b = b->next) {
        TShowBlock widget(nullptr, b, b != TargetBlock && b != StripperBlock);
        scanned.push_back(widget.Variant());
    }
    EXPECT_EQ(scanned, own);
}

TEST_F(BlockWidgets, MarkerTogglesTheChargeStateMarkOfMatter)
{
    BLOCK *material = MakeBlock(BLOCK::Material, nullptr, nullptr);
    auto *matter = static_cast<BLOCK_Compound *>(material);
    struct Case
    {
        const char *what;
        int chargeStates;
        double thickness;
        bool enabled;
        bool toggles;
    };
    // The first row has all that a toggle needs. Each of the others takes away exactly one
    // condition, the charge state option, the thickness or the enabled flag, and so shows that
    // this one alone stops the mark from changing.
    const Case cases[] = {{"charge states on", 1, 50, true, true},
                          {"charge states off", 0, 50, true, false},
                          {"no thickness", 1, 0, true, false},
                          {"disabled", 1, 50, false, false}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        OptionsRecord->ChargeStateMode = k.chargeStates;
        SetThickness(material, k.thickness);
        material->enabled = k.enabled;
        // Set back to 1 on each turn, since an earlier case may have left another value. A toggle
        // then reads 0 and an ignored click still reads 1.
        matter->ChargeStage = 1;
        TShowBlock widget(nullptr, material, true);
        QSignalSpy clear(&widget, &TShowBlock::sendClearCalcul);
        // The label's signal is emitted directly, so the widget need not be shown. The effect is
        // checked at once, with no event loop in between.
        emit widget.MarkerLabel()->clicked();
        EXPECT_EQ(matter->ChargeStage, k.toggles ? 0 : 1);
        EXPECT_EQ(clear.count(), k.toggles ? 1 : 0);
        if (k.toggles) {
            // A second click must bring the mark back, which shows a toggle and not a one-way
            // reset, and the label must show the charge sign again.
            emit widget.MarkerLabel()->clicked();
            EXPECT_EQ(matter->ChargeStage, 1);
            EXPECT_TRUE(widget.MarkerLabel()->text().contains("q<sup>+</sup>"));
        }
    }
}

namespace {
// Kept outside the function because the hook is handed nothing but the menu. It must be set before
// the menu is opened.
QString ChosenText;
QAction *ChooseByText(QMenu &menu)
{
    // The whole text must match. When no action has it the result is null, the same answer
    // CountMenu gives for choosing nothing.
    for (QAction *a : menu.actions())
        if (a->text() == ChosenText) return a;
    return nullptr;
}
int MenuRuns = 0;
QAction *CountMenu(QMenu &)
{
    ++MenuRuns;
    return nullptr;
}
// The hooks are static and shared by all block widgets, so one left in place would answer the
// menus and dialogs of later tests. The destructor clears them also when a failed ASSERT leaves
// the test early.
struct HookGuard
{
    ~HookGuard()
    {
        TShowBlock::MenuHook = nullptr;
        TShowBlock::DialogHook = nullptr;
    }
};
void ContextMenu(TShowBlock &widget)
{
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), QPoint(5, 5));
    // sendEvent delivers the event before it returns, so the hook has run and its effects can be
    // checked on the next line.
    QCoreApplication::sendEvent(&widget, &event);
}
} // namespace

TEST_F(BlockWidgets, PlotMenu)
{
    HookGuard guard;
    BLOCK_D *dipole = AddDipole(30, 2, 0, 0);
    auto *fit = MakeBlock(BLOCK::Fit, nullptr, nullptr);
    TShowBlock widget(nullptr, dipole, true);
    QSignalSpy plot(&widget, &TShowBlock::sendPlotAll);
    QSignalSpy mc(&widget, &TShowBlock::sendMCblock);

    TShowBlock::MenuHook = ChooseByText;
    ChosenText = "Debug distributions";
    // Given a value other than the expected 9, so that the 9 can come only from the menu choice.
    DistributionPlotKind = 0;
    ContextMenu(widget);
    EXPECT_EQ(DistributionPlotKind, 9);
    EXPECT_EQ(plot.count(), 1);
    EXPECT_EQ(SelectedBlock, dipole);
    // The Monte Carlo entry has a signal of its own: the plot count stays at 1 and the plot kind
    // at 9 from the choice before.
    ChosenText = "Monte Carlo transmission calculations";
    ContextMenu(widget);
    EXPECT_EQ(mc.count(), 1);
    EXPECT_EQ(plot.count(), 1);
    EXPECT_EQ(DistributionPlotKind, 9);

    // No menu for a fitting block or a disabled block.
    TShowBlock::MenuHook = CountMenu;
    MenuRuns = 0;
    TShowBlock fitWidget(nullptr, fit, true);
    ContextMenu(fitWidget);
    // No Refresh follows, so the menu must go by the block's state at the moment of the event and
    // not by what the widget last displayed.
    dipole->enabled = false;
    ContextMenu(widget);
    EXPECT_EQ(MenuRuns, 0);
    // The check in the other direction: with the block enabled the same event does open a menu, so
    // the zero above was not caused by events that never arrive.
    dipole->enabled = true;
    ContextMenu(widget);
    EXPECT_EQ(MenuRuns, 1);
}

TEST_F(BlockWidgets, MarksTableStartsTheMonteCarloRunOnlyFromItsPlotCell)
{
    BLOCK_Drift *drift = AddDrift(1);
    BLOCK *cup = MakeBlock(BLOCK::FaradayCup, nullptr, nullptr);
    BLOCK_Drift *behind = AddDrift(1);
    struct Case
    {
        BLOCK *block;
        int row, column;
        int runs;
    };
    // Only cell (1, 1) of an enabled block in front of the cup starts a run. The next two cases
    // miss it by row and by column; the last two hit it, but on the cup itself and on the drift
    // behind it.
    for (const Case &k : {Case{drift, 1, 1, 1}, Case{drift, 0, 1, 0}, Case{drift, 1, 0, 0},
                          Case{cup, 1, 1, 0}, Case{behind, 1, 1, 0}}) {
        TShowBlock widget(nullptr, k.block, true);
        QSignalSpy mc(&widget, &TShowBlock::sendMCblock);
        // Cleared on each turn, so that a click without a run must also leave the selection null,
        // and one with a run must set it to this block.
        SelectedBlock = nullptr;
        // A click on the cell itself (the cell's widget takes its own
        // clicks); the table's click reaches the widget from the event loop.
        BlockMarksTable *marks = widget.MarksTable();
        QTest::mouseClick(marks, Qt::LeftButton, Qt::NoModifier, marks->CellRect(k.row, k.column).center());
        QCoreApplication::processEvents();
        EXPECT_EQ(mc.count(), k.runs);
        EXPECT_EQ(SelectedBlock, k.runs ? k.block : nullptr);
    }
}

TEST_F(BlockWidgets, DoubleClickOnThePlotCellAsksOnce)
{
    BLOCK_Drift *drift = AddDrift(1);
    TShowBlock widget(nullptr, drift, true);
    QSignalSpy mc(&widget, &TShowBlock::sendMCblock);
    BlockMarksTable *marks = widget.MarksTable();
    const QPoint cell = marks->CellRect(1, 1).center();
    // A double click: press, release, double click, release.
    QTest::mousePress(marks, Qt::LeftButton, Qt::NoModifier, cell);
    QTest::mouseRelease(marks, Qt::LeftButton, Qt::NoModifier, cell);
    QTest::mouseDClick(marks, Qt::LeftButton, Qt::NoModifier, cell);
    QTest::mouseRelease(marks, Qt::LeftButton, Qt::NoModifier, cell);
    // The queued requests are let through only after the whole gesture, so the count covers the
    // first click and the double click together: both hit the plot cell, yet one request may
    // arrive.
    QCoreApplication::processEvents();
    EXPECT_EQ(mc.count(), 1);
    // Pressed on one cell and released on another is no click.
    QTest::mousePress(marks, Qt::LeftButton, Qt::NoModifier, marks->CellRect(0, 1).center());
    QTest::mouseRelease(marks, Qt::LeftButton, Qt::NoModifier, cell);
    QCoreApplication::processEvents();
    // Still 1, the count from the double click: ending on the plot cell is not enough when the
    // press was on another cell.
    EXPECT_EQ(mc.count(), 1);
}

// The marks and the slit edges are painted: the plot mark in cell (1, 1)
// while the block is enabled, the grid between the cells, the edges and the
// plane's letter in the used plane's three cells, nothing in the others.
TEST_F(BlockWidgets, MarksAndSlitEdgesArePainted)
{
    BLOCK_D *dipole = AddDipole(30, 2, 0, 0);
    dipole->ApertureX.Slits.MinusEdge = -40;
    dipole->ApertureX.Slits.PlusEdge = 40;
    dipole->ApertureY.Slits.Show = 2; // drawn, not used: no edges
    TShowBlock widget(nullptr, dipole, true);
    // The cell rectangles and the picture depend on the final layout, so the widget is sized,
    // shown and given its events before anything is measured.
    widget.resize(299, 40);
    widget.show();
    QApplication::processEvents();
    // The count of pixels of a rectangle of the widget that differ from the
    // row's background.
    const auto marked = [&widget](const QWidget *part, const QRect &rect) {
        const QImage image = widget.grab().toImage();
        // Looked up on each call and not once, because the variant changes when the dipole is
        // disabled further down and the comparison has to follow it.
        const QColor background = BlockWidgetColors[size_t(widget.Variant())].darker(96);
        int n = 0;
        // The cell rectangles are in the part's own coordinates while the picture is of the whole
        // widget, so they are moved by the part's position first.
        const QRect inWidget = rect.translated(part->mapTo(&widget, QPoint()));
        for (int y = inWidget.top(); y <= inWidget.bottom(); ++y)
            for (int x = inWidget.left(); x <= inWidget.right(); ++x)
                n += image.pixelColor(x, y).rgb() != background.rgb();
        return n;
    };
    BlockSlitsRow *row = widget.SlitsTable();
    ASSERT_TRUE(row->isVisible());
    for (int c = 0; c < BlockSlitsRow::Columns; ++c)
        EXPECT_EQ(marked(row, row->CellRect(c)) > 0, c < 3) << "slits column " << c;

    BlockMarksTable *marks = widget.MarksTable();
    EXPECT_GT(marked(marks, marks->CellRect(1, 1)), 20) << "plot mark";
    // The grid line right of cell (1, 0) and below cell (0, 1).
    const QRect cell10 = marks->CellRect(1, 0), cell01 = marks->CellRect(0, 1);
    // QRect::right() is the last column inside: a cell from 10 with width 20 ends at 29, so the
    // line is at 30. The strip is one pixel wide, and a count equal to its height means the line
    // has no gap. The row below is checked likewise by its width.
    EXPECT_EQ(marked(marks, QRect(cell10.right() + 1, cell10.top(), 1, cell10.height())), cell10.height());
    EXPECT_EQ(marked(marks, QRect(cell01.left(), cell01.bottom() + 1, cell01.width(), 1)), cell01.width());

    dipole->enabled = false;
    // Refresh changes the variant as well, so a count of 0 means the cell holds nothing but the
    // grey of the disabled row.
    widget.Refresh();
    QApplication::processEvents();
    EXPECT_EQ(marked(marks, marks->CellRect(1, 1)), 0) << "no plot mark for a disabled block";
}

namespace {
QString DialogTitle;
int RecordDialog(QWidget &dialog)
{
    // The title is kept only when the dialog is the acceptance dialog. Any other leaves an empty
    // string, so the later comparison with the block's name checks the kind of dialog too.
    DialogTitle = qobject_cast<TAccDlg *>(&dialog) ? dialog.windowTitle() : QString();
    return 0;
}
} // namespace

TEST_F(BlockWidgets, SlitRowOpensTheAcceptanceDialog)
{
    HookGuard guard;
    // The hook takes the place of running the dialog, which would otherwise wait for a user. It is
    // set before the click because the click opens the dialog.
    TShowBlock::DialogHook = RecordDialog;
    BLOCK_Drift *drift = AddDrift(1);
    TShowBlock widget(nullptr, drift, true);
    BlockSlitsRow *row = widget.SlitsTable();
    // The title is compared directly after this, without processing events, so the dialog must be
    // opened from within the click.
    QTest::mouseClick(row, Qt::LeftButton, Qt::NoModifier, row->CellRect(0).center());
    // The dialog carries the block's name.
    EXPECT_EQ(DialogTitle, QString::fromLocal8Bit(drift->name));
}

namespace {

// A main window that records the block widgets' requests; its edit slot
// deletes the widget, as the real window's rebuild does.
class RecordingWindow : public QMainWindow
{
    Q_OBJECT
public:
    QStringList calls;
    // A QPointer turns null when its widget is destroyed. The test reads the deletion from it, and
    // a second edit request would delete a null pointer, which does nothing.
    QPointer<TShowBlock> victim;

public slots:
    void BlockEditSlot()
    {
        // Recorded before the deletion, so the list shows the order in which the requests arrived.
        calls << "edit";
        delete victim.data();
    }
    void refreshScheme() { calls << "scheme"; }
    void CmRefresh() { calls << "refresh"; }
    void CmRenewBlocks() { calls << "renew"; }
    void CmPlotAllBlock() { calls << "plot"; }
    void CmMCblock() { calls << "mc"; }
    void ClearCalculation() { calls << "clear"; }
};

} // namespace

TEST_F(BlockWidgets, RequestsReachTheMainWindowQueued)
{
    RecordingWindow window;
    // The test makes no connection itself and gives the widget a null parent, so the widget has to
    // reach this window on its own. The window is named and in place before the widget is built.
    window.setObjectName("MainWindow");
    BLOCK_Drift *drift = AddDrift(1);
    // Created on the heap with no parent, because the window's edit slot is what deletes it.
    auto *widget = new TShowBlock(nullptr, drift, true);
    window.victim = widget;

    widget->Button()->click(); // the edit request deletes the widget
    emit widget->sendRefreshScheme();
    emit widget->sendRefreshSignal();
    emit widget->sendCmRenewBlocks();
    emit widget->sendPlotAll();
    emit widget->sendMCblock();
    emit widget->sendClearCalcul();
    // Had a request run directly, the edit slot would have deleted the widget inside its own
    // button's click, and the signals emitted after it would have used a dead object.
    EXPECT_TRUE(window.calls.isEmpty()); // nothing ran inside the handler
    EXPECT_EQ(SelectedBlock, drift);
    // The edit request is first in the queue and destroys the sender. The six requests behind it
    // were already posted to the window, so they must still arrive, in the order they were
    // emitted.
    QCoreApplication::processEvents();
    EXPECT_TRUE(window.victim.isNull());
    EXPECT_EQ(window.calls, QStringList({"edit", "scheme", "refresh", "renew", "plot", "mc", "clear"}));
}

TEST_F(BlockWidgets, TypeLabelsAndPictures)
{
    BLOCK_Drift *fingers = AddDrift(0, BLOCK_Drift::Fingers);
    // Also of length 0, like the finger block above, but of the plain type: the finger label comes
    // from the drift type, the slits label from the missing length.
    BLOCK_Drift *slits = AddDrift(0);
    BLOCK_Drift *section = AddDrift(2, BLOCK_Drift::BeamLineSection);
    BLOCK_D *dipole = AddDipole(30, 2, 0, 0);
    BLOCK *delay = MakeBlock(BLOCK::Delay, nullptr, nullptr);
    EXPECT_EQ(BlockTypeLabel(fingers), "_finger_");
    EXPECT_EQ(BlockTypeLabel(slits), "_slits_");
    EXPECT_EQ(BlockTypeLabel(section), "beamline");
    EXPECT_EQ(BlockTypeLabel(dipole), "** Dipole");
    EXPECT_EQ(BlockTypeLabel(delay), "Delay");
    // Every picture of every block kind exists in its four modes.
    for (BLOCK *b = FirstBlock; b; b = b->next) {
        // A new icon for each block, since pictures added to a shared one would hide a block that
        // supplies none.
        QIcon icon;
        BlockIcon(b, icon);
        for (QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled, QIcon::Active, QIcon::Selected})
            EXPECT_FALSE(icon.pixmap(QSize(31, 20), mode).isNull()) << b->name;
    }
    QIcon none;
    // No block at all must still give a picture, not an empty icon.
    BlockIcon(nullptr, none);
    EXPECT_FALSE(none.pixmap(QSize(31, 20)).isNull());
}

TEST_F(BlockWidgets, PictureOfTheReferenceColumn)
{
    BuildReferenceChain();
    QWidget column;
    auto *layout = new QVBoxLayout(&column);
    // Spacing and margins are zero so that the rows touch, with no strip of the plain column
    // between them.
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    for (BLOCK *b = FirstBlock; b; b = b->next)
        layout->addWidget(new TShowBlock(&column, b, b != TargetBlock && b != StripperBlock));
    // The width is fixed and the height is what the rows ask for, so none is cut off in the
    // picture.
    column.resize(300, column.sizeHint().height());
    const QImage image = column.grab().toImage();
    // Only the writing of the file is checked; the picture is compared with nothing.
    EXPECT_TRUE(WritePng(image, PictureFolder() + "/block_column.png"));
}

// What the row shows, not only its style sheet: the summary labels' background
// is the colour of the widget's variant also when the variant changed before
// the widget was first shown (its children are polished while it is built,
// and kept the first colour) and for a rotation, whose button alone keeps the
// colour of variant 3.
TEST_F(BlockWidgets, RowsShowTheColourOfTheirVariant)
{
    BLOCK_D *dipole = AddDipole(30, 2, 0, 0);
    BLOCK *rotation = MakeBlock(BLOCK::Rotate, nullptr, nullptr);
    const auto shown = [](TShowBlock &w) {
        w.show();
        QApplication::processEvents();
        const QImage image = w.grab().toImage();
        const QLabel *label = w.findChildren<QLabel *>().value(0);
        // The pixel lies two to the right and two below the label's corner, to read background and
        // not text. Without a label the result is an empty string, which equals no colour name and
        // fails the comparison.
        return label ? image.pixelColor(label->geometry().topLeft() + QPoint(2, 2)).name() : QString();
    };
    const auto colour = [](int v) { return BlockWidgetColors[size_t(v)].darker(96).name(); };

    // The first order of events: shown in its own colour, then disabled. The refresh has to
    // recolour labels that have already been drawn.
    TShowBlock changedLate(nullptr, dipole, true);
    EXPECT_EQ(shown(changedLate), colour(0));
    dipole->enabled = false;
    changedLate.Refresh();
    EXPECT_EQ(shown(changedLate), colour(5)) << "disabled after the first show";

    dipole->enabled = true;
    TShowBlock changedEarly(nullptr, dipole, true);
    dipole->enabled = false;
    // The second order: built while enabled, disabled before it is ever shown. Labels that kept
    // the colour they were built with would give variant 0 here instead of 5.
    changedEarly.Refresh();
    EXPECT_EQ(shown(changedEarly), colour(5)) << "disabled before the first show";
    dipole->enabled = true;
    // Now the same widget has been shown, so going back to variant 0 tests the change in the other
    // direction on drawn labels.
    changedEarly.Refresh();
    EXPECT_EQ(shown(changedEarly), colour(0)) << "enabled again";

    TShowBlock rotate(nullptr, rotation, true);
    EXPECT_EQ(rotate.Variant(), 1);
    // Read from the picture, since the label must have the plain colour of variant 1 although the
    // button in the same row has a style sheet of its own.
    EXPECT_EQ(shown(rotate), colour(1)) << "rotation";
}

#include "test_tshowblock.moc"
