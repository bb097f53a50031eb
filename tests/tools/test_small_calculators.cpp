// The four small calculator windows: the error of the mean on small files
// worked by hand, the pocket calculator's keypad and log, the matrix
// calculator's operations against linear algebra (determinants kept,
// A A^-1 = 1), and the units converter's pages.
#include "app/gui_test_support.h"
#include "support/file_size_limit.h"

#include "core/distributions/distribution2.h"
#include "core/distributions/math_helpers.h"
#include "core/state/globals.h"
#include "dialogs/blocks/matrices/matrix_grid.h"
#include "optics/matrix.h"
#include "plot/tgraph.h"
#include "plot/tmyplot.h"
#include "tools/calculators/converter.h"
#include "tools/calculators/mathcalc.h"
#include "tools/calculators/tcalculator_matrix_dlg.h"
#include "tools/calculators/terror_mean_dlg.h"
#include "widgets/value_input_dlg.h"

#include "tools/calculators/ui_mathcalc.h"
#include "tools/calculators/ui_tcalculator_matrix_dlg.h"
#include "tools/calculators/ui_terror_mean_dlg.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QToolBox>

#include <gtest/gtest.h>

#include "tests/support/message_recorder.h"

#include <cmath>
#include <memory>

using namespace gui_test;

namespace {

// A data folder of its own; the remembered file and format come back.
class ErrorMeanTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        savedFile = ErrorMeanLastFile;
        savedFormat = ErrorMeanFormat;
        savedFolder = MeanDataFolder;
        ErrorMeanLastFile.clear();
        ErrorMeanFormat = 0;
        MeanDataFolder = dir.path();
    }
    void TearDown() override
    {
        DeleteTopLevel<TGraph>();
        ErrorMeanLastFile = savedFile;
        ErrorMeanFormat = savedFormat;
        MeanDataFolder = savedFolder;
    }
    QString Write(const QString &name, const QByteArray &text)
    {
        QFile f(dir.filePath(name));
        f.open(QIODevice::WriteOnly);
        f.write(text);
        return f.fileName();
    }
    // A window on the file, as a file picked with Open.
    std::unique_ptr<TErrorMeanDlg> OpenOn(const QString &file)
    {
        ErrorMeanLastFile = file;
        auto d = std::make_unique<TErrorMeanDlg>(nullptr);
        d->setAttribute(Qt::WA_DeleteOnClose, false);
        ErrorMeanLastFile.clear();
        return d;
    }
    QString Shown(TErrorMeanDlg *d, const char *label) { return d->findChild<QLabel *>(label)->text(); }

    QTemporaryDir dir;
    QString savedFile, savedFolder;
    int savedFormat = 0;
};

} // namespace

// ---- error of the mean ----

TEST_F(ErrorMeanTest, ThreeRowsWorkedByHand)
{
    auto d = OpenOn(Write("data.txt", "! X Y\n1 10\n2 20\n3 10\n"));
    // <X> = 2, Sig = sqrt(0.5), d[<X>]stat = sqrt(600)/40.
    EXPECT_EQ(Shown(d.get(), "label_E_XMEAN"), "2.000e+00");
    EXPECT_EQ(Shown(d.get(), "label_E_SIGMA"), "7.071e-01");
    EXPECT_EQ(Shown(d.get(), "label_E_XE1"), "6.124e-01");
    for (const char *zero : {"label_E_XE2", "label_E_XE3", "label_E_SE2", "label_E_SE3"})
        EXPECT_EQ(Shown(d.get(), zero), "0.000e+00") << zero;
    EXPECT_EQ(Shown(d.get(), "label_BLOCK_CALIBRATION_COLUMN"), "2");
    EXPECT_EQ(Shown(d.get(), "label_BLOCK_CALIBRATION_ROW"), "3");
    EXPECT_EQ(Shown(d.get(), "label_BLOCK_CALIBRATION_NAME_S"), "data.txt");
}

