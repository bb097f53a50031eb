// The dipole transport dialog: which edits a face enables, OK only after a
// Calculate, the listing's layout against golden texts written by hand, the
// matrices of a sector magnet and of a rectangular one against the
// first-order formulas of K. L. Brown, Cancel (and Esc and the close button)
// restoring the block exactly, the link to a map file, and what OK keeps.
#include "dialogs/blocks/sub_dialog_support.h"
#include "support/form_entries.h"

#include "dialogs/blocks/tdipole_transport_dlg.h"
#include "optics/block_dipole.h"
#include "widgets/list_windows.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <cmath>

namespace {

// Each matrix cell is 13 characters wide, and an exact 0 is printed as this short form, padded to
// that width. Cell() relies on the width to cut a row into columns.
const QString Z = "   0         ";
// An exact 1 has its own short form too, but in the first-order matrix only; the second-order rows
// print it as +1.0000e+00.
const QString ONE = "   1         ";
const QString Dashes = QString(93, '-') + "\n";
// Uses Dashes, so it must stay below it: constants of one source file are initialised from top to
// bottom.
const QString Head = "Dipole Transport Calculations : D1 \n" + Dashes + " \n" + QString(59, ' ') +
                     "transport format [cm-mrad]\n \n" + QString(24, ' ') + "* TRANSFORM 1 *\n \n";

// Gives each test a fresh 45 degree dipole named D1 and finds the dialog's widgets by object name.
// The tests drive the dialog through its widgets and then read the result from the block itself or
// from the listing window.
class DipoleTransport : public SubDialogTest
{
protected:
    BLOCK_D *dipole = nullptr;
    void SetUp() override
    {
        SubDialogTest::SetUp();
        // The cast is unchecked; it holds because the block type asked for is Dipole.
        dipole = static_cast<BLOCK_D *>(MakeBlock(BLOCK::Dipole, "D1", nullptr));
        dipole->ConstructionMode = 1;
        dipole->Radius = 3;
        dipole->Angle = 45;
        // With the radius of 3 m this gives 3 / 3 = 1 T, the field that the label tests expect as
        // 10 kG.
        dipole->SetBrho(3);
    }
    void TearDown() override
    {
        // Listing windows have no parent, so they outlive the dialog that opened them and would
        // leak into the next test. Closing them only schedules their deletion, so the pointers in
        // this list stay valid during the loop.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<TListWinString *>(w)) w->close();
        // Deferred deletes normally wait for an event loop, and none runs here, so they are
        // carried out by hand. The null receiver means every object with such an event pending.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SubDialogTest::TearDown();
    }
    // Maps the numbers 1 to 9 to the edits. As the tests use them, 1 is the half-gap, 5 the
    // entrance angle, 6 the field index and 9 the exit angle; 4 and 5 belong to the entrance face,
    // 8 and 9 to the exit face.
    static QLineEdit *Edit(QWidget &d, int i)
    {
        return Get<QLineEdit>(d, QString("edit_TRANS_DIP_E%1").arg(i).toLatin1().constData());
    }
    // Faces off, n = 0, half-gap 0, first order only.
    void SectorSettings(QWidget &d)
    {
        // A click toggles, so it is sent only to a checked box; an unconditional click would
        // switch on a face that was already off.
        for (const char *face : {"cB_TRANS_USE_FACES", "cB_TRANS_USE_FACE_EXIT"})
            if (Get<QCheckBox>(d, face)->isChecked()) Click(d, face);
        Get<QCheckBox>(d, "cB_TRANS_DIP")->setChecked(false);
        Edit(d, 6)->setText("0");
    }
    // Text of the newest listing, or an empty string when no Calculate has succeeded yet. Tests
    // that go on to read cells can therefore assert on emptiness first.
    static QString Listing(TDipoleTransportDlg &d)
    {
        return d.LastListing() ? d.LastListing()->Text() : QString();
    }
};

// Element (row, column), 1-based, of the first-order listing, as printed.
QString Cell(const QString &listing, int row, int column)
{
    // Indexed by row - 1, so row must lie between 1 and 6.
    static const char letters[] = "XTYFLD";
    // The row head is 10 characters long. For row 3, column 4 it is "  3 [Y]:  " and the cell
    // starts at 10 + 13 x 3 = 49. The bracketed letter also keeps second-order rows from matching.
    const QString head = QString("  %1 [%2]:  ").arg(row).arg(letters[row - 1]);
    for (const QString &line : listing.split('\n'))
        if (line.startsWith(head)) return line.mid(head.size() + 13 * (column - 1), 13);
    // A missing row gives an empty cell, which fails a text comparison and which Value() turns
    // into 0.
    return QString();
}

// Reads both the short forms and the exponent form, since the padding is trimmed first. Used where
// a result may miss 1 by a rounding error and so be printed either way.
double Value(const QString &cell)
{
    return cell.trimmed().toDouble();
}

TEST_F(DipoleTransport, FacesEnableTheirEditsAndOkWaitsForACalculate)
{
    // Both faces must be off before the dialog is built, because it takes its check boxes and
    // enabled edits from the block.
    dipole->EntranceFringe = dipole->ExitFringe = 0;
    TDipoleTransportDlg dialog(nullptr, dipole);
    EXPECT_EQ(dialog.windowTitle(), "D1");
    // Only edits 6 and 7 do not depend on a face.
    for (int i = 1; i <= 9; ++i) EXPECT_EQ(Edit(dialog, i)->isEnabled(), i == 6 || i == 7) << i;
    EXPECT_FALSE(Get<QPushButton>(dialog, "pbOk")->isEnabled());

    // A face check box writes the block at once.
    Click(dialog, "cB_TRANS_USE_FACES");
    EXPECT_EQ(dipole->EntranceFringe, 1);
    EXPECT_EQ(dipole->ExitFringe, 0);
    // The entrance face adds its own edits 4 and 5 and also 1 to 3, which the two faces share.
    for (int i = 1; i <= 9; ++i) EXPECT_EQ(Edit(dialog, i)->isEnabled(), i <= 7) << i;
    // The exit face goes on before the entrance face goes off, so this also checks that clearing
    // one face leaves the shared edits 1 to 3 enabled for the other.
    Click(dialog, "cB_TRANS_USE_FACE_EXIT");
    Click(dialog, "cB_TRANS_USE_FACES");
    EXPECT_EQ(dipole->EntranceFringe, 0);
    EXPECT_EQ(dipole->ExitFringe, 1);
    for (int i = 1; i <= 9; ++i) EXPECT_EQ(Edit(dialog, i)->isEnabled(), i != 4 && i != 5) << i;

    // The magnet's line: arc 3 m x pi/4 = 2.356 m; 1 T = 10 kG.
    EXPECT_EQ(Get<QLabel>(dialog, "label_4_inform")->text(), "2.356   10");
    Click(dialog, "pB_TRANS_DIP_CALC");
    EXPECT_TRUE(Get<QPushButton>(dialog, "pbOk")->isEnabled());
}

TEST_F(DipoleTransport, ANegativeAngleReversesTheFieldShown)
{
    // The arc length stays positive and the sign of the angle moves to the field. It is set before
    // the dialog is built, since the constructor fills the label.
    dipole->Angle = -45;
    TDipoleTransportDlg dialog(nullptr, dipole);
    EXPECT_EQ(Get<QLabel>(dialog, "label_4_inform")->text(), "2.356   -10");
}

TEST_F(DipoleTransport, TheListingFollowsItsFormats)
{
    // A reference, so the values below land in the block that the listing function reads. No
    // dialog and no calculation are involved, which keeps the test to pure formatting.
    OPTICAL_MATRIX &R = dipole->Maps.Own;
    R.SetIdentity();
    // Indices here count from 0 while the listing counts from 1: this is row 1, column 2.
    R(0, 1) = 0.5;
    R(0, 5) = -1.25e-3;
    // Five significant digits are printed, so 12345.678 has to come out rounded as +1.2346e+04.
    R(3, 2) = 12345.678;
    // All six matrices are cleared so that every cell not set below prints as the short 0.
    for (OPTICAL_MATRIX &t : dipole->Maps.OwnSecond) t.SetZero();
    dipole->Maps.OwnSecond[0](0, 0) = 1;
    // Printed in matrix 3, row 4, column 2.
    dipole->Maps.OwnSecond[2](3, 1) = -2.5;

    const QString firstOrder = Head +                                                       //
                               "  1 [X]:  " + ONE + "  +5.0000e-01" + Z + Z + Z + "  -1.2500e-03\n" +
                               "  2 [T]:  " + Z + ONE + Z + Z + Z + Z + "\n" +             //
                               "  3 [Y]:  " + Z + Z + ONE + Z + Z + Z + "\n" +             //
                               "  4 [F]:  " + Z + Z + "  +1.2346e+04" + ONE + Z + Z + "\n" + //
                               "  5 [L]:  " + Z + Z + Z + Z + ONE + Z + "\n" +             //
                               "  6 [D]:  " + Z + Z + Z + Z + Z + ONE + "\n" +             //
                               " \n" + Dashes + " \n";
    const QString title = "Dipole Transport Calculations : D1";
    EXPECT_EQ(DipoleTransportListing(title, *dipole, false), firstOrder);

    // Second order: a 1 is no special cell there.
    const QString second = DipoleTransportListing(title, *dipole, true);
    // The line numbers used below count from the end of the first-order part, so they mean nothing
    // unless the text starts with exactly that part.
    ASSERT_TRUE(second.startsWith(firstOrder));
    const QStringList lines = second.mid(firstOrder.size()).split('\n');
    EXPECT_EQ(lines[0], QString(24, ' ') + "* TRANSFORM 2 *");
    EXPECT_EQ(lines[1], " ");
    // Second-order rows are triangular: row r of a matrix prints only its first r cells, so row 1
    // has one and row 6 has six.
    const QStringList matrix1 = {"  1   1:    +1.0000e+00",     "  1   2:  " + Z + Z,
                                 "  1   3:  " + Z + Z + Z,      "  1   4:  " + Z + Z + Z + Z,
                                 "  1   5:  " + Z + Z + Z + Z + Z, "  1   6:  " + Z + Z + Z + Z + Z + Z};
    EXPECT_EQ(lines.mid(2, 6), matrix1);
    EXPECT_EQ(lines[8], QString(93, '-'));
    const QStringList matrix3 = {"  3   1:  " + Z,
                                 "  3   2:  " + Z + Z,
                                 "  3   3:  " + Z + Z + Z,
                                 "  3   4:  " + Z + "  -2.5000e+00" + Z + Z,
                                 "  3   5:  " + Z + Z + Z + Z + Z,
                                 "  3   6:  " + Z + Z + Z + Z + Z + Z};
    // A matrix and its dash line take 7 lines, so matrix 3 starts at 2 + 2 x 7 = 16.
    EXPECT_EQ(lines.mid(16, 6), matrix3);
    // Six matrices of six rows, a dash line after each of the first five.
    EXPECT_EQ(lines.size(), 2 + 6 * 6 + 5 + 1);
    // Index 42, the last row of the sixth matrix; no dash line follows it.
    EXPECT_EQ(lines[2 + 6 * 6 + 5 - 1], "  6   6:  " + Z + Z + Z + Z + Z + Z);
    // The text ends with a single line break, which split() turns into one empty last piece.
    EXPECT_EQ(lines.last(), "");
}

TEST_F(DipoleTransport, ASectorMagnetListsBrownsMatrix)
{
    TDipoleTransportDlg dialog(nullptr, dipole);
    SectorSettings(dialog);
    Click(dialog, "pB_TRANS_DIP_CALC");
    const QString listing = Listing(dialog);
    ASSERT_FALSE(listing.isEmpty());
    EXPECT_EQ(dialog.LastListing()->windowTitle(), "Dipole Transport Calculations : D1");
    // Sector magnet, rho = 3 m, theta = 45 deg, n = 0 (K. L. Brown, SLAC-75,
    // first-order matrix of a bending magnet): R11 = cos theta, R12 = rho sin
    // theta = 2.1213 m/rad = 0.21213 cm/mrad, R16 = rho (1 - cos theta) =
    // 0.87868 m per unit = 0.87868 cm/%, R34 = rho theta = 2.3562 m/rad =
    // 0.23562 cm/mrad, R33 = 1.
    EXPECT_EQ(Cell(listing, 1, 1), "  +7.0711e-01");
    EXPECT_EQ(Cell(listing, 1, 2), "  +2.1213e-01");
    EXPECT_EQ(Cell(listing, 1, 6), "  +8.7868e-01");
    EXPECT_EQ(Cell(listing, 3, 4), "  +2.3562e-01");
    // Compared as a number because a computed 1 can print as the short form or, after a rounding
    // error, in exponent form. 5e-5 is half a unit of the last printed digit.
    EXPECT_NEAR(Value(Cell(listing, 3, 3)), 1, 5e-5);
    // Second order off: the listing ends after the first block.
    EXPECT_TRUE(listing.endsWith("  6 [D]:  " + Z + Z + Z + Z + Z + ONE + "\n \n" + Dashes + " \n"));
    EXPECT_FALSE(listing.contains("TRANSFORM 2"));
}

TEST_F(DipoleTransport, ARectangularMagnetFocusesAtItsFaces)
{
    TDipoleTransportDlg dialog(nullptr, dipole);
    // Leaves both faces off whatever the block held, so that the two clicks that follow are sure
    // to switch them on.
    SectorSettings(dialog);
    Click(dialog, "cB_TRANS_USE_FACES");
    Click(dialog, "cB_TRANS_USE_FACE_EXIT");
    Edit(dialog, 1)->setText("0");
    // Half of the 45 degree bend at each face, which makes the two pole faces parallel.
    Edit(dialog, 5)->setText("22.5");
    Edit(dialog, 9)->setText("22.5");
    Click(dialog, "pB_TRANS_DIP_CALC");
    const QString listing = Listing(dialog);
    // A rectangular magnet (both faces rotated by theta/2, no fringe-field
    // extent): with Brown's edge matrix (theta|x) = tan(beta)/rho,
    // (phi|y) = -tan(beta)/rho, R11 = cos theta + sin theta tan(theta/2) = 1
    // and R33 = 1 - theta tan(theta/2) = 1 - 0.785398 x 0.414214 = 0.6747.
    EXPECT_NEAR(Value(Cell(listing, 1, 1)), 1, 5e-5);
    EXPECT_NEAR(Value(Cell(listing, 3, 3)), 0.6747, 5e-5);
    // 0.785398 x 0.414214 = 0.325323, and 1 - 0.325323 = 0.674677, printed with five digits.
    EXPECT_EQ(Cell(listing, 3, 3), "  +6.7468e-01");
    // The block keeps the angle in degrees, as typed.
    EXPECT_DOUBLE_EQ(dipole->EntranceAngle, 22.5);
}

TEST_F(DipoleTransport, CancelEscAndCloseRestoreTheBlockExactly)
{
    // Fills the first-order and second-order maps, so that Cancel has real matrices to bring back
    // and not just zeros.
    dipole->CalcDipoleMatrix(1);
    // Differs from the 1.5 that the loop types into edit 1, so a half-gap that is not restored
    // shows up.
    dipole->HalfGap = 3.25;
    const DipoleTransportSettings before = DipoleTransportSettings::Of(*dipole);
    // Copies, not references: Calculate overwrites the block's own matrices.
    const OPTICAL_MATRIX own = dipole->Maps.Own;
    OPTICAL_MATRIX second[6];
    for (int i = 0; i < 6; ++i) second[i] = dipole->Maps.OwnSecond[i];
    const std::function<void(TDipoleTransportDlg &)> closings[] = {
        [](TDipoleTransportDlg &d) { Click(d, "pbCancel"); },
        [](TDipoleTransportDlg &d) { QTest::keyClick(&d, Qt::Key_Escape); },
        [](TDipoleTransportDlg &d) { d.close(); },
    };
    // All three rounds use the same block, so each one starts from what the round before restored.
    for (const auto &close : closings) {
        TDipoleTransportDlg dialog(nullptr, dipole);
        // Without this the check that the dialog is no longer visible would pass even if closing
        // did nothing.
        dialog.show();
        // Values from 1.5 to 9.5, all different, so that two settings restored into each other's
        // place would be noticed.
        for (int i = 1; i <= 9; ++i) Edit(dialog, i)->setText(QString::number(0.5 + i));
        Click(dialog, "cB_TRANS_USE_FACE_EXIT");
        // The second-order box is toggled before each Calculate, so one run is made with it and
        // one without, whatever its first state. Cancel must then go back past both runs, not just
        // the last.
        Click(dialog, "cB_TRANS_DIP");
        Click(dialog, "pB_TRANS_DIP_CALC");
        Click(dialog, "cB_TRANS_DIP");
        Click(dialog, "pB_TRANS_DIP_CALC");
        // Proves that Calculate really changed the block; otherwise the restore checks would pass
        // with nothing to restore.
        ASSERT_NE(dipole->Maps.Own(0, 0), own(0, 0));
        close(dialog);
        EXPECT_FALSE(dialog.isVisible());
        const DipoleTransportSettings a = DipoleTransportSettings::Of(*dipole);
        // The settings are laid out in the same order in both arrays, with the flags as numbers,
        // so the index in a failure message names the setting. A new setting needs an entry in
        // both arrays and a higher loop bound.
        const double gotten[] = {a.GapVert, a.K1, a.K2, a.EntranceCurvature, a.Beta1angle, a.Code4_N,
                                 a.Code4_B, a.ExitCurvature, a.Beta2angle, double(a.Calculate2Order),
                                 double(a.UseFringeField), double(a.UseExitFringeF)};
        const DipoleTransportSettings &b = before;
        const double wanted[] = {b.GapVert, b.K1, b.K2, b.EntranceCurvature, b.Beta1angle, b.Code4_N,
                                 b.Code4_B, b.ExitCurvature, b.Beta2angle, double(b.Calculate2Order),
                                 double(b.UseFringeField), double(b.UseExitFringeF)};
        // Exact equality on purpose: the old values have to be put back, not worked out again.
        for (int i = 0; i < 12; ++i) EXPECT_EQ(gotten[i], wanted[i]) << i;
        for (int i = 0; i < 6; ++i)
            for (int j = 0; j < 6; ++j) {
                EXPECT_EQ(dipole->Maps.Own(i, j), own(i, j));
                for (int k = 0; k < 6; ++k) EXPECT_EQ(dipole->Maps.OwnSecond[k](i, j), second[k](i, j));
            }
    }
    // A cancelled Calculate without second order leaves the block's
    // second-order maps switched on, as they were.
    ASSERT_TRUE(dipole->Maps.SecondOrder);
    TDipoleTransportDlg dialog(nullptr, dipole);
    Click(dialog, "cB_TRANS_DIP");
    Click(dialog, "pB_TRANS_DIP_CALC");
    // Shows that the flag was really off before Cancel, without which the last check would prove
    // nothing.
    ASSERT_FALSE(dipole->Maps.SecondOrder);
    Click(dialog, "pbCancel");
    EXPECT_TRUE(dipole->Maps.SecondOrder);
}

// Each Calculate opens one more listing window without a parent; a closed
// one is freed (else every Calculate would leave a window in memory until
// the program ends).
TEST_F(DipoleTransport, EachCalculateOpensAListingThatIsFreedWhenClosed)
{
    TDipoleTransportDlg dialog(nullptr, dipole);
    Click(dialog, "pB_TRANS_DIP_CALC");
    // A QPointer turns null when its object is destroyed, so it can be tested after the window is
    // gone.
    QPointer<TListWinString> first = dialog.LastListing();
    Click(dialog, "pB_TRANS_DIP_CALC");
    QPointer<TListWinString> second = dialog.LastListing();
    ASSERT_FALSE(first.isNull());
    ASSERT_FALSE(second.isNull());
    EXPECT_NE(first.data(), second.data());
    // With no parent the window can stay open after the dialog is gone, but nothing else deletes
    // it either.
    EXPECT_EQ(second->parent(), nullptr);
    first->close();
    // close() only posts the deletion, so until this call the first pointer would still be set.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    EXPECT_FALSE(second.isNull());
    dialog.reject();
}

TEST_F(DipoleTransport, OkOnALinkedBlockAsksBeforeBreakingTheLink)
{
    // A named array because the call wants a writable char pointer; it lives until the end of the
    // test, so the pointer stays valid throughout.
    QByteArray map("maps/d1.map");
    dipole->SetMatrixFile(map.data());
    TDipoleTransportDlg dialog(nullptr, dipole);
    dialog.show();
    // Needed first, as OK is disabled until a Calculate. The single question taken below also
    // shows that Calculate itself asks nothing about the link.
    Click(dialog, "pB_TRANS_DIP_CALC");
    // The answers are looked up by the title of the message box, and each box shown is recorded as
    // title, bar, text.
    boxes.answers["Erase link and continue?"] = QMessageBox::No;
    Click(dialog, "pbOk");
    const QString question = "Erase link and continue?|Matrix of this block is already linked to a VEZI "
                             "file.\n Are you sure you want to break this link \nand continue copy-process?";
    EXPECT_EQ(boxes.Take(), QStringList{question});
    // No leaves everything as it was: the dialog stays open and the link is kept, so OK can be
    // pressed again.
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_STREQ(dipole->MatrixFile, "maps/d1.map");
    boxes.answers["Erase link and continue?"] = QMessageBox::Yes;
    Click(dialog, "pbOk");
    // Again exactly one question, so refusing once is not remembered.
    EXPECT_EQ(boxes.Take(), QStringList{question});
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dipole->MatrixFile, nullptr);
}

