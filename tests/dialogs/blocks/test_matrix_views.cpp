// The matrix grids and the small matrix views: cell texts, shapes and edit
// patterns, mm/cm units, the inverse (checked on K. L. Brown's first-order
// matrices of a drift, a quadrupole and a sector dipole, SLAC-75, whose
// product has determinant 1), ".mat" files through the grid, the beam view's
// envelope, the Wien view's -777 protocol, the forms' names and the grids
// lying over their placeholders.
#include "dialogs/blocks/sub_dialog_support.h"
#include "support/file_size_limit.h"

#include "dialogs/blocks/matrices/matrix_grid.h"
#include "dialogs/blocks/matrices/tbeam_optimum_dlg.h"
#include "dialogs/blocks/matrices/tmatrix_single_beam_dlg.h"
#include "dialogs/blocks/matrices/tmatrix_single_dlg.h"
#include "dialogs/blocks/matrices/twien_matrix_dlg.h"
#include "optics/beam.h"
#include "optics/matrix.h"
#include "optics/matrix_file.h"
#include "widgets/small_widgets.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

namespace {

using gui_test::AnswerFileDialog;
using gui_test::WhenShown;

// A missing name or a child of another class gives null. The expectation records the name but does
// not end the test, so the null still goes back to the caller.
template <class W> W *Named(QWidget &d, const QString &name)
{
    W *w = d.findChild<W *>(name);
    EXPECT_NE(w, nullptr) << name.toStdString();
    return w;
}

// A matrix whose elements have more digits than a cell shows.
OPTICAL_MATRIX Digits()
{
    OPTICAL_MATRIX m;
    // The digits run past what a cell shows: m(0, 1) is 0 + 0.123456789 - 0.0987654321 =
    // 0.0246913569. A matrix reread from its own cell texts would therefore differ from the
    // original, which the exact comparisons in the file tests would catch.
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 6; ++j) m(i, j) = (i == j ? 1 : 0) + 0.123456789 * (i + 1) - 0.0987654321 * j;
    return m;
}

TEST(MatrixCells, TextsOfValues)
{
    // Digits are cut, not rounded: 12.34567 would round to 12.346, yet the cell shows 12.345.
    // Small values turn to exponent form (0.0005, -0.00012), while 1e-16 counts as zero.
    const struct
    {
        double x;
        const char *text;
    } cases[] = {{1e-16, "0"},           {0.0005, "5.00e-04"}, {0.5, "0.5"}, {12.34567, "12.345"},
                 {-12.34567, "-12.345"}, {100, "100"},         {1, "1"},     {-0.00012, "-1.20e-04"}};
    for (const auto &c : cases) EXPECT_EQ(MatrixCellText(c.x), c.text) << c.x;
}

TEST(MatrixCells, ShapeOfANonSquareMatrix)
{
    MATRIX m(3, 4);
    // Each element tells its own place: row 2, column 3 holds 10 * 2 + 3 + 1 = 24, so a swapped
    // row and column or a wrong stride shows up in the texts below.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 4; ++j) m(i, j) = 10 * i + j + 1;
    MatrixBaseWidget grid(nullptr, &m);
    EXPECT_EQ(grid.shownRows, 3);
    EXPECT_EQ(grid.shownCols, 4);
    EXPECT_EQ(grid.shownSize, 3);
    // The 36 cells are numbered row by row, six to a row, whatever the matrix's shape. Cell 9 is
    // row 1, column 3 and shows 14; cell 10 is column 4, outside the matrix, so it is blank and
    // locked.
    for (int k = 0; k < 36; ++k) {
        const bool shown = k / 6 < 3 && k % 6 < 4;
        EXPECT_EQ(grid.Cell(k)->isReadOnly(), !shown) << k;
        EXPECT_EQ(grid.Cell(k)->text(), shown ? QString::number(10 * (k / 6) + k % 6 + 1) : QString()) << k;
    }
    // Three rows by four columns is not square, so -777 comes back in place of a determinant.
    EXPECT_EQ(grid.Determinant(true), -777);
    // A plain grid takes a tracked edit into its matrix and nothing else.
    grid.editTracking = true;
    grid.Cell(1)->setText("7.5");
    EXPECT_EQ((*grid.matrix)(0, 1), 7.5);
    // With tracking off a new text changes the cell alone: the matrix keeps its 0 * 10 + 2 + 1 =
    // 3.
    grid.editTracking = false;
    grid.Cell(2)->setText("8");
    EXPECT_EQ((*grid.matrix)(0, 2), 3);
}

