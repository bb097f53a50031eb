// The block optical matrix dialog on a chain of a 2 m standard drift, a
// quadrupole (K. L. Brown's first-order matrix, SLAC-75: k = 2 m^-2 over
// 0.4 m, focusing in x) and a 3 m drift: G = L G', edits in either view,
// the envelope, what Cancel restores, the import and link of a DRELK
// listing written here by hand, the read-only kinds and the spectrometer
// matrix.
#include "dialogs/blocks/sub_dialog_support.h"
#include "support/url_recorder.h"

#include "core/distributions/text_tokens.h"
#include "core/state/globals.h"
#include "dialogs/blocks/matrices/matrix_grid.h"
#include "dialogs/blocks/matrices/tmatrix_base_dlg.h"
#include "dialogs/blocks/matrices/tmatrix_global2_dlg.h"
#include "dialogs/blocks/matrices/tmatrix_single_beam_dlg.h"
#include "optics/block_drift.h"
#include "optics/block_optic.h"
#include "widgets/small_widgets.h"

#include <QCheckBox>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <memory>

namespace {

using gui_test::WhenShown;

// Builds the chain D2m, Q1, D3m afresh for a test, so the matrix arriving at Q1 is that of a 2 m
// drift and expected results can be written as products of three known matrices. The quadrupole is
// the editable block, the first drift a read-only one, and the last drift shows whether a change
// in Q1 has reached the rest of the chain.
class MatrixDialog : public SubDialogTest
{
protected:
    BLOCK_Drift *drift = nullptr, *quad = nullptr, *after = nullptr;
    // Start beam as the envelope test uses it: 3 mm and 2 mrad in x, 1 mm and 1 mrad in y, nothing
    // in the last two coordinates. The dialogs receive its address, so a change of display unit
    // must not write into it.
    BEAM beam{3, 2, 1, 1, 0, 0};
    QString savedWorkDir;