TEST_F(ErrorMeanTest, InstrumentalErrorsByPropagationAndMonteCarlo)
{
    // Y with errors 1, 2, 1 and X without: first order, d<X> =
    // sqrt(sum (errY (X - <X>))^2) / W = sqrt(1 + 1) / 40.
    auto d = OpenOn(Write("e.txt", "1 10 1\n2 20 2\n3 10 1\n"));
    const double *r = d->Results();
    EXPECT_NEAR(r[2], std::sqrt(2.0) / 40, 1e-12);
    EXPECT_NEAR(r[3] / r[2], 1.0, 0.05); // 3000 trials
    EXPECT_EQ(d->ColumnCount(), 3);
    // Monte Carlo refresh changes only the Monte-Carlo row.
    const QStringList fixed = {Shown(d.get(), "label_E_XMEAN"), Shown(d.get(), "label_E_XE1"),
                               Shown(d.get(), "label_E_XE2"), Shown(d.get(), "label_E_SIGMA"),
                               Shown(d.get(), "label_E_SE1"), Shown(d.get(), "label_E_SE2")};
    const QString mc = Shown(d.get(), "label_E_XE3");
    d->Form()->pB_ERRORMEAN_REFRESH->click();
    EXPECT_EQ((QStringList{Shown(d.get(), "label_E_XMEAN"), Shown(d.get(), "label_E_XE1"),
                           Shown(d.get(), "label_E_XE2"), Shown(d.get(), "label_E_SIGMA"),
                           Shown(d.get(), "label_E_SE1"), Shown(d.get(), "label_E_SE2")}),
              fixed);
    EXPECT_NE(Shown(d.get(), "label_E_XE3"), mc);
}

TEST_F(ErrorMeanTest, FormatsLimitsAndZeroWeights)
{
    // Format 1: a two-value line X, errX has Y = 0 and adds no weight.
    ErrorMeanFormat = 1;
    auto d = OpenOn(Write("f1.txt", "1 0 10 0\n2 0 30 0\n9 0.5\n"));
    EXPECT_EQ(d->RowCount(), 3);
    EXPECT_DOUBLE_EQ(d->Results()[0], 70.0 / 40);
    EXPECT_TRUE(d->Form()->rB_ERRORMEAN_RB_XDYD->isChecked());
    // Clicking format 0 reads the file again: now Y is the second column.
    d->Form()->rB_ERRORMEAN_RB_XYD->click();
    EXPECT_EQ(ErrorMeanFormat, 0);
    EXPECT_DOUBLE_EQ(d->Results()[0], 9.0); // only the last line has weight (0.5)

    // Of 200000 rows the first 499 are used, and the warning of the file
    // says how many were read and how many left out.
    {
        QByteArray many;
        for (int i = 0; i < 200000; ++i) many += QByteArray::number(i) + " 1\n";
        MessageRecorder recorder;
        auto big = OpenOn(Write("many.txt", many));
        EXPECT_EQ(Shown(big.get(), "label_BLOCK_CALIBRATION_ROW"), "499");
        EXPECT_DOUBLE_EQ(big->Results()[0], 249.0); // the mean of 0..498
        ASSERT_EQ(recorder.messages.size(), 1);
        EXPECT_TRUE(recorder.messages[0].contains("many.txt")) << recorder.messages[0].toStdString();
        EXPECT_TRUE(recorder.messages[0].contains("499 of the 200000 rows read are used, 199501 left out "
                                                  "(199501 of them after the first 499 rows"))
            << recorder.messages[0].toStdString();
    }
    // A row that begins with -777 (no value) or holds one number is left
    // out and named, not dropped in silence; comments and words are no rows.
    {
        MessageRecorder recorder;
        auto d = OpenOn(Write("gaps.txt", "! X Y\nX Y\n1 10\n-777 5\n2 20\n7\n3 10\n"));
        EXPECT_EQ(d->RowCount(), 3);
        EXPECT_DOUBLE_EQ(d->Results()[0], 2.0);
        ASSERT_EQ(recorder.messages.size(), 1);
        const std::string said = recorder.messages[0].toStdString();
        EXPECT_NE(said.find("line 4 \"-777 5\""), std::string::npos) << said;
        EXPECT_NE(said.find("line 6 \"7\""), std::string::npos) << said;
        EXPECT_NE(said.find("3 of the 5 rows read are used, 2 left out."), std::string::npos) << said;
    }

    // Without weight there is no mean: every result is the missing mark
    // -777, shown as a number like any other result.
    auto zero = OpenOn(Write("zero.txt", "1 0\n2 0\n"));
    EXPECT_EQ(Shown(zero.get(), "label_E_XMEAN"), "-7.770e+02");
    EXPECT_EQ(Shown(zero.get(), "label_E_SE3"), "-7.770e+02");
}