// The determinant line keeps its design text until the first tracked edit
// or file read; then it shows the determinant with four decimals.
TEST(MatrixCells, DeterminantLineFollowsTrackedEdits)
{
    OPTICAL_MATRIX m;
    // The determinant is now 2, so the 1.00000 expected below can only be the design text and not
    // a computed value.
    m(0, 0) = 2;
    OpticMatrixBaseWidget grid(nullptr, &m);
    EXPECT_EQ(grid.determinant->text(), "1.00000");
    grid.Cell(0)->setText("3"); // not tracked
    EXPECT_EQ(grid.determinant->text(), "1.00000");
    grid.editTracking = true;
    grid.Cell(0)->setText("4");
    EXPECT_EQ(grid.determinant->text(), "4.0000");
    // Cell 7 is the second diagonal element, so the determinant is 4 * -250 = -1000. The expected
    // text shows that a value this large leaves the four-decimal form for an exponent.
    grid.Cell(7)->setText("-250");
    EXPECT_EQ(grid.determinant->text(), "-1.000e+03");
}

// Larger than the grid: the determinant is the matrix's, not that of the
// part on show; a non-square part on show has none.
TEST(MatrixCells, DeterminantOfAMatrixLargerThanTheGrid)
{
    MATRIX m(7, 7);
    for (int i = 0; i < 7; ++i) m(i, i) = 1;
    // This element lies outside the 6 x 6 part on show. That part alone would give 1; the whole
    // matrix gives 5.
    m(6, 6) = 5;
    MatrixBaseWidget grid(nullptr, &m);
    EXPECT_EQ(grid.shownSize, 6);
    EXPECT_DOUBLE_EQ(grid.Determinant(true), 5);
    // Seven rows by six columns still fill a square 6 x 6 grid, so the answer is 0 and not -777.
    // The -777 goes with a part on show that is itself not square, as with the 3 x 4 matrix after
    // it.
    MATRIX tall(7, 6);
    grid.SetMatrix(&tall);
    EXPECT_EQ(grid.shownRows, 6);
    EXPECT_EQ(grid.Determinant(true), 0); // a 7 x 6 matrix has no determinant
    MATRIX wide(3, 4);
    grid.SetMatrix(&wide);
    EXPECT_EQ(grid.Determinant(true), -777);
}

// Reading into a target leaves the grid's own matrix; a text that is no
// number gives the element the grid holds instead of a silent 0, and the
// dialog's OK names the cell and takes nothing.
TEST(MatrixCells, ReadingBackKeepsTheGridsMatrixAndRefusesNonNumbers)
{
    OPTICAL_MATRIX m;
    m(0, 1) = 10;
    OpticMatrixBaseWidget grid(nullptr, &m);
    // Tracking is still off, so the cell says 4 while the grid's matrix holds 10. That difference
    // lets the test tell which of the two GetMatrix reads and where it writes.
    grid.Cell(1)->setText("4");
    OPTICAL_MATRIX target;
    grid.GetMatrix(&target);
    EXPECT_EQ(target(0, 1), 4);
    EXPECT_EQ((*grid.matrix)(0, 1), 10);
    // A null target means the grid's own matrix. From here on it holds 4, the value that the texts
    // below must fall back on.
    grid.GetMatrix(nullptr);
    EXPECT_EQ((*grid.matrix)(0, 1), 4);
    grid.editTracking = true;
    for (const char *text : {"-", "", "abc"}) {
        grid.Cell(1)->setText(text);
        EXPECT_EQ((*grid.matrix)(0, 1), 4) << text;
        // The bad cell is given by its row-by-row index: 1 is row 0, column 1, the one the
        // dialog's message calls (X|T).
        EXPECT_EQ(grid.FirstBadCell(), 1) << text;
        grid.GetMatrix(&target);
        EXPECT_EQ(target(0, 1), 4) << text;
    }

    OPTICAL_MATRIX solenoid;
    solenoid(0, 1) = 10;
    TMatrixSingleDlg d(nullptr, solenoid, "Solenoid");
    d.show();
    d.Grid()->Cell(1)->setText("-");
    {
        gui_test::BoxSeen seen;
        // The answer is set up before the click, because the expectations straight after the click
        // already read what the box showed.
        auto box = gui_test::AnswerMessageBox(QMessageBox::Ok, &seen);
        Named<QPushButton>(d, "pbOk")->click();
        EXPECT_TRUE(seen.shown);
        EXPECT_EQ(seen.text, "Cell (X|T): \"-\" is not a number.");
    }
    // A refused OK keeps the dialog open and the caller's matrix at 10, so the user can correct
    // the cell and press OK again, as the next steps do.
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(solenoid(0, 1), 10);
    d.Grid()->Cell(1)->setText("2.5");
    Named<QPushButton>(d, "pbOk")->click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(solenoid(0, 1), 2.5);
}