TEST_F(DipoleTransport, OkKeepsTheLastMatricesAndUpdatesTheCumulativeOnes)
{
    // A known starting value, so that a cumulative map touched too early by Calculate would be
    // seen.
    dipole->Maps.Cumulative.SetIdentity();
    TDipoleTransportDlg dialog(nullptr, dipole);
    SectorSettings(dialog);
    Click(dialog, "pB_TRANS_DIP_CALC");
    // A copy, because OK converts the block's own maps to other units.
    const OPTICAL_MATRIX calculated = dipole->Maps.Own;
    EXPECT_NEAR(calculated(0, 0), std::cos(M_PI / 4), 1e-12);
    // Calculate leaves the cumulative matrices alone.
    EXPECT_EQ(dipole->Maps.Cumulative(0, 0), 1);
    // Changed after Calculate on purpose. OK stores the new setting in the block but does not
    // calculate again, so the field index becomes 0.5 while the matrices stay those of 0.
    Edit(dialog, 6)->setText("0.5");
    Click(dialog, "pbOk");
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_DOUBLE_EQ(dipole->FieldIndex, 0.5);
    // The first optical block of the chain: its cumulative map is its own.
    EXPECT_NEAR(dipole->Maps.Cumulative(0, 0), std::cos(M_PI / 4), 1e-12);
    // The update keeps the maps in mm; back in cm they are those of the
    // Calculate, not of n = 0.5.
    dipole->Maps.ChangeUnits(1);
    // A tolerance and not equality, since converting the units there and back can leave rounding
    // errors.
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 6; ++j) EXPECT_NEAR(dipole->Maps.Own(i, j), calculated(i, j), 1e-12) << i << j;
}