TEST_F(ErrorMeanTest, BadAndMissingFiles)
{
    BoxSeen seen;
    {
        Answer box = AnswerMessageBox(QMessageBox::Ok, &seen);
        auto d = OpenOn(Write("words.txt", "x y\n! only comments\n"));
        EXPECT_EQ(seen.title, "Error of mean");
        EXPECT_TRUE(seen.text.startsWith("Bad format!"));
        EXPECT_TRUE(d->Loaded());
        EXPECT_EQ(Shown(d.get(), "label_BLOCK_CALIBRATION_ROW"), "0");
        EXPECT_EQ(Shown(d.get(), "label_E_XMEAN"), "-7.770e+02");
    }
    {
        // An empty file opened in the window of a good one: no cell keeps
        // the good file's result under the empty file's name, nor does the
        // results text; each shows the missing mark -777.
        Answer box = AnswerMessageBox(QMessageBox::Ok, &seen);
        auto d = OpenOn(Write("good.txt", "1 10\n2 20\n3 10\n"));
        EXPECT_EQ(Shown(d.get(), "label_E_XMEAN"), "2.000e+00");
        {
            Answer file = AnswerFileDialog(Write("empty.txt", ""));
            d->Form()->pB_BLOCK_CALIBRATION_OPEN_BUT->click();
        }
        EXPECT_EQ(Shown(d.get(), "label_BLOCK_CALIBRATION_NAME_S"), "empty.txt");
        for (const char *cell : {"label_E_XMEAN", "label_E_XE1", "label_E_SIGMA", "label_E_SE3"})
            EXPECT_EQ(Shown(d.get(), cell), "-7.770e+02") << cell;
        EXPECT_TRUE(d->ResultsText().contains("<X>\t-7.7700e+02")) << d->ResultsText().toStdString();
    }
    {
        // A line of 1e308 is skipped and named; the mean stays finite.
        MessageRecorder recorder;
        auto d = OpenOn(Write("huge.txt", "1 10\n1e308 1e308\n2 20\n3 10\n"));
        EXPECT_EQ(Shown(d.get(), "label_E_XMEAN"), "2.000e+00");
        EXPECT_EQ(Shown(d.get(), "label_E_SIGMA"), "7.071e-01");
        ASSERT_EQ(recorder.messages.size(), 1);
        EXPECT_TRUE(recorder.messages[0].contains("line 2 \"1e308 1e308\"")) << recorder.messages[0].toStdString();
    }
    seen = BoxSeen();
    Answer box = AnswerMessageBox(QMessageBox::Ok, &seen);
    Answer files = AnswerFileDialog(QString());
    auto d = OpenOn(dir.filePath("gone.txt"));
    EXPECT_TRUE(seen.text.startsWith("File is absent!"));
    EXPECT_FALSE(d->Loaded());
    EXPECT_EQ(Shown(d.get(), "label_BLOCK_CALIBRATION_NAME_S"), "absent");
    EXPECT_EQ(Shown(d.get(), "label_E_XMEAN"), "--");
    EXPECT_FALSE(d->Form()->pB_ERRORMEAN_PLOT->isEnabled());
    EXPECT_TRUE(d->Form()->pB_BLOCK_CALIBRATION_OPEN_BUT->isEnabled());
}