TEST(MatrixCells, EditPatternsOfTheOpticalGrid)
{
    // A 1 marks a cell open to edits. Mode 2 opens the terms that link coordinates 1, 2 and 6, and
    // the separate block of 3 and 4; the diagonal cell of coordinate 5 stays locked. Mode 3 opens
    // the lower triangle with its diagonal. Cell 5 (row 0, column 5) tells them apart: open in
    // mode 2, locked in mode 3.
    const int firstOrder[6][6] = {{1, 1, 0, 0, 0, 1}, {1, 1, 0, 0, 0, 1}, {0, 0, 1, 1, 0, 0},
                                  {0, 0, 1, 1, 0, 0}, {1, 1, 0, 0, 0, 1}, {0, 0, 0, 0, 0, 1}};
    const int lower[6][6] = {{1, 0, 0, 0, 0, 0}, {1, 1, 0, 0, 0, 0}, {1, 1, 1, 0, 0, 0},
                             {1, 1, 1, 1, 0, 0}, {1, 1, 1, 1, 1, 0}, {1, 1, 1, 1, 1, 1}};
    OPTICAL_MATRIX m;
    OpticMatrixBaseWidget grid(nullptr, &m);
    for (int mode : {2, 3}) {
        grid.SetEditMode(mode);
        for (int k = 0; k < 36; ++k)
            EXPECT_EQ(!grid.Cell(k)->isReadOnly(), (mode == 2 ? firstOrder : lower)[k / 6][k % 6] == 1)
                << mode << " " << k;
    }
    // Mode 3 has just left the lower triangle open, so SetEditable(true) must actively lock those
    // cells: readOnly wins over the request. It also hides the two buttons that could bring in
    // another matrix.
    grid.readOnly = true;
    grid.SetEditable(true);
    for (int k = 0; k < 36; ++k) EXPECT_TRUE(grid.Cell(k)->isReadOnly()) << k;
    EXPECT_TRUE(grid.loadButton->isHidden());
    EXPECT_TRUE(grid.importButton->isHidden());
}

TEST(MatrixCells, UnitsChangeLengthsOnlyAndComeBackExactly)
{
    OPTICAL_MATRIX m = Digits();
    m(0, 0) = 3;
    m(0, 1) = 10; // (x|theta) mm/mrad
    m(1, 0) = 2;  // (theta|x) mrad/mm
    OpticMatrixBaseWidget grid(nullptr, &m);
    // Unit 1 is centimetres. A length in the numerator is divided by 10 (10 mm/mrad to 1 cm/mrad),
    // one in the denominator is multiplied (2 mrad/mm to 20 mrad/cm), and a length over a length
    // stays at 3.
    grid.SetUnits(1);
    EXPECT_EQ(grid.matrix->Unit, 1);
    EXPECT_DOUBLE_EQ((*grid.matrix)(0, 1), 1);
    EXPECT_DOUBLE_EQ((*grid.matrix)(1, 0), 20);
    EXPECT_DOUBLE_EQ((*grid.matrix)(0, 0), 3);
    EXPECT_EQ(grid.Cell(1)->text(), "1");
    EXPECT_EQ(grid.Cell(6)->text(), "20");
    EXPECT_EQ(grid.findChild<QLabel *>("lvL_0")->text(), "1. X ");
    grid.SetUnits(0);
    // Agreement to 1e-12 needs the conversion to work on the stored values. Going through the cell
    // texts would lose the extra digits that Digits() puts in.
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 6; ++j) EXPECT_NEAR((*grid.matrix)(i, j), m(i, j), 1e-12) << i << "," << j;
}

