// The File menu's import of a TRANSPORT input deck in the started main
// window, as the menu runs it (the deck chosen in the open dialog, the
// closing save-as cancelled): cards whose values lie outside their range are
// left out and named in one warning, a deck of which nothing can be taken
// leaves the set-up as it was, and the block column is rebuilt once for the
// whole deck.
#include "gui_test_support.h"
#include "main_window_fixture.h"

#include "app/ui_mainwindow.h"
#include "core/nuclei/element.h"
#include "core/state/globals.h"
#include "files/file_commands.h"
#include "optics/block.h"
#include "views/tshowblock.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QPushButton>

#include <cmath>

namespace {

class TransportImportInWindow : public StartedWindowTest
{
protected:
    QString Write(const QByteArray &deck)
    {
        const QString path = tmp.filePath("deck.dat");
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(deck);
        return path;
    }
    // File > Configuration > TRANSPORT code: Import, on the deck.
    void Import(const QByteArray &deck)
    {
        const QString path = Write(deck);
        auto answer = gui_test::AnswerFileDialog(path);
        window->Form()->action_TRANSPORTcode->trigger();
    }
    static QString Chain()
    {
        QStringList names;
        for (BLOCK *b = StripperBlock ? StripperBlock->next : nullptr; b; b = b->next) names << b->name;
        return names.join(',');
    }
    QByteArray SetUp_() const { return WrittenProject(window->ProjectFileNameText()); }
};

// A BEAM of 1e300 GeV/c (energy NaN, B rho -777 before), a drift of 1e308 m,
// a quadrupole of length NaN and a bend of length -777 (missing) were taken,
// the last two as 0 m: each card is now left out and named with its value,
// and the one good drift is imported with the beam as it was.
TEST_F(TransportImportInWindow, CardsWithValuesOutOfRangeAreLeftOutAndNamed)
{
    const int Z = Projectile->Z;
    const double energy = Projectile->energy;
    Import("Hostile deck\n0\n"
           "1.0 0.5 1.0 0.5 1.0 0.0 0.2 1e300 /BEAM/ ;\n"
           "3.0 1e308 /FAR/ ;\n"
           "5.0 nan 5.0 3.0 /QNAN/ ;\n"
           "4.0 -777 10.0 /BEND/ ;\n"
           "18.0 0.3 inf 3.0 /SEXT/ ;\n"
           "20. 45. /TILT/ ;\n"
           "3.0 1.5 /D0/ ;\n"
           "SENTINEL\n");
    EXPECT_EQ(Chain(), "D0");
    EXPECT_DOUBLE_EQ(StripperBlock->next->length, 1.5);
    EXPECT_EQ(Projectile->Z, Z);
    EXPECT_DOUBLE_EQ(Projectile->energy, energy);
    ASSERT_EQ(gui.messages.size(), 1) << gui.messages.join("\n").toStdString();
    const std::string said = gui.messages[0].toStdString();
    EXPECT_EQ(gui.messages[0].left(gui.messages[0].indexOf('|')), "6 values of deck.dat were refused")
        << said;
    for (const char *named :
         {"line 3 \"1.0 0.5 1.0 0.5 1.0 0.0 0.2 1e300 /BEAM/\": the BEAM card, element 3 \"BEAM\": its "
          "momentum "
          "(GeV/c) 1e+300 is not",
          "the drift card, element 4 \"FAR\": its length (m) 1e+308 is not",
          "the quadrupole card, element 5 \"QNAN\": its length (m) nan is not",
          "the bend card, element 6 \"BEND\": its length (m) is missing",
          "the sextupole card, element 7 \"SEXT\": its pole-tip field (kG) nan is not",
          "the beam rotation card, element 8 \"TILT\": its angle 45 is not -90, 0, 90 or 180 degrees"})
        EXPECT_NE(said.find(named), std::string::npos) << named << "\n in " << said;
    EXPECT_NE(said.find("the card is left out"), std::string::npos);
    for (BLOCK *b = FirstBlock; b; b = b->next) EXPECT_TRUE(std::isfinite(b->length)) << b->name;
}

// Nothing that can be taken: the blocks after the stripper, the beam and the
// options stay, nothing is rebuilt, no project name is asked, and the
// warning names the file and says so.
TEST_F(TransportImportInWindow, ADeckOfWhichNothingCanBeTakenLeavesTheSetUpAsItWas)
{
    const QByteArray before = SetUp_();
    const QString chain = Chain();
    ASSERT_FALSE(chain.isEmpty());
    const int renewals = window->BlockRenewalCount();
    for (const char *deck : {"title\n0\n3.0 1.0\nSENTINEL\n",           // its only element line has no ';'
                             "title\n0\n3.0 -5.0 /BACK/ ;\nSENTINEL\n", // a negative length
                             "title\n0\nSENTINEL\n"}) {       // no element at all
        SCOPED_TRACE(deck);
        gui.messages.clear();
        Import(deck);
        EXPECT_EQ(Chain(), chain);
        EXPECT_EQ(SetUp_(), before);
        EXPECT_EQ(window->BlockRenewalCount(), renewals);
        EXPECT_EQ(window->saveAsAsked, 0);
        ASSERT_EQ(gui.messages.size(), 1);
        EXPECT_TRUE(gui.messages[0].contains(tmp.filePath("deck.dat"))) << gui.messages[0].toStdString();
        EXPECT_TRUE(gui.messages[0].contains(
            "no beam or element of the deck could be read; the set-up stays as it was."))
            << gui.messages[0].toStdString();
    }
}

// A deck of many elements: the block column is rebuilt once for the whole
// deck, with one widget for each block (it was rebuilt for every block made,
// a 1000-element deck took over a minute). The bound on the element count is
// held by the engine's import test, without the widgets.
TEST_F(TransportImportInWindow, TheColumnIsRebuiltOnceForTheWholeDeck)
{
    const int drifts = 60;
    QByteArray deck = "Long line\n0\n1.0 0.5 1.0 0.5 1.0 0.0 0.2 1.2 /BEAM/ ;\n";
    for (int i = 0; i < drifts; ++i) deck += "3.0 0.25 ;\n";
    deck += "SENTINEL\n";
    const int renewals = window->BlockRenewalCount();
    Import(deck);
    EXPECT_EQ(window->BlockRenewalCount(), renewals + 1);
    EXPECT_EQ(window->saveAsAsked, 1);
    int blocks = 0;
    for (BLOCK *b = StripperBlock->next; b; b = b->next) ++blocks;
    EXPECT_EQ(blocks, drifts + 1); // the BEAM entry adds the "tuning" dipole
    EXPECT_EQ(window->BlockList()->Count(), blocks);
    EXPECT_TRUE(gui.messages.isEmpty()) << gui.messages.join("\n").toStdString();
}

// Every block of the imported deck gets a shown widget in the column once
// the window's events have run.
TEST_F(TransportImportInWindow, TheRebuiltColumnShowsEveryBlockWidget)
{
    QByteArray deck = "Short line\n0\n1.0 0.5 1.0 0.5 1.0 0.0 0.2 1.2 /BEAM/ ;\n";
    for (int i = 0; i < 6; ++i) deck += "3.0 0.25 ;\n";
    deck += "SENTINEL\n";
    ASSERT_TRUE(window->BlockList()->isVisible());
    Import(deck);
    QApplication::processEvents();
    TShowSetup2 *column = window->BlockList();
    EXPECT_TRUE(column->isVisible());
    ASSERT_EQ(column->Count(), 7);
    for (int i = 0; i < column->Count(); ++i) {
        EXPECT_TRUE(column->Item(i)->isVisible()) << i;
        EXPECT_TRUE(column->Item(i)->Button()->isVisible()) << i;
    }
}

} // namespace