TEST_F(ErrorMeanTest, SaveProposesTheUnderscoreErrNameAndWritesTheLines)
{
    const QString data = Write("data.txt", "1 10\n2 20\n3 10\n");
    auto d = OpenOn(data);
    QString proposed;
    const QString target = dir.filePath("results.txt");
    {
        Answer answer = WhenShown<QFileDialog>([&](QFileDialog *dialog) {
            if (auto *name = dialog->findChild<QLineEdit *>("fileNameEdit")) proposed = name->text();
            if (auto *name = dialog->findChild<QLineEdit *>("fileNameEdit")) name->setText(target);
            static_cast<QDialog *>(dialog)->accept();
        });
        d->Form()->pB_ERRORMEAN_SAVE->click();
    }
    EXPECT_EQ(proposed, "data.txt_err");
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(f.readAll()).split('\n');
    ASSERT_GE(lines.size(), 15);
    EXPECT_EQ(lines[0], "Original file:");
    EXPECT_EQ(lines[1], data);
    EXPECT_EQ(lines[2], "N_row=3  N_column=2");
    EXPECT_EQ(lines[3], "");
    EXPECT_EQ(lines[4], "<X>\t2.0000e+00");
    EXPECT_EQ(lines[5], "Sig(X)\t7.0711e-01");
    EXPECT_EQ(lines[6], "d[<X>]stat\t6.1237e-01");
    EXPECT_EQ(lines[7], "d[<X>]instr\t0.0000e+00");
    EXPECT_TRUE(lines[13].startsWith("Sig_MC\t"));
    EXPECT_EQ(lines[14], "");
}

TEST_F(ErrorMeanTest, AFailedSaveIsSaidAndKeepsTheOldFile)
{
    auto d = OpenOn(Write("data.txt", "1 10\n2 20\n3 10\n"));
    const QString target = Write("old.txt", "old results\n");
    BoxSeen seen;
    {
        FileSizeLimit limit(20);
        Answer file = AnswerFileDialog(target);
        // The file dialog asks before it replaces the old file; then the warning.
        DialogScript<QMessageBox> boxes({[](QMessageBox *box) { box->button(QMessageBox::Yes)->click(); },
                                         [&seen](QMessageBox *box) {
                                             seen.title = box->windowTitle();
                                             seen.text = box->text();
                                             box->button(QMessageBox::Ok)->click();
                                         }});
        d->Form()->pB_ERRORMEAN_SAVE->click();
    }
    EXPECT_EQ(seen.title, "Error of mean");
    EXPECT_TRUE(seen.text.contains("old.txt"));
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "old results\n");
}

TEST_F(ErrorMeanTest, OkRemembersTheFileTheCloseButtonDoesNot)
{
    const QString first = Write("a.txt", "1 1\n2 1\n");
    const QString second = Write("b.txt", "5 1\n6 1\n");
    {
        auto *d = new TErrorMeanDlg(nullptr);
        Answer file = AnswerFileDialog(first);
        d->Form()->pB_BLOCK_CALIBRATION_OPEN_BUT->click();
        d->Form()->pbOk->click();
    }
    EXPECT_EQ(ErrorMeanLastFile, first);
    QPointer<TErrorMeanDlg> d = new TErrorMeanDlg(nullptr);
    EXPECT_EQ(d->Path(), first);
    EXPECT_DOUBLE_EQ(d->Results()[0], 1.5);
    {
        Answer file = AnswerFileDialog(second);
        d->Form()->pB_BLOCK_CALIBRATION_OPEN_BUT->click();
    }
    d->show();
    d->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(d.isNull()); // freed when closed
    EXPECT_EQ(ErrorMeanLastFile, first);
}