// K. L. Brown's first-order matrices (SLAC-75) in mm, mrad and per cent:
// a 1.5 m drift, a 0.4 m quadrupole of k = 2 m^-2 focusing in x, and a 30
// degree sector dipole of radius 2 m.
OPTICAL_MATRIX BrownProduct()
{
    OPTICAL_MATRIX drift, quad, dipole;
    // Metres need no factor here: 1 mrad over 1.5 m is a shift of 1.5 mm. Elements not set in
    // these three matrices keep the identity they start with.
    drift(0, 1) = drift(2, 3) = 1.5;
    const double s = std::sqrt(2.0), L = 0.4;
    // The focusing plane takes cos and sin, the other cosh and sinh. Both 2 x 2 blocks have
    // determinant 1, since cos² + sin² = 1 and cosh² - sinh² = 1.
    quad(0, 0) = quad(1, 1) = std::cos(s * L);
    quad(0, 1) = std::sin(s * L) / s;
    quad(1, 0) = -s * std::sin(s * L);
    quad(2, 2) = quad(3, 3) = std::cosh(s * L);
    quad(2, 3) = std::sinh(s * L) / s;
    quad(3, 2) = s * std::sinh(s * L);
    const double rho = 2, a = M_PI / 6;
    dipole(0, 0) = dipole(1, 1) = std::cos(a);
    dipole(0, 1) = rho * std::sin(a);
    dipole(1, 0) = -std::sin(a) / rho;
    dipole(0, 5) = 10 * rho * (1 - std::cos(a)); // mm per %
    dipole(1, 5) = 10 * std::sin(a);
    dipole(2, 3) = rho * a;
    // The factors 0.1 and 10 cancel, leaving -sin(a) = -0.5: a length per length needs no
    // conversion.
    dipole(4, 0) = -0.1 * std::sin(a) * 10;
    dipole(4, 1) = -rho * (1 - std::cos(a));
    dipole(4, 5) = -10 * rho * (a - std::sin(a));
    OPTICAL_MATRIX dq;
    dq.Assign(quad.Multiply(drift));
    OPTICAL_MATRIX m;
    m.Assign(dipole.Multiply(dq));
    return m;
}

TEST(MatrixCells, InverseOfAMagnetChainOpensInItsOwnView)
{
    const OPTICAL_MATRIX m = BrownProduct();
    OpticMatrixBaseWidget grid(nullptr, &m);
    grid.SetTitle("Chain");
    MATRIX inverse;
    QString title;
    bool readOnly = false;
    // The callback is set up before the click that opens the view. It copies what the test needs
    // and then closes the view, so the checks after the click work on copies and not on the
    // dialog.
    auto view = WhenShown<TMatrixSingleDlg>([&](TMatrixSingleDlg *d) {
        inverse.Assign(*d->Grid()->matrix);
        title = d->windowTitle();
        readOnly = d->Grid()->Cell(0)->isReadOnly() && d->Grid()->loadButton->isHidden();
        d->reject();
    });
    grid.inverseButton->click();
    EXPECT_EQ(title, "Inverse to Chain");
    EXPECT_TRUE(readOnly);
    // This stops the test before the product if the callback did not deliver a 6 x 6 matrix.
    ASSERT_EQ(inverse.Rows(), 6);
    OPTICAL_MATRIX product;
    // The inverse is checked by its defining property, so no table of expected elements is needed:
    // the chain times its inverse must be the identity.
    product.Assign(m.Multiply(inverse));
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 6; ++j) EXPECT_NEAR(product(i, j), i == j ? 1 : 0, 1e-10) << i << "," << j;
}