TEST_F(DipoleTransport, AnEditOutOfRangeIsNamedAndNothingIsCalculated)
{
    TDipoleTransportDlg dialog(nullptr, dipole);
    dialog.show();
    // The limits themselves are excluded; the tangent of the face angle has no finite value at 90
    // degrees.
    Edit(dialog, 5)->setText("90");
    Click(dialog, "pB_TRANS_DIP_CALC");
    EXPECT_EQ(boxes.Take(), QStringList{"Wrong value!|Beta1, rotation of the entrance face: \"90\"\nThe value "
                                        "must be a number between -90 and 90 degrees."});
    // The edits are checked before any work is done: no window opens, OK stays disabled and the
    // block keeps its old angle.
    EXPECT_EQ(dialog.LastListing(), nullptr);
    EXPECT_FALSE(Get<QPushButton>(dialog, "pbOk")->isEnabled());
    EXPECT_EQ(dipole->EntranceAngle, 0);
    // An empty edit reads 0.
    Edit(dialog, 5)->setText("");
    // The half-gap is emptied as well, so the rule is checked on two different edits.
    Edit(dialog, 1)->setText("");
    Click(dialog, "pB_TRANS_DIP_CALC");
    EXPECT_TRUE(boxes.Take().isEmpty());
    EXPECT_EQ(dipole->HalfGap, 0);
    dialog.reject();
}