TEST_F(ErrorMeanTest, PlotShowsThePointsTheMarkersAndTheValues)
{
    auto d = OpenOn(Write("data.txt", "1 10 1\n2 20 2\n3 10 1\n"));
    d->Form()->pB_ERRORMEAN_PLOT->click();
    TGraph *graph = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *g = qobject_cast<TGraph *>(w)) graph = g;
    ASSERT_NE(graph, nullptr);
    EXPECT_TRUE(graph->windowTitle().contains("data.txt"));
    // The information lines are rich text (they hold "&rarr;"): written as a
    // bare "<X>" the quantity's name would be taken for a tag and vanish.
    QTextDocument shown;
    shown.setHtml(graph->infoLines[0]);
    EXPECT_TRUE(shown.toPlainText().startsWith("<X>=")) << shown.toPlainText().toStdString();
    shown.setHtml(graph->infoLines[1]);
    EXPECT_TRUE(shown.toPlainText().startsWith(QString::fromUtf8("d[<X>] \u2192"))) << shown.toPlainText().toStdString();
    // One plotted point per row, at the row's X with its Y, and no more.
    ASSERT_EQ(graph->plots.size(), 1u);
    ASSERT_EQ(graph->plots[0]->curves.size(), 1u);
    const distribution2 &curve = *graph->plots[0]->curves[0].curve;
    ASSERT_EQ(curve.n + 1, 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(curve.x[i], i + 1.0);
        EXPECT_EQ(curve.values[i], i == 1 ? 20.0 : 10.0);
    }
    // A single row is a single point, at its X.
    auto one = OpenOn(Write("one.txt", "5 7 1\n"));
    graph = nullptr;
    one->Form()->pB_ERRORMEAN_PLOT->click();
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *g = qobject_cast<TGraph *>(w); g && g->windowTitle().contains("one.txt")) graph = g;
    ASSERT_NE(graph, nullptr);
    ASSERT_EQ(graph->plots[0]->curves.size(), 1u);
    const distribution2 &single = *graph->plots[0]->curves[0].curve;
    ASSERT_EQ(single.n + 1, 1);
    EXPECT_EQ(single.x[0], 5.0);
    EXPECT_EQ(single.values[0], 7.0);
    EXPECT_FALSE(graph->grab().isNull()); // a one-point grid paints
    const int before = QApplication::topLevelWidgets().size();
    // With no accepted rows the plot still opens, empty.
    Answer bad = AnswerMessageBox(QMessageBox::Ok);
    auto empty = OpenOn(Write("none.txt", "1\n"));
    empty->Form()->pB_ERRORMEAN_PLOT->click();
    EXPECT_GT(QApplication::topLevelWidgets().size(), before);
}

// ---- pocket calculator ----

TEST(MathCalcWindow, KeypadAndLog)
{
    MathCalc c(nullptr);
    c.setAttribute(Qt::WA_DeleteOnClose, false);
    EXPECT_EQ(c.windowTitle(), "Mathematical Calculator");
    for (const char *name : {"pB_2", "pB_plus", "pB_3", "pB_mult", "pB_4", "pB_equal"})
        c.findChild<QPushButton *>(name)->click();
    EXPECT_EQ(c.Form()->edit_DISPLAY->text(), "20");
    EXPECT_EQ(c.Form()->plainTextEdit->toPlainText(), "Operations log:\n2 + 3\nAnswer 5\n5 * 4\nAnswer 20\n");
    // The keypad Enter key acts as "=".
    c.findChild<QPushButton *>("pB_C")->click();
    for (const char *name : {"pB_7", "pB_minus", "pB_5"}) c.findChild<QPushButton *>(name)->click();
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Enter, Qt::KeypadModifier);
    QCoreApplication::sendEvent(&c, &enter);
    EXPECT_EQ(c.Form()->edit_DISPLAY->text(), "2");
    // The radian button: its key sees degree mode, then the mode changes.
    c.findChild<QPushButton *>("pB_C")->click();
    for (const char *name : {"pB_1", "pB_8", "pB_0"}) c.findChild<QPushButton *>(name)->click();
    c.Form()->rB_radian->click();
    EXPECT_EQ(c.Form()->edit_DISPLAY->text(), "3.14159265359");
    EXPECT_EQ(c.Engine().angleMode, 1);
}

// ---- matrix calculator ----

namespace {
MATRIX Square(int n, std::initializer_list<double> values)
{
    MATRIX m(n, n);
    auto v = values.begin();
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) m(i, j) = *v++;
    return m;
}
// The calculator with A set through its grid, as typed.
void SetA(TCalculatorMatrixDlg &c, const MATRIX &m)
{
    c.Form()->edit_OPTICS_DIMENSION->setText(QString::number(m.Rows()));
    c.Grid()->SetMatrix(&m);
}
} // namespace