TEST(MatrixCells, SingularMatrixOpensNoInverse)
{
    OPTICAL_MATRIX m;
    // The matrix starts as the identity, so clearing this diagonal element leaves a row of zeros
    // and a determinant of exactly 0.
    m(4, 4) = 0; // l lost
    OpticMatrixBaseWidget grid(nullptr, &m);
    gui_test::BoxSeen seen;
    auto box = gui_test::AnswerMessageBox(QMessageBox::Ok, &seen);
    int views = 0;
    auto view = WhenShown<TMatrixSingleDlg>([&](TMatrixSingleDlg *d) {
        ++views;
        d->reject();
    });
    grid.inverseButton->click();
    EXPECT_TRUE(seen.shown);
    EXPECT_EQ(seen.title, "Determinant=0 !");
    EXPECT_EQ(seen.text, "It is impossible to create the inverse matrix!");
    // A view opened a little later through the event loop would still be counted during this wait;
    // checking at once could miss it.
    QTest::qWait(30);
    EXPECT_EQ(views, 0);
}

class MatrixFiles : public SubDialogTest
{
protected:
    // Writes the text to a file in the test's work folder and returns its path. The file is closed
    // when f goes out of scope, so the content is complete for the caller. An earlier file of the
    // same name is replaced, as happens to bad.mat in each refused case.
    QString Write(const QString &name, const QByteArray &text)
    {
        const QString path = work.path() + "/" + name;
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(text);
        return path;
    }
};

TEST_F(MatrixFiles, SaveAndLoadThroughTheGrid)
{
    OPTICAL_MATRIX m = Digits();
    m.Unit = 1;
    OpticMatrixBaseWidget grid(nullptr, &m);
    const QString path = work.path() + "/saved.mat";
    {
        auto answer = AnswerFileDialog(path);
        EXPECT_EQ(grid.SaveFile(), 1);
    }
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The header holds the size and then the unit, here 6 and 1 for centimetres. The file written
    // by hand below says 0, millimetres.
    EXPECT_TRUE(f.readLine().startsWith("6 1 \n"));

    // A file in mm read into the cm grid is shown in cm.
    OPTICAL_MATRIX mm;
    mm(0, 1) = 10;
    const QString inMm = Write("mm.mat", "6 0\n1 10 0 0 0 0\n0 1 0 0 0 0\n0 0 1 0 0 0\n0 0 0 1 0 0\n"
                                         "0 0 0 0 1 0\n0 0 0 0 0 1\n");
    {
        auto answer = AnswerFileDialog(inMm);
        EXPECT_EQ(grid.LoadFile(), 1);
    }
    // The grid keeps its own unit and converts what it reads: the file's 10 mm/mrad becomes 1
    // cm/mrad.
    EXPECT_EQ(grid.matrix->Unit, 1);
    EXPECT_DOUBLE_EQ((*grid.matrix)(0, 1), 1);
    EXPECT_EQ(grid.Cell(1)->text(), "1");
    EXPECT_EQ(grid.determinant->text(), "1.0000");
    EXPECT_TRUE(boxes.Take().isEmpty());
}

TEST_F(MatrixFiles, FailedSaveKeepsTheEarlierFile)
{
    const QByteArray earlier = "6 0 \nthe earlier file\n";
    const QString path = Write("kept.mat", earlier);
    const OPTICAL_MATRIX m = Digits();
    OpticMatrixBaseWidget grid(nullptr, &m);
    boxes.answers["Save"] = QMessageBox::Yes; // the file dialog's question to replace the file
    // The limits are worked out from the size of the text that a full save would write, so the
    // write is made to fail at different points.
    for (long long limit : EarlyAndLateFailures(MatrixFileText(m, 6, 6, 6).size())) {
        int result = 0;
        {
            auto answer = AnswerFileDialog(path);
            // The limit lives just for this block, so it is gone before the file is read back for
            // the comparison.
            FileSizeLimit full(limit);
            result = grid.SaveFile();
        }
        EXPECT_EQ(result, -2) << limit;
        EXPECT_TRUE(boxes.Take().contains("Can't open file to write!|matrix file:\n " + path)) << limit;
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // The earlier content must survive byte for byte, wherever the write fails. A save that
        // emptied the old file before writing the new one would not pass.
        EXPECT_EQ(f.readAll(), earlier) << limit;
    }
}

