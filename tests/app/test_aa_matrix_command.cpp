// The main window's grid analysis ("Calculation of E* vs. Sigma matrix") on
// the default 48Ca beam: the settings window accepted with a 2 x 2 grid, the
// gauge, the five maps and the two files in the results folder; a Cancel in
// the gauge (no map) and a summary file that cannot be created (the message,
// nothing computed).
#include "main_window_fixture.h"

#include "core/crosssections/user_cross_sections.h"
#include "core/distributions/paths.h"
#include "core/distributions/run_control.h"
#include "design/cs_fit.h"
#include "files/project_keys.h"
#include "design/tdatafit_dlg.h"
#include "reactions/cs_fit_quality.h"
#include "reactions/reaction_settings.h"
#include "tests/support/graph_windows.h"
#include "widgets/tmygauge.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSet>
#include <QTimer>

namespace {

class AAMatrixCommandTest : public StartedWindowTest
{
protected:
    void SetUp() override
    {
        StartedWindowTest::SetUp();
        savedNet = DataFitNetFileName;
        savedMin = DataFitMinFileName;
        MakeCsFitItems();
        ASSERT_NE(UserCrossSections, nullptr);
        UserCrossSections->Set(Celement(18, 26), 3.0, 0, 0);
        UserCrossSections->Set(Celement(19, 27), 2.0, 0, 0);
        UserCrossSections->Set(Celement(18, 25), 1.5, 0, 0);
        LocalLineKind = 0;
        LocalLineFirst = LocalLineLast = 18;
        energy = ExcitationPolynomial.energyByRemoved.c1;
        width = ExcitationPolynomial.sigmaByRemoved.c1;
    }
    void TearDown() override
    {
        for (TGraph *g : GraphWindows()) Dispose(g);
        DataFitNetFileName = savedNet;
        DataFitMinFileName = savedMin;
        StartedWindowTest::TearDown();
    }
    // Runs the command: the settings window gets a 2 x 2 grid and the lowest
    // Z 17 and is accepted; the gauge's title is noted and, with cancel, its
    // Cancel clicked as soon as it shows.
    void Run(bool cancel)
    {
        QTimer poll;
        bool accepted = false, cancelled = false;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (!accepted) {
                auto *d = qobject_cast<TDataFitDlg *>(QApplication::activeModalWidget());
                if (!d) return;
                const std::pair<const char *, const char *> cells[] = {
                    {"edit_DATAFIT_E_MIN", "14"}, {"edit_DATAFIT_E_MAX", "22"},  {"edit_DATAFIT_E_N", "2"},
                    {"edit_DATAFIT_SIG_MIN", "6"}, {"edit_DATAFIT_SIG_MAX", "10"}, {"edit_DATAFIT_SIG_N", "2"},
                    {"edit_DATAFIT_DOWNTO_Z", "17"}};
                for (const auto &c : cells) d->findChild<QLineEdit *>(c.first)->setText(c.second);
                accepted = true;
                d->findChild<QPushButton *>("pbOk")->click();
                return;
            }
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *gauge = qobject_cast<TMyGauge *>(w); gauge && gauge->isVisible()) {
                    gaugeTitle = gauge->windowTitle();
                    if (cancel && !cancelled) {
                        cancelled = true;
                        // The gauge's question "Cancel?" answered Yes (this
                        // timer does not fire while its slot waits for it).
                        QTimer::singleShot(20, [] {
                            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()))
                                box->button(QMessageBox::Yes)->click();
                        });
                        gauge->findChild<QPushButton *>("pB_Cancel")->click();
                    }
                }
        });
        poll.start(5);
        window->findChild<QAction *>("action_AAmatrix")->trigger();
        poll.stop();
        EXPECT_TRUE(accepted);
    }
    QStringList Lines(QString name) const
    {
        MakeAbsolutePath(name, FitResultsFolder);
        QFile f(name);
        if (!f.open(QIODevice::ReadOnly)) return {};
        return QString::fromLatin1(f.readAll()).split('\n', Qt::SkipEmptyParts);
    }
    void ExpectModelRestored()
    {
        EXPECT_EQ(ExcitationPolynomial.energyByRemoved.c1, energy);
        EXPECT_EQ(ExcitationPolynomial.sigmaByRemoved.c1, width);
        EXPECT_EQ(UnattendedRunFlag, 0);
    }
    QString savedNet, savedMin, gaugeTitle;
    double energy = 0, width = 0;
};

TEST_F(AAMatrixCommandTest, FourNodesFiveMaps)
{
    Run(false);
    ExpectModelRestored();
    EXPECT_EQ(gaugeTitle, "Data Matrix Fit");
    QSet<QString> titles;
    for (TGraph *g : GraphWindows())
        if (!g->closed) titles << g->windowTitle();
    EXPECT_EQ(titles, (QSet<QString>{"Fit plot: Chi2 Local", "Fit plot: LogDif local", "Fit plot: Chi2 Total",
                                     "Fit plot: LogDif Total", "Fit plot: Combined"}));
    // The default names, in the results folder: the header and four rows,
    // the summary's header and five lines.
    const QStringList rows = Lines(DataFitNetFileName);
    ASSERT_EQ(rows.size(), 5);
    EXPECT_TRUE(rows[4].startsWith("4\t22.00\t10.00\t"));
    EXPECT_EQ(Lines(DataFitMinFileName).size(), 6);
    EXPECT_TRUE(gui.messages.isEmpty()) << gui.messages.join('\n').toStdString();
}

TEST_F(AAMatrixCommandTest, CancelInTheGaugeShowsNoMap)
{
    Run(true);
    ExpectModelRestored();
    EXPECT_EQ(gaugeTitle, "Data Matrix Fit");
    for (TGraph *g : GraphWindows()) EXPECT_TRUE(g->closed) << g->windowTitle().toStdString();
    EXPECT_LT(Lines(DataFitNetFileName).size(), 5);
    EXPECT_EQ(Lines(DataFitMinFileName).size(), 6);
    EXPECT_EQ(StopFlag, 0);
}

TEST_F(AAMatrixCommandTest, ASummaryThatCannotBeCreatedEndsBeforeTheGaugeIsShown)
{
    // The command names the files after the project when it has one: a
    // folder takes the summary's name.
    const QString base = CurrentProjectPath.isEmpty() ? QString() : QFileInfo(CurrentProjectPath).completeBaseName();
    const QString name = base.isEmpty() ? DataFitMinFileName : base + "_qMin.fit";
    ASSERT_TRUE(QDir(FitResultsFolder).mkpath(name));
    Run(false);
    ExpectModelRestored();
    EXPECT_TRUE(gaugeTitle.isEmpty());
    EXPECT_EQ(gui.messages, QStringList{"AA matrix fit: Error of file creation!|"});
    for (TGraph *g : GraphWindows()) EXPECT_TRUE(g->closed);
    EXPECT_EQ(Lines(DataFitNetFileName).size(), 0); // created empty, closed
}

} // namespace