TEST(MatrixCalculator, TriangularFormsKeepTheDeterminant)
{
    TCalculatorMatrixDlg c(nullptr);
    c.setAttribute(Qt::WA_DeleteOnClose, false);
    EXPECT_EQ(c.Dimension(), 6);
    EXPECT_EQ(c.Form()->label_determinant->text(), "1.0000");
    // The cyclic permutation (1 2 3) has determinant +1; its first column
    // starts with 0, so the reduction exchanges rows.
    const MATRIX cyclic = Square(3, {0, 1, 0, 0, 0, 1, 1, 0, 0});
    for (auto op : {&TCalculatorMatrixDlg::CmUp, &TCalculatorMatrixDlg::CmDown}) {
        SetA(c, cyclic);
        (c.*op)();
        const MATRIX &a = c.A();
        EXPECT_DOUBLE_EQ(a(0, 0) * a(1, 1) * a(2, 2), 1.0);
        if (op == &TCalculatorMatrixDlg::CmUp)
            EXPECT_TRUE(a(1, 0) == 0 && a(2, 0) == 0 && a(2, 1) == 0);
        else
            EXPECT_TRUE(a(0, 1) == 0 && a(0, 2) == 0 && a(1, 2) == 0);
        EXPECT_EQ(c.Form()->label_determinant->text(), "1.0000");
        EXPECT_TRUE(c.UndoAvailable());
    }
}

TEST(MatrixCalculator, InverseAndSingularMatrices)
{
    TCalculatorMatrixDlg c(nullptr);
    c.setAttribute(Qt::WA_DeleteOnClose, false);
    // A well-conditioned 6 x 6: diagonal 10, off-diagonal (i - j) / 7.
    MATRIX m(6, 6);
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 6; ++j) m(i, j) = i == j ? 10 : (i - j) / 7.0;
    SetA(c, m);
    c.CmInverse();
    const MATRIX inverse(c.A());
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 6; ++j) {
            double s = 0;
            for (int k = 0; k < 6; ++k) s += m(i, k) * inverse(k, j);
            EXPECT_NEAR(s, i == j ? 1 : 0, 1e-12) << i << j;
        }
    // Singular: the box, and nothing changes.
    const MATRIX singular = Square(2, {1, 2, 2, 4});
    SetA(c, singular);
    c.CmUnitary();
    c.CmUndo();
    BoxSeen seen;
    Answer box = AnswerMessageBox(QMessageBox::Ok, &seen);
    c.CmInverse();
    EXPECT_EQ(seen.title, "Determinant=0 !");
    EXPECT_EQ(seen.text, "It is impossible to create the inverse matrix!");
    EXPECT_EQ(c.A()(1, 1), 4);
    EXPECT_FALSE(c.UndoAvailable());
    // Singular, its determinant rounded off 0 (rows 0.1 0.2 0.3, 0.4 0.5 0.6,
    // 0.7 0.8 0.9: the third is twice the second less the first; the
    // elimination leaves about 7e-18): the same box, A kept, not replaced by
    // a zero matrix.
    SetA(c, Square(3, {0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9}));
    BoxSeen seen3;
    Answer box3 = AnswerMessageBox(QMessageBox::Ok, &seen3);
    c.CmInverse();
    EXPECT_EQ(seen3.title, "Determinant=0 !");
    EXPECT_EQ(c.A()(2, 2), 0.9);
}

TEST(MatrixCalculator, ExchangeUndoAndProducts)
{
    TCalculatorMatrixDlg c(nullptr);
    c.setAttribute(Qt::WA_DeleteOnClose, false);
    const MATRIX a = Square(2, {1, 2, 3, 4});
    SetA(c, a);
    c.CmMatrChange(); // A = 0 (B was zero), B = a
    EXPECT_EQ(c.B()(1, 0), 3);
    EXPECT_EQ(c.A()(1, 0), 0);
    c.CmMatrChange();
    EXPECT_EQ(c.A()(1, 0), 3);
    EXPECT_EQ(c.B()(1, 0), 0);
    c.CmMatrChange();
    c.CmUndo(); // one exchange undone
    EXPECT_EQ(c.A()(0, 1), 2);
    EXPECT_EQ(c.B()(0, 1), 0);
    // B = identity: A x B = A.
    c.CmMatrChange();
    c.CmUnitary(); // A = 1, B = a
    c.CmMatrChange(); // A = a, B = 1
    c.CmMatrMult();
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j) EXPECT_EQ(c.A()(i, j), a(i, j));
    c.CmMatrPlus();
    EXPECT_EQ(c.A()(1, 1), 5);
    c.CmMatrMinus();
    EXPECT_EQ(c.A()(1, 1), 4);
    // A new dimension: A the identity, the undo copy gone.
    c.Form()->edit_OPTICS_DIMENSION->setText("3");
    EXPECT_EQ(c.A()(2, 2), 1);
    EXPECT_EQ(c.A()(0, 1), 0);
    EXPECT_FALSE(c.UndoAvailable());
    c.CmUndo();
    EXPECT_EQ(c.A()(2, 2), 1);
}