TEST_F(MatrixFiles, RefusedFilesLeaveTheGridAsItWas)
{
    const struct
    {
        const char *text;
        int status;
        const char *message;
    } cases[] = {
        {"0 1\n", -3, "Matrix file reading|Wrong size of matrix!matrix file:\n "},
        {"3 0\n1 0 0\n0 1 0\n0 0 1\n", -4,
         "Matrix file reading|This is not an Optical matrix!\nDimension of matrix is not equal to 6."},
        {"6 0\n1 2 3 4 5 6\n1 2 3 4 5\n", -5, "Matrix file reading|Bad matrix format!"}};
    const OPTICAL_MATRIX m = Digits();
    // One grid serves all the cases, so anything a refused file left behind would also show in the
    // cases after it.
    OpticMatrixBaseWidget grid(nullptr, &m);
    for (const auto &c : cases) {
        const QString path = Write("bad.mat", c.text);
        {
            auto answer = AnswerFileDialog(path);
            EXPECT_EQ(grid.LoadFile(), c.status) << c.text;
        }
        const QStringList seen = boxes.Take();
        ASSERT_EQ(seen.size(), 1) << c.text;
        EXPECT_TRUE(seen[0].startsWith(c.message)) << seen[0].toStdString();
        for (int k = 0; k < 36; ++k) {
            EXPECT_EQ((*grid.matrix)(k / 6, k % 6), m(k / 6, k % 6)) << c.text << k;
            EXPECT_EQ(grid.Cell(k)->text(), MatrixCellText(m(k / 6, k % 6))) << c.text << k;
        }
    }
}

TEST(MatrixViews, BeamViewShowsTheEnvelopeInBothUnits)
{
    OPTICAL_MATRIX identity;
    BEAM beam(1, 2, 3, 4, 5, 6);
    TMatrixSingleBeamDlg d(nullptr, identity, beam, 0, QString());
    d.show();
    EXPECT_EQ(d.windowTitle(), "Spectrometer matrix");
    auto labels = [&] {
        QStringList t;
        for (int i = 1; i <= 6; ++i) t << Named<QLabel>(d, QString("beam%1").arg(i))->text();
        return t.join(' ');
    };
    EXPECT_EQ(labels(), "1 2 3 4 5 6");
    Named<QRadioButton>(d, "rb_cm")->click();
    // Lengths sit at positions 1, 3 and 5 and are divided by 10; positions 2, 4 and 6 carry no
    // length and stay.
    EXPECT_EQ(labels(), "0.1 2 0.3 4 0.5 6");
    EXPECT_EQ(beam.Unit, 0); // a unit switch leaves the caller's vector
    EXPECT_EQ(beam[0], 1);
    EXPECT_TRUE(d.Grid()->Cell(1)->isReadOnly());
}

TEST(MatrixViews, BeamViewBringsTheCallersBeamToTheMatrixUnits)
{
    // A matrix in cm: the caller's vector (1, 2, 3, 4, 5, 6) in mm becomes
    // (0.1, 2, 0.3, 4, 0.5, 6) in cm and stays so; the envelope through the
    // identity is that vector.
    OPTICAL_MATRIX identity;
    identity.Unit = 1;
    BEAM beam(1, 2, 3, 4, 5, 6);
    {
        TMatrixSingleBeamDlg d(nullptr, identity, beam, 0, QString());
        EXPECT_EQ(beam.Unit, 1);
        EXPECT_DOUBLE_EQ(beam[0], 0.1);
        EXPECT_DOUBLE_EQ(beam[1], 2);
        EXPECT_DOUBLE_EQ(beam[4], 0.5);
        EXPECT_EQ(Named<QLabel>(d, "beam1")->text(), "0.1");
        // Showing mm converts the envelope, not the caller's vector.
        Named<QRadioButton>(d, "rb_mm")->click();
        EXPECT_EQ(Named<QLabel>(d, "beam1")->text(), "1");
        EXPECT_EQ(Named<QLabel>(d, "beam3")->text(), "3");
        EXPECT_EQ(beam.Unit, 1);
        EXPECT_DOUBLE_EQ(beam[0], 0.1);
    }
    // The change made by the constructor outlasts the dialog: a caller that passes a millimetre
    // beam with a centimetre matrix gets the beam back in centimetres, though no button was
    // pressed to accept it.
    EXPECT_EQ(beam.Unit, 1);
    EXPECT_DOUBLE_EQ(beam[2], 0.3);
}