TEST_F(DipoleTransport, TheFormHoldsItsWidgets)
{
    TDipoleTransportDlg dialog(nullptr, dipole);
    // Object name, class and caption of each widget; a change to the form has to be repeated here.
    // The caption is nullptr for layouts, frames and the labels whose text or picture is not a
    // fixed caption, such as label_4_inform, which depends on the magnet.
    static const FormEntry entries[] = {
        {"groupBox", "QGroupBox", "Bending magnet settings   (Important!! -> USE IT only in extended configurations)"},
        {"frame", "QFrame", nullptr},
        {"cB_TRANS_USE_FACES", "QCheckBox", "Use ENTRANCE face of bending magnet in calculations"},
        {"frame_2", "QFrame", nullptr},
        {"cB_TRANS_USE_FACE_EXIT", "QCheckBox", "Use EXIT face of bending magnet in calculations"},
        {"gridLayout", "QGridLayout", nullptr},
        {"gridLayout_5", "QGridLayout", nullptr},
        {"pbHelp", "QPushButton", "  Help"},
        {"label", "QLabel", "Type\nCode"},
        {"label_2", "QLabel", "Description"},
        {"label_3", "QLabel", "Value"},
        {"label_4", "QLabel", "Dimension"},
        {"line", "QFrame", nullptr},
        {"label_30", "QLabel", "BENDING \nMAGNET \nSETTINGS"},
        {"label_5", "QLabel", "16.5"},
        {"label_6", "QLabel", "g/2  - Vertcal half-aperture of bending magnet"},
        {"label_7", "QLabel", "cm"},
        {"label_8", "QLabel", "16.7"},
        {"label_9", "QLabel", "K1 - an intergal related to the extent of the \n fringing filed of a bending  magnet"},
        {"label_11", "QLabel", "16.8"},
        {"label_10", "QLabel", "K2 - a second intergal related to the extent of \nthe fringing filed of a bending  magnet"},
        {"label_31", "QLabel", "ENTRANCE \nFACE OF \nBENDING \nMAGNET"},
        {"label_14", "QLabel", "16.12"},
        {"label_13", "QLabel", "1/R1 - where R1 is the radius of curvature\nof the entrance face"},
        {"label_12", "QLabel", "1/m"},
        {"label_17", "QLabel", "2.0"},
        {"label_16", "QLabel", "Beta1 - Angle of pole-face rotation\n(pay attention for angle sign!)"},
        {"label_15", "QLabel", "degrees"},
        {"label_32", "QLabel", "MAGNET"},
        {"label_TRANS_DIP_CODE_04", "QLabel", "4.0 *"},
        {"label_4_inform", "QLabel", nullptr},
        {"label_BITMAP_TRANS_N_REF", "QLabel", nullptr},
        {"label_20", "QLabel", "="},
        {"label_21", "QLabel", "* this line has been set \nin the parent dialog \n(Radius, Bfield, angle)"},
        {"label_BITMAP_TRANS_B_REF", "QLabel", nullptr},
        {"label_23", "QLabel", "="},
        {"label_33", "QLabel", "EXIT FACE \nOF BENDING \nMAGNET "},
        {"label_27", "QLabel", "16.13"},
        {"label_24", "QLabel", "1/R2 - where R2 is the radius of curvature\nof the exit face"},
        {"label_29", "QLabel", "1/m"},
        {"label_28", "QLabel", "2.0"},
        {"label_25", "QLabel", "Beta2 - Angle of pole-face rotation\n(pay attention for angle sign!)"},
        {"label_26", "QLabel", "degrees"},
        {"cB_TRANS_DIP", "QCheckBox", "Calculate 2nd order \nmatrix elements"},
        {"pB_TRANS_DIP_CALC", "QPushButton", " Calculate Optical matrix"},
        {"pbOk", "QPushButton", " Copy These Calculations\n  in the Block Matrix"},
        {"pbCancel", "QPushButton", "Cancel"},
    };
    CheckFormEntries(dialog, entries);
    // The nine edits are not in the table. Comparing the class name demands a plain QLineEdit,
    // where a cast would also accept a subclass.
    for (int i = 1; i <= 9; ++i) EXPECT_EQ(Edit(dialog, i)->metaObject()->className(), QString("QLineEdit"));
    // The two formula pictures are loaded.
    for (const char *picture : {"label_BITMAP_TRANS_N_REF", "label_BITMAP_TRANS_B_REF"}) {
        // Qt reports a picture that fails to load only as a null pixmap, so the label would just
        // stay blank.
        EXPECT_FALSE(Get<QLabel>(dialog, picture)->pixmap(Qt::ReturnByValue).isNull()) << picture;
    }
}

} // namespace