TEST(MatrixCalculator, CoefficientIsSharedAndZeroDivisionRefused)
{
    const double saved = TCalculatorMatrixDlg::Coefficient;
    {
        TCalculatorMatrixDlg c(nullptr);
        c.setAttribute(Qt::WA_DeleteOnClose, false);
        SetA(c, Square(2, {1, 2, 3, 4}));
        DialogScript<TValueInputDlg> answer({[](TValueInputDlg *d) {
            d->findChild<QLineEdit *>()->setText("2.5");
            d->findChild<QPushButton *>("pB_Ok")->click();
        }});
        c.CmMatrCoef();
        EXPECT_EQ(c.A()(1, 1), 10);
        // The parentless dialog is freed after use, not leaked.
        for (QWidget *w : QApplication::topLevelWidgets()) EXPECT_EQ(qobject_cast<TValueInputDlg *>(w), nullptr);
    }
    EXPECT_EQ(TCalculatorMatrixDlg::Coefficient, 2.5);
    TCalculatorMatrixDlg c(nullptr);
    c.setAttribute(Qt::WA_DeleteOnClose, false);
    SetA(c, Square(2, {1, 2, 3, 4}));
    QString offered;
    BoxSeen seen;
    {
        DialogScript<TValueInputDlg> answer({[&](TValueInputDlg *d) {
            offered = d->findChild<QLineEdit *>()->text();
            d->findChild<QLineEdit *>()->setText("0");
            d->findChild<QPushButton *>("pB_Ok")->click();
        }});
        Answer box = AnswerMessageBox(QMessageBox::Ok, &seen);
        c.CmMatrCoefDiv();
    }
    EXPECT_EQ(offered.toDouble(), 2.5); // the value typed in the other window
    EXPECT_EQ(seen.text, "Error: Division to 0!");
    EXPECT_EQ((*c.Grid()->matrix)(1, 1), 4); // nothing changed
    EXPECT_FALSE(c.UndoAvailable());
    TCalculatorMatrixDlg::Coefficient = saved;
}

// Closing the window, by Quit or by its close button, hides it.
TEST(MatrixCalculator, ClosingHidesTheWindow)
{
    QPointer<TCalculatorMatrixDlg> c = new TCalculatorMatrixDlg(nullptr);
    EXPECT_FALSE(c->testAttribute(Qt::WA_DeleteOnClose));
    c->show();
    c->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(c);
    EXPECT_FALSE(c->isVisible());
    c->show();
    c->Form()->pbOk->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(c);
    EXPECT_FALSE(c->isVisible());
    delete c;
}

TEST(MatrixCalculator, DimensionsAboveAHundredAreRefused)
{
    TCalculatorMatrixDlg c(nullptr);
    c.setAttribute(Qt::WA_DeleteOnClose, false);
    c.Form()->edit_OPTICS_DIMENSION->setText("8");
    EXPECT_EQ(c.Dimension(), 8);
    c.Form()->edit_OPTICS_DIMENSION->setText("100000");
    EXPECT_EQ(c.Dimension(), 8);
    EXPECT_EQ(c.A().Rows(), 8);
    EXPECT_EQ(c.Form()->edit_OPTICS_DIMENSION->text(), "8");
    c.Form()->edit_OPTICS_DIMENSION->setText("abc"); // no number: 1 x 1
    EXPECT_EQ(c.A().Rows(), 1);
}