TEST(MatrixViews, SingleViewHandsBackInTheUnitsShownOrNothing)
{
    for (bool ok : {true, false}) {
        OPTICAL_MATRIX m;
        m(0, 1) = 10;
        TMatrixSingleDlg d(nullptr, m, "Solenoid");
        d.show();
        EXPECT_EQ(d.windowTitle(), "Solenoid");
        // The load and import buttons stay as the grid made them until the
        // caller calls SetEditable; no map import is connected here.
        EXPECT_TRUE(d.Grid()->importButton->isVisible());
        EXPECT_TRUE(d.Grid()->loadButton->isVisible());
        Named<QRadioButton>(d, "rb_cm")->click();
        Named<QPushButton>(d, ok ? "pbOk" : "pbCancel")->click();
        // OK hands back the matrix in the unit on show, 10 mm/mrad as 1 cm/mrad with Unit 1, so
        // the caller has to read Unit along with the numbers. Cancel undoes the unit switch as
        // well.
        EXPECT_EQ(m.Unit, ok ? 1 : 0);
        EXPECT_DOUBLE_EQ(m(0, 1), ok ? 1 : 10);
    }
}

TEST(MatrixViews, WienViewMarksTheAcceptedCoefficient)
{
    const struct
    {
        const char *first, *second; // buttons pressed in turn (second may be null)
        int result;
        double coefficient;
        // Accepting the coefficient does not close the view; Cancel then does, and the result is
        // Rejected although something was accepted. The caller must look at the coefficient too:
        // -777 after Rejected means it was accepted, an unchanged value means a plain cancel.
        // Accepting the matrix also sets -777, but with the result Accepted.
        bool matrixTaken;
    } cases[] = {{"pbAcceptCoef", "pbCancel", QDialog::Rejected, -777, false},
                 {"pbAcceptMatrix", nullptr, QDialog::Accepted, -777, true},
                 {"pbCancel", nullptr, QDialog::Rejected, 4.8139e-4, false}};
    for (const auto &c : cases) {
        OPTICAL_MATRIX m;
        m(0, 5) = 2.5;
        double coefficient = 4.8139e-4;
        TWienMatrixDlg d(nullptr, m, &coefficient);
        d.show();
        EXPECT_EQ(d.windowTitle(), "Wien Filter Matrix");
        EXPECT_EQ(Named<QLabel>(d, "labelCoef")->text(), "4.81390e-04");
        // A matrix in the grid that differs from the caller's.
        (*d.Grid()->matrix)(0, 5) = 3;
        d.Grid()->Refresh(false);
        Named<QPushButton>(d, c.first)->click();
        if (c.second) {
            EXPECT_TRUE(d.isVisible());
            EXPECT_FALSE(Named<QLabel>(d, "labelCoef")->isEnabled());
            Named<QPushButton>(d, c.second)->click();
        }
        EXPECT_EQ(d.result(), c.result) << c.first;
        EXPECT_EQ(coefficient, c.coefficient) << c.first;
        EXPECT_EQ(m(0, 5), c.matrixTaken ? 3 : 2.5) << c.first;
    }
}