    // The order of the calls is the order of the blocks in the chain. The cast is unchecked and
    // relies on MakeBlock returning a BLOCK_Drift for BLOCK::Drift.
    static BLOCK_Drift *Drift(const char *name, double length)
    {
        auto *d = static_cast<BLOCK_Drift *>(MakeBlock(BLOCK::Drift, name, nullptr));
        d->length = length;
        return d;
    }
    void SetUp() override
    {
        SubDialogTest::SetUp();
        savedWorkDir = WorkDir;
        // WorkDir is a global shared with the program, hence the saved copy that TearDown puts
        // back. The trailing slash matters because file links are stored relative to this prefix.
        WorkDir = work.path() + "/";
        drift = Drift("D2m", 2);
        quad = Drift("Q1", 0.4);
        quad->driftType = BLOCK_Drift::Multipole;
        quad->UpdateMode = 0; // its matrix is the one given here
        // With s = sqrt(k), the phase s * L is 0.5657, so x gets 0.8442, 0.3790, -0.7580, 0.8442
        // and y gets 1.1643, 0.4217, 0.8433, 1.1643. Both 2 x 2 parts have determinant 1.
        const double s = std::sqrt(2.0), L = 0.4;
        OPTICAL_MATRIX &q = quad->Maps.Own;
        q(0, 0) = q(1, 1) = std::cos(s * L);
        q(0, 1) = std::sin(s * L) / s; // m = mm/mrad
        q(1, 0) = -s * std::sin(s * L);
        q(2, 2) = q(3, 3) = std::cosh(s * L);
        q(2, 3) = std::sinh(s * L) / s;
        q(3, 2) = s * std::sinh(s * L);
        after = Drift("D3m", 3);
        // Must follow the assignments above: the cumulative matrices are products of the blocks'
        // own ones, and the dialog's global grid is checked against them.
        RecalcBlockOptics();
    }
    void TearDown() override
    {
        WorkDir = savedWorkDir;
        SubDialogTest::TearDown();
    }
    // Sets just the two length terms and so relies on a new OPTICAL_MATRIX being the identity. A
    // length in metres is also the term in mm/mrad. A negative length gives the inverse drift,
    // which is how the tests undo the 2 m before Q1.
    static OPTICAL_MATRIX DriftMatrix(double length)
    {
        OPTICAL_MATRIX m;
        m(0, 1) = m(2, 3) = length;
        return m;
    }
    // Returns a * b, where b is the part the beam passes first; swapping the arguments would
    // describe the reversed beam line.
    static OPTICAL_MATRIX Product(const MATRIX &a, const MATRIX &b)
    {
        OPTICAL_MATRIX p;
        p.Assign(a.Multiply(b));
        return p;
    }
    // Absolute tolerance on the 36 elements, for values reached by another order of
    // multiplication. Units are not compared, so both matrices must already be in the same one.
    static void ExpectNear(const MATRIX &a, const MATRIX &b, double tolerance, const char *what)
    {
        for (int i = 0; i < 6; ++i)
            for (int j = 0; j < 6; ++j)
                EXPECT_NEAR(a(i, j), b(i, j), tolerance) << what << " " << i << "," << j;
    }
    // Exact comparison including the unit, meant for values that were saved and put back: a
    // restore that went through a unit conversion or an inverse could differ in the last digits
    // and would fail here.
    static void ExpectSame(const MATRIX &a, const MATRIX &b, const char *what)
    {
        EXPECT_EQ(a.Unit, b.Unit) << what;
        for (int i = 0; i < 6; ++i)
            for (int j = 0; j < 6; ++j) EXPECT_EQ(a(i, j), b(i, j)) << what << " " << i << "," << j;
    }
};

TEST_F(MatrixDialog, EitherGridFollowsTheOtherAndOkStoresTheLocalMatrix)
{
    TMatrixGlobal2Dlg d(nullptr, quad, &beam);
    d.show();
    EXPECT_EQ(d.windowTitle(), "Optical matrix - Q1");
    const OPTICAL_MATRIX previous = DriftMatrix(2);
    ExpectNear(*d.GlobalGrid()->matrix, Product(quad->Maps.Own, previous), 1e-12, "G = L G'");

    // View 0: L(x, theta) typed; row x of G follows, the other rows stay.
    const OPTICAL_MATRIX before(*d.GlobalGrid()->matrix);
    // Cells are numbered row by row, six to a row, so cell 1 is (x, theta) and cell 6 is (theta,
    // x).
    d.LocalGrid()->Cell(1)->setText("0.7");
    EXPECT_EQ((*d.LocalGrid()->matrix)(0, 1), 0.7);
    const OPTICAL_MATRIX g = Product(*d.LocalGrid()->matrix, previous);
    ExpectNear(*d.GlobalGrid()->matrix, g, 1e-12, "after the edit");
    // G(0, 1) is L(0, 0) * 2 + L(0, 1) = 0.8442 * 2 + 0.7 = 2.3884; before the edit it was 2.0674.
    EXPECT_NEAR((*d.GlobalGrid()->matrix)(0, 1), 2 * std::cos(std::sqrt(2.0) * 0.4) + 0.7, 1e-12);
    // Row i of a product depends on row i of the left factor alone, so rows 1 to 5 must stay
    // exactly equal, not merely close.
    for (int i = 1; i < 6; ++i)
        for (int j = 0; j < 6; ++j) EXPECT_EQ((*d.GlobalGrid()->matrix)(i, j), before(i, j)) << i << "," << j;
    EXPECT_EQ(d.GlobalGrid()->Cell(1)->text(), MatrixCellText(g(0, 1)));

    // View 1: G(theta, x) typed; L = G G'^-1.
    Get<QRadioButton>(d, "rb_global")->click();
    EXPECT_TRUE(d.LocalGrid()->Cell(1)->isReadOnly());
    EXPECT_FALSE(d.GlobalGrid()->Cell(6)->isReadOnly());
    // Now the local matrix is the derived one. Its theta row becomes G(1, 0) = -1.25 and G(1, 1) -
    // 2 * G(1, 0) = -0.6718 + 2.5 = 1.8282.
    d.GlobalGrid()->Cell(6)->setText("-1.25");
    ExpectNear(*d.LocalGrid()->matrix, Product(*d.GlobalGrid()->matrix, DriftMatrix(-2)), 1e-12,
               "L = G G'^-1");

    QSignalSpy cleared(&d, &TMatrixGlobal2Dlg::sendClearCalculation);
    // Copied before the click because the expected value has to outlast whatever OK does to the
    // grid's matrix.
    const OPTICAL_MATRIX local(*d.LocalGrid()->matrix);
    Click(d, "pbOk");
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(cleared.count(), 1);
    ExpectNear(quad->Maps.Own, local, 1e-12, "stored");
    // OK must also refresh the blocks behind the edited one: the cumulative matrix of D3m has to
    // contain the new local matrix without a further recalculation by the caller.
    ExpectNear(after->Maps.Cumulative, Product(DriftMatrix(3), Product(local, previous)), 1e-12, "chain");
}

TEST_F(MatrixDialog, EnvelopeOfTheStartBeamAtTheDrift)
{
    TMatrixGlobal2Dlg d(nullptr, drift, &beam);
    d.show();
    // x = sqrt((1 * 3)^2 + (2 m * 2 mrad)^2) = 5 mm; y = sqrt(1 + 2^2).
    EXPECT_EQ(Get<QLabel>(d, "beam1")->text(), "5");
    EXPECT_EQ(Get<QLabel>(d, "beam3")->text(), numberZero(std::sqrt(5.0), 'f', 3, 7));
    // The listing's first-order rows, written by hand from its format.
    const QStringList lines = d.HighOrderText().split('\n');
    ASSERT_GT(lines.size(), 6);
    EXPECT_EQ(lines[0], "Block: \"D2m\"    Matrices: \"LOCAL\"");
    EXPECT_EQ(lines[2], QString(59, ' ') + "transport format [mm-mrad]");
    // A term of the listing takes 14 characters, after a row label of 10. A zero is printed as a
    // bare 0 padded to that width, so the columns stay aligned with the exponent form.
    const QString zero = "   0          ";
    EXPECT_EQ(lines[4].toStdString(),
              ("  1 [X]:    +1.0000e+00   +2.0000e+00 " + zero + zero + zero + zero).toStdString());
    EXPECT_EQ(lines[6].toStdString(),
              ("  3 [Y]:  " + zero + zero + "  +1.0000e+00   +2.0000e+00 " + zero + zero).toStdString());
    // The unit button converts the shown envelope at once: 5 mm becomes 0.5 cm.
    Click(d, "rb_cm");
    EXPECT_EQ(Get<QLabel>(d, "beam1")->text(), "0.5");
    Click(d, "pbCancel");
    EXPECT_EQ(beam.Unit, 0); // the caller's start beam stays in mm
    EXPECT_EQ(beam[0], 3);
}

TEST_F(MatrixDialog, NonErasesAndEscRestoresEverythingAsItWas)
{
    BlockMatrixFeature &maps = quad->Maps;
    maps.SetSecondOrder(true);
    maps.SetHighOrder(true);
    // These coefficients are exact binary fractions, so the comparisons with == after the restore
    // are free of rounding.
    maps.OwnSecond[0](1, 0) = 0.125;
    maps.OwnSecond[2](3, 2) = -4.5;
    MapCoefficient term;
    // The term has the three factors 0, 1 and 5, so those coordinates get exponent 1 and the
    // others 0, which the listing prints as 110001. The trailing zeros of the array are padding,
    // not further powers of x.
    const int factors[6] = {0, 1, 5, 0, 0, 0};
    term.Set(3, 1, 0, factors, 0.0625);
    maps.Terms = {term};
    char link[] = "maps/q1.txt";
    quad->SetMatrixFile(link);
    // Snapshots taken before the dialog opens; the block itself cannot serve as the reference
    // because the dialog changes it while it is still open.
    const OPTICAL_MATRIX own(maps.Own);
    OPTICAL_MATRIX second[6];
    for (int i = 0; i < 6; ++i) second[i].Assign(maps.OwnSecond[i]);

    TMatrixGlobal2Dlg d(nullptr, quad, &beam);
    d.show();
    EXPECT_TRUE(Get<QRadioButton>(d, "rb_exist")->isChecked());
    EXPECT_TRUE(Get<QPushButton>(d, "pb_highOrderMatrix")->isVisible());
    EXPECT_TRUE(Get<QCheckBox>(d, "cbDRELK")->isVisible());
    EXPECT_EQ(Get<QCheckBox>(d, "cbDRELK")->text(), "Lnik to DRELK map");
    EXPECT_EQ(Get<QLabel>(d, "label_DRELKfilename")->text(), "q1.txt");
    EXPECT_TRUE(d.HighOrderText().contains("2-110001")) << d.HighOrderText().toStdString();

    d.LocalGrid()->Cell(0)->setText("0.5");
    // This button acts on the block immediately, not at OK: the flags, the terms and the
    // second-order matrices are already cleared in the checks below. Cancelling therefore needs a
    // full copy to restore from.
    Click(d, "rb_non");
    EXPECT_EQ(boxes.Take(), QStringList{"Attention: Now this block is 1<sup>st</sup> order!|"
                                        "This block: Second and\nHigh order values have been erased."});
    EXPECT_EQ(maps.SecondOrder, 0);
    EXPECT_EQ(maps.HighOrder, 0);
    EXPECT_TRUE(maps.Terms.empty());
    EXPECT_EQ(maps.OwnSecond[0](1, 0), 0);
    EXPECT_FALSE(Get<QPushButton>(d, "pb_highOrderMatrix")->isVisible());
    Click(d, "cbDRELK"); // unchecked: the link goes at once
    EXPECT_EQ(quad->MatrixFile, nullptr);

    // QDialog answers Esc with reject, without a click on the Cancel button, so the restoring has
    // to hang on the rejection and not on that button.
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(&d, &esc);
    EXPECT_EQ(d.result(), QDialog::Rejected);
    EXPECT_FALSE(d.isVisible());
    ExpectSame(maps.Own, own, "own");
    for (int i = 0; i < 6; ++i) ExpectSame(maps.OwnSecond[i], second[i], "second");
    EXPECT_EQ(maps.SecondOrder, 1);
    EXPECT_EQ(maps.HighOrder, 1);
    ASSERT_EQ(maps.Terms.size(), 1u);
    EXPECT_EQ(maps.Terms[0].Coefficient, 0.0625);
    EXPECT_TRUE(maps.Terms[0].SameTerm(term));
    EXPECT_STREQ(quad->MatrixFile, "maps/q1.txt");
}

TEST_F(MatrixDialog, KeypadEnterDoesNotCloseAndCancelLeavesAnUnlinkedBlockUnlinked)
{
    TMatrixGlobal2Dlg d(nullptr, quad, &beam);
    d.show();
    EXPECT_FALSE(Get<QCheckBox>(d, "cbDRELK")->isVisible());
    // By default QDialog clicks its default button on keypad Enter. The dialog has to swallow the
    // key, or finishing a number on the keypad would close it.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Enter, Qt::KeypadModifier);
    QCoreApplication::sendEvent(&d, &enter);
    EXPECT_TRUE(d.isVisible());
    // The link is set although the block had none, so cancelling must bring back the null pointer
    // and not just skip a restore because there was no old name.
    d.LinkMatrixFile("maps/other.txt");
    d.close(); // the window's close button cancels
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(quad->MatrixFile, nullptr);
}

TEST_F(MatrixDialog, ImportedListingWithSecondOrderIsLinkedRelativeToTheWorkingFolder)
{
    QDir(work.path()).mkpath("maps");
    const QString listing = work.path() + "/maps/q1.txt";
    QFile f(listing);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // A line holds the contributions of one input term to the outputs X, A, Y, B, L, and its last
    // column gives the exponents of that term. A line is thus a column of the matrix. The last
    // one, 200000, is the x squared term that makes the block second order.
    f.write(" DRELK map of Q1\n"
            "     X        A        Y        B        L      XABLD\n"
            " ------------------------------------------------------\n"
            "  0.9     -0.5     0        0        0        100000\n"
            "  0.3      0.8     0        0        0        010000\n"
            "  0        0       1.1      0.2      0        001000\n"
            "  0        0       0.4      1.0      0        000100\n"
            "  0.05     0.01    0        0        0        200000\n");
    f.close();
    boxes.answers["Link ?"] = QMessageBox::Yes;

    TMatrixGlobal2Dlg d(nullptr, quad, &beam);
    d.show();
    EXPECT_TRUE(Get<QRadioButton>(d, "rb_non")->isChecked());
    {
        // The answer has to be prepared before the click, since the file dialog opens inside it,
        // and must stay alive until the click returns.
        auto answer = gui_test::AnswerFileDialog(listing);
        d.LocalGrid()->importButton->click();
    }
    EXPECT_EQ(boxes.Take(), QStringList{"Link ?|Do you want to keep\nthis link for following updates?"});
    EXPECT_TRUE(Get<QRadioButton>(d, "rb_cm")->isChecked());
    EXPECT_TRUE(Get<QRadioButton>(d, "rb_exist")->isChecked());
    EXPECT_TRUE(Get<QPushButton>(d, "pb_highOrderMatrix")->isVisible());
    // The stored name is the chosen path without the WorkDir prefix.
    EXPECT_STREQ(quad->MatrixFile, "maps/q1.txt");
    EXPECT_EQ(Get<QLabel>(d, "label_DRELKfilename")->text(), "q1.txt");
    const MATRIX &l = *d.LocalGrid()->matrix;
    EXPECT_EQ(l.Unit, 1);
    EXPECT_DOUBLE_EQ(l(0, 0), 0.9);
    EXPECT_DOUBLE_EQ(l(1, 0), -0.5);
    EXPECT_DOUBLE_EQ(l(0, 1), 0.3);
    EXPECT_DOUBLE_EQ(l(3, 2), 0.2); // code 001000: column y, rows x .. l
    EXPECT_DOUBLE_EQ(l(2, 3), 0.4);
    Click(d, "pbOk");
    EXPECT_EQ(quad->Maps.SecondOrder, 1);
    // The grid was in cm, but the block keeps mm: a length per angle is multiplied by 10 and an
    // angle per length divided by 10, while the pure ratios stay as read.
    EXPECT_EQ(quad->Maps.Own.Unit, 0);
    EXPECT_NEAR(quad->Maps.Own(0, 1), 3, 1e-12);     // 0.3 cm/mrad
    EXPECT_NEAR(quad->Maps.Own(1, 0), -0.05, 1e-12); // -0.5 mrad/cm
}

TEST_F(MatrixDialog, ImportThatFailsOrIsNotKeptLeavesTheBlockUnlinked)
{
    // The file is closed, and so flushed, when f goes out of scope at the return; the import can
    // then read the complete text.
    auto write = [&](const char *name, const QByteArray &text) {
        QFile f(work.path() + "/" + name);
        f.open(QIODevice::WriteOnly);
        f.write(text);
        return f.fileName();
    };
    // In the first case no link question may appear, as there is nothing to link. In the second
    // the question comes and is answered with No.
    const struct
    {
        QString file;
        QStringList boxes;
        double xTheta; // (x|theta) in cm/mrad after the import
    } cases[] = {
        {write("titles.txt", " a listing of headings only\n  X  A  Y  B  L  XABLD\n"),
         {"DRELK file|No map term in\n" + work.path() + "/titles.txt"},
         0},
        {write("kept_out.txt", "  0.9  -0.5  0  0  0  100000\n  0.25  0.8  0  0  0  010000\n"),
         {"Link ?|Do you want to keep\nthis link for following updates?"},
         0.25},
    };
    boxes.answers["Link ?"] = QMessageBox::No;
    for (const auto &c : cases) {
        TMatrixGlobal2Dlg d(nullptr, quad, &beam);
        d.show();
        // This edit equals 0.05 cm/mrad, different from both expected results, so a passing check
        // shows that the import replaced it.
        d.LocalGrid()->Cell(1)->setText("0.5"); // mm/mrad, before the import
        {
            auto answer = gui_test::AnswerFileDialog(c.file);
            d.LocalGrid()->importButton->click();
        }
        EXPECT_EQ(boxes.Take(), c.boxes) << c.file.toStdString();
        EXPECT_EQ(quad->MatrixFile, nullptr) << c.file.toStdString();
        EXPECT_FALSE(Get<QCheckBox>(d, "cbDRELK")->isVisible());
        // The listing is read all the same (one without terms gives the identity), in cm.
        EXPECT_EQ(d.LocalGrid()->matrix->Unit, 1);
        EXPECT_DOUBLE_EQ((*d.LocalGrid()->matrix)(0, 1), c.xTheta) << c.file.toStdString();
        Click(d, "pbCancel");
    }
}

TEST_F(MatrixDialog, ReadOnlyKindsGetNoLoadOrImport)
{
    BLOCK *rotation = MakeBlock(BLOCK::Rotate, "R1", nullptr);
    RecalcBlockOptics();
    // The cast gives both list elements the type BLOCK *, without which the loop's initializer
    // list has no common type.
    for (BLOCK *b : {static_cast<BLOCK *>(drift), rotation}) {
        TMatrixGlobal2Dlg d(nullptr, b, &beam);
        d.show();
        EXPECT_TRUE(d.ReadOnly()) << b->name;
        for (OpticMatrixBaseWidget *grid : {d.LocalGrid(), d.GlobalGrid()}) {
            EXPECT_FALSE(grid->loadButton->isVisible()) << b->name;
            EXPECT_FALSE(grid->importButton->isVisible()) << b->name;
            EXPECT_TRUE(grid->saveButton->isVisible()) << b->name;
            for (int k = 0; k < 36; ++k) EXPECT_TRUE(grid->Cell(k)->isReadOnly()) << b->name << k;
        }
        Click(d, "pbCancel");
    }
    // The counter-check on an editable block: loading and importing belong to the local grid, and
    // the global one still offers no import.
    TMatrixGlobal2Dlg d(nullptr, quad, &beam);
    d.show();
    EXPECT_TRUE(d.LocalGrid()->importButton->isVisible());
    EXPECT_TRUE(d.LocalGrid()->loadButton->isVisible());
    EXPECT_FALSE(d.GlobalGrid()->importButton->isVisible());
    Click(d, "pbCancel");
}

TEST_F(MatrixDialog, SingularPreviousMatrixKeepsTheLocalView)
{
    drift->driftType = BLOCK_Drift::BeamLineSection; // a given matrix
    OPTICAL_MATRIX &m = drift->Maps.Own;
    // The x and theta rows become equal, so the determinant is 1 * 1 - 1 * 1 = 0 and G' has no
    // inverse. The global view needs that inverse to derive L, so the dialog must refuse it and
    // return to the local one.
    m(0, 0) = m(0, 1) = m(1, 0) = m(1, 1) = 1; // x and theta lose their difference
    RecalcBlockOptics();
    TMatrixGlobal2Dlg d(nullptr, quad, &beam);
    d.show();
    Click(d, "rb_global");
    const QStringList seen = boxes.Take();
    ASSERT_EQ(seen.size(), 1);
    EXPECT_TRUE(seen[0].startsWith("Global matrix|")) << seen[0].toStdString();
    EXPECT_TRUE(Get<QRadioButton>(d, "rb_local")->isChecked());
    EXPECT_FALSE(d.LocalGrid()->Cell(0)->isReadOnly());
    EXPECT_TRUE(d.GlobalGrid()->Cell(0)->isReadOnly());
    Click(d, "pbCancel");
}

TEST_F(MatrixDialog, SpectrometerMatrixIsTheLastCumulativeWithTheEditedBlock)
{
    const OPTICAL_MATRIX own(quad->Maps.Own);
    TMatrixGlobal2Dlg d(nullptr, quad, &beam);
    d.show();
    d.LocalGrid()->Cell(1)->setText("0.7");
    const OPTICAL_MATRIX edited(*d.LocalGrid()->matrix);
    MATRIX shown;
    QString title;
    bool readOnly = false;
    // Registered before the click because the view opens while the click is being handled. The
    // values are copied out there, as the view is rejected before the checks run.
    auto view = WhenShown<TMatrixSingleBeamDlg>([&](TMatrixSingleBeamDlg *s) {
        shown.Assign(*s->Grid()->matrix);
        title = s->windowTitle();
        readOnly = s->Grid()->Cell(1)->isReadOnly();
        s->reject();
    });
    Click(d, "pbSpectrometerScheme");
    EXPECT_EQ(title, "Spectrometer matrix");
    EXPECT_TRUE(readOnly);
    // Stops the test if the view did not open: shown would then not have the six rows that the
    // comparison below indexes.
    ASSERT_EQ(shown.Rows(), 6);
    ExpectNear(shown, Product(DriftMatrix(3), Product(edited, DriftMatrix(2))), 1e-12, "spectrometer");
    // The edited matrix is put into the chain only for this view. The block and the cumulative
    // matrices must be back as soon as it closes, before OK or Cancel is pressed.
    ExpectSame(quad->Maps.Own, own, "own back");
    ExpectNear(after->Maps.Cumulative, Product(DriftMatrix(3), Product(own, DriftMatrix(2))), 1e-12,
               "chain back");
    Click(d, "pbCancel");
}

TEST_F(MatrixDialog, FormHoldsTheNamedControlsAndGridsLieOverPlaceholders)
{
    TMatrixGlobal2Dlg d(nullptr, quad, &beam);
    for (const char *name : {"rb_mm",
                             "rb_cm",
                             "rb_local",
                             "rb_global",
                             "rb_non",
                             "rb_exist",
                             "pb_highOrderMatrix",
                             "beam1",
                             "beam2",
                             "beam3",
                             "beam4",
                             "beam5",
                             "beam6",
                             "label_blockType",
                             "cbDRELK",
                             "label_DRELKfilename",
                             "widget_matrix_base1",
                             "widget_matrix_base2",
                             "pbOk",
                             "pbCancel",
                             "pbHelp",
                             "pbSpectrometerScheme",
                             "groupBox_44",
                             "groupBox_9",
                             "label",
                             "label_2",
                             "label_3"})
        Get<QWidget>(d, name);
    EXPECT_EQ(Get<QLabel>(d, "label_blockType")->text(), quad->longKindName);
    d.show();
    d.resize(1300, 520);
    // Lets the pending resize and layout events run; the geometries compared below could otherwise
    // be those from before the resize.
    QCoreApplication::processEvents();
    EXPECT_EQ(d.LocalGrid()->geometry(), Get<QWidget>(d, "widget_matrix_base1")->geometry());
    EXPECT_EQ(d.GlobalGrid()->geometry(), Get<QWidget>(d, "widget_matrix_base2")->geometry());
    EXPECT_EQ(d.LocalGrid()->Title(), "Block (Local)");
    EXPECT_EQ(d.GlobalGrid()->Title(), "Global");
    UrlRecorder urls;
    Click(d, "pbHelp");
    ASSERT_EQ(urls.opened.size(), 1);
    EXPECT_TRUE(urls.opened[0].endsWith(TMatrixGlobal2Dlg::HelpPage)) << urls.opened[0].toStdString();
    Click(d, "pbCancel");
}

TEST_F(MatrixDialog, BaseViewShowsTheFirstSelectingBlock)
{
    // The drifts and the quadrupole stand earlier in the chain, yet the dialog, which is given no
    // block, must pick the dipole.
    BLOCK *dipole = MakeBlock(BLOCK::Dipole, "D1", nullptr);
    dipole->MatrixFeature()->Own(0, 1) = 5;   // mm/mrad
    dipole->MatrixFeature()->Own(1, 0) = 0.2; // mrad/mm
    RecalcBlockOptics();
    const OPTICAL_MATRIX cumulative(dipole->MatrixFeature()->Cumulative);
    TMatrixBaseDlg d(nullptr);
    EXPECT_EQ(d.Block(), dipole);
    EXPECT_EQ(d.windowTitle(), "D1");
    const MATRIX &l = *d.LocalGrid()->matrix;
    EXPECT_EQ(l.Unit, 1);
    // The local grid opens in cm: 5 mm/mrad is 0.5 cm/mrad and 0.2 mrad/mm is 2 mrad/cm.
    EXPECT_DOUBLE_EQ(l(0, 1), 0.5);
    EXPECT_DOUBLE_EQ(l(1, 0), 2);
    EXPECT_EQ(d.LocalGrid()->findChild<QLabel *>("lvL_0")->text(), "1. X ");
    EXPECT_EQ(d.GlobalGrid()->findChild<QLabel *>("lvL_0")->text(), "1  ");
    // Compared with its unit, so the global grid has to keep the one of the block's cumulative
    // matrix, whatever the local grid converts to.
    ExpectSame(*d.GlobalGrid()->matrix, cumulative, "cumulative");
    d.LocalGrid()->Cell(1)->setText("9"); // edits reach nothing
    EXPECT_EQ(dipole->MatrixFeature()->Own(0, 1), 5);
}

} // namespace