TEST(MatrixCalculator, FilesLoadBackAndACancelledLoadKeepsEverything)
{
    QTemporaryDir dir;
    TCalculatorMatrixDlg c(nullptr);
    c.setAttribute(Qt::WA_DeleteOnClose, false);
    const MATRIX m = Square(3, {1.5, -2, 0.25, 4, 5, 6, 7, 8, 9.125});
    SetA(c, m);
    const QString file = dir.filePath("m.mat");
    {
        Answer answer = AnswerFileDialog(file);
        c.CmSave();
    }
    c.Form()->edit_OPTICS_DIMENSION->setText("5");
    c.CmTranspose(); // an undo copy: the Undo button is enabled
    ASSERT_TRUE(c.Form()->pB_OPTICS_UNDO->isEnabled());
    {
        Answer answer = AnswerFileDialog(file);
        c.CmLoad();
    }
    EXPECT_EQ(c.Dimension(), 3);
    // The new dimension discards the undo copy; the button keeps its state,
    // as after a typed dimension, and Undo then does nothing.
    EXPECT_FALSE(c.UndoAvailable());
    EXPECT_TRUE(c.Form()->pB_OPTICS_UNDO->isEnabled());
    c.CmTranspose();
    c.CmTranspose();
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_EQ(c.A()(i, j), m(i, j)) << i << j;

    // A calculator of dimension 8 keeps its hidden part when the load is cancelled.
    c.Form()->edit_OPTICS_DIMENSION->setText("8");
    c.CmMatrChange(); // B = identity of 8
    {
        Answer answer = AnswerFileDialog(QString());
        c.CmLoad();
    }
    EXPECT_EQ(c.Dimension(), 8);
    EXPECT_EQ(c.B()(7, 7), 1);
    EXPECT_TRUE(c.UndoAvailable());
}

// ---- units converter ----

TEST(UnitsConverterWindow, OpensOnLengthAndPagesConvertIndependently)
{
    Converter a(nullptr), b(nullptr);
    a.setAttribute(Qt::WA_DeleteOnClose, false);
    b.setAttribute(Qt::WA_DeleteOnClose, false);
    EXPECT_EQ(a.windowTitle(), "Units converter");
    EXPECT_TRUE(a.isWindow());
    auto *box = a.findChild<QToolBox *>("toolBox");
    EXPECT_EQ(box->currentIndex(), 3);
    EXPECT_TRUE(a.UnitButton(3, 2)->isChecked());
    const char *length[] = {"1e+06", "1000", "1", "0.001", "39370.1", "39.3701", "3.28084", "1.09361", "0.000621371"};
    for (int m = 0; m < 9; ++m) EXPECT_EQ(a.Field(3, m)->text(), length[m]) << m;
    EXPECT_FALSE(a.Field(3, 2)->isReadOnly());
    EXPECT_TRUE(a.Field(3, 0)->isReadOnly());
    // Typing into window a changes nothing in b.
    a.Field(3, 2)->setText("2");
    EXPECT_EQ(a.Field(3, 1)->text(), "2000");
    EXPECT_EQ(b.Field(3, 1)->text(), "1000");
    // The temperature page on its first opening: 273.15 K.
    box->setCurrentIndex(ConverterTemperaturePage);
    EXPECT_EQ(a.Field(7, 1)->text(), "0");
    EXPECT_EQ(a.Field(7, 2)->text(), "32");
    EXPECT_EQ(a.Field(7, 3)->text(), "491.67");
    // Fahrenheit chosen by its button, then -40 typed.
    a.UnitButton(7, 2)->click();
    a.Field(7, 2)->setText("-40");
    EXPECT_EQ(a.Field(7, 0)->text(), "233.15");
    EXPECT_EQ(a.Field(7, 1)->text(), "-40");
    // Letters or a lone "-" give 0 on the other pages.
    box->setCurrentIndex(3);
    a.Field(3, 2)->setText("-");
    EXPECT_EQ(a.Field(3, 1)->text(), "0");
    // Every unit's button and field reach their page by their own slots.
    for (int p = 0; p < ConverterPageCount; ++p)
        for (int i = 0; i < ConverterFactorTable[p].unitCount; ++i) {
            b.UnitButton(p, i)->click();
            EXPECT_EQ(b.SelectedUnit(p), i) << p << " " << i;
            b.UnitButton(p, 0)->click();
            b.Field(p, i)->setText("7");
            EXPECT_EQ(b.SelectedUnit(p), i) << p << " " << i;
        }
}