TEST(MatrixViews, FormsHoldTheNamedControlsAndGridsLieOverPlaceholders)
{
    OPTICAL_MATRIX m;
    BEAM beam;
    double coefficient = 1;
    TMatrixSingleDlg single(nullptr, m);
    TMatrixSingleBeamDlg withBeam(nullptr, m, beam, 1);
    TWienMatrixDlg wien(nullptr, m, &coefficient);
    const QStringList common = {"widget_matrix_base", "rb_mm", "rb_cm", "groupBox_2"};
    const struct
    {
        QDialog *d;
        QStringList names;
        OpticMatrixBaseWidget *grid;
    } views[] = {{&single, common + QStringList{"pbOk", "pbCancel"}, single.Grid()},
                 {&withBeam,
                  common + QStringList{"pbOk", "pbCancel", "groupBox_9", "beam1", "beam2", "beam3", "beam4",
                                       "beam5", "beam6"},
                  withBeam.Grid()},
                 {&wien,
                  common + QStringList{"labelCoef", "pbAcceptCoef", "pbAcceptMatrix", "pbCancel", "groupBox"},
                  wien.Grid()}};
    for (const auto &v : views) {
        for (const QString &name : v.names) Named<QWidget>(*v.d, name);
        v.d->show();
        v.d->resize(900, 600);
        // The resize reaches the layout through events. They are handled here so that the
        // geometries compared below are the settled ones.
        QCoreApplication::processEvents();
        QWidget *placeholder = Named<QWidget>(*v.d, "widget_matrix_base");
        EXPECT_EQ(v.grid->geometry(), placeholder->geometry()) << v.d->objectName().toStdString();
        // Two collapsed widgets would also have equal geometries; a real width rules that out.
        EXPECT_GT(v.grid->width(), 400);
        EXPECT_EQ(v.grid->parentWidget(), v.d);
    }
    // This is the title of a single view made without one, as above.
    EXPECT_EQ(single.windowTitle(), "Inverse Spectrometer matrix");
}

TEST(BeamVector, CentimetreBeamComesBackInMillimetresWithItsLinks)
{
    BEAM beam(0.2, 30, 0.1, 20, 0, 1.5);
    beam.Unit = 1;
    // One component gets a link that is not the default, so that losing the links on the way
    // through the dialog would show at the end.
    beam.Links[1].SetState(2);
    beam.Links[1].SetPartner(1);
    const BEAM before(beam);
    {
        TBeamOptimumDlg d(nullptr, beam);
        for (int i = 1; i <= 6; ++i) {
            Named<QLineEdit>(d, QString("editBeam_%1").arg(i));
            Named<QLabel>(d, QString("ldim_%1").arg(i));
        }
        for (const char *name : {"rb_mm", "rb_cm", "Btn_ok", "Btn_cancel"}) Named<QWidget>(d, name);
        d.show();
        EXPECT_EQ(Named<QLabel>(d, "ldim_1")->text(), "cm");
        EXPECT_EQ(Named<QLineEdit>(d, "editBeam_1")->text(), "0.2");
        // The edit is thrown away by Cancel: component 2 must still be 30 and not 25.
        Named<QLineEdit>(d, "editBeam_2")->setText("25");
        Named<QPushButton>(d, "Btn_cancel")->click();
        EXPECT_EQ(d.result(), QDialog::Rejected);
    }
    for (int i = 0; i < 6; ++i) EXPECT_EQ(beam[i], before[i]);
    EXPECT_EQ(beam.Unit, 1);
    {
        TBeamOptimumDlg d(nullptr, beam);
        d.show();
        Named<QRadioButton>(d, "rb_mm")->click(); // connected by name
        EXPECT_EQ(Named<QLineEdit>(d, "editBeam_1")->text(), "2");
        EXPECT_EQ(Named<QLabel>(d, "ldim_3")->text(), "mm");
        EXPECT_EQ(Named<QLabel>(d, "ldim_2")->text(), "mrad");
        Named<QRadioButton>(d, "rb_cm")->click();
        EXPECT_EQ(Named<QLineEdit>(d, "editBeam_1")->text(), "0.2");
        Named<QPushButton>(d, "Btn_ok")->click();
        EXPECT_EQ(d.result(), QDialog::Accepted);
        // The dialog was showing centimetres when OK was pressed. It switches to millimetres by
        // itself before handing back, so this caller gets Unit 0 whatever was on show: 0.2 cm
        // returns as 2 and 0.1 cm as 1.
        EXPECT_TRUE(Named<QRadioButton>(d, "rb_mm")->isChecked());
    }
    EXPECT_EQ(beam.Unit, 0);
    const double expected[6] = {2, 30, 1, 20, 0, 1.5};
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(beam[i], expected[i], 1e-12) << i;
    for (int i = 0; i < 6; ++i) EXPECT_EQ(beam.Links[i].Word, before.Links[i].Word) << i;
}

} // namespace
