// The block editors start as their least window: each is titled with the
// name of the block it edits (its subject without one), keeps its block and
// mode, shows the program's icon, and answers 1 for OK and 0 for Cancel.
#include "support/chain_fixture.h"

#include "dialogs/blocks/block_dialogs.h"
#include "dialogs/blocks/lenses/lens_dialogs.h"
#include "dialogs/blocks/lenses/tfinger_dlg.h"
#include "dialogs/blocks/rf/rf_dialogs.h"
#include "dialogs/matter/matter_dialogs.h"
#include "optics/block_buncher.h"
#include "optics/block_dipole.h"
#include "optics/block_drift.h"
#include "optics/block_ed.h"
#include "optics/block_gfs.h"
#include "optics/block_kicker.h"
#include "optics/block_wien.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

namespace {

// One row of the table: how to build an editor for a block, and how to read back what that editor
// kept. Block() and Mode() are reached through the concrete class, so each row carries its own
// reader.
struct Editor
{
    int kind;
    std::function<QDialog *(BLOCK *)> make;
    int mode; // the mode the editor keeps
    std::function<std::pair<BLOCK *, int>(QDialog *)> blockAndMode;
};

// Reads block and mode through the editor's own class. A window of another class gives a null
// block and -1, which matches no row, so a wrong type fails the comparison instead of crashing.
template <class D> std::pair<BLOCK *, int> Kept(QDialog *d)
{
    auto *editor = qobject_cast<D *>(d);
    return editor ? std::make_pair(editor->Block(), editor->Mode())
                  : std::make_pair<BLOCK *, int>(nullptr, -1);
}

// For editors whose constructor takes no mode; they are still expected to report mode 0.
template <class D> Editor Plain(int kind)
{
    return {kind, [](BLOCK *b) { return new D(nullptr, b); }, 0, Kept<D>};
}
// The one mode goes both to the constructor and into the row as the expected answer. The lambda
// holds it by value because it outlives this call.
template <class D> Editor WithMode(int kind, int mode)
{
    return {kind, [mode](BLOCK *b) { return new D(nullptr, b, mode); }, mode, Kept<D>};
}

using BlockEditors = FactoryChainTest;

TEST_F(BlockEditors, TitledWithTheBlockAndAnsweringOkAndCancel)
{
    const Editor editors[] = {
        WithMode<TTargetDlg>(BLOCK::Target, 0),
        WithMode<TTargetFusionDlg>(BLOCK::Target, 2),
        Plain<TWedgeDlg>(BLOCK::Wedge),
        WithMode<ThickMatBlockDlg>(BLOCK::Material, 0),
        WithMode<ThickMatBlockDlg>(BLOCK::FaradayCup, 1),
        Plain<TDelayDlg>(BLOCK::Delay),
        Plain<TFitDlg>(BLOCK::Fit),
    };
    for (const Editor &e : editors) {
        // The target block is the fixture's and only borrowed; the other blocks are made here, so
        // the end of the round deletes those alone.
        BLOCK *block = e.kind == BLOCK::Target ? TargetBlock : MakeBlock(e.kind, "Block under edit", nullptr);
        // Each button gets a new editor, since the first click closes it. The editor is destroyed
        // at the end of this inner loop, before its block is deleted.
        for (const char *button : {"pbOk", "pbCancel"}) {
            std::unique_ptr<QDialog> dialog(e.make(block));
            const char *cls = dialog->metaObject()->className();
            EXPECT_EQ(dialog->windowTitle(), QString::fromLocal8Bit(block->name)) << cls;
            EXPECT_FALSE(dialog->windowIcon().isNull()) << cls;
            EXPECT_EQ(e.blockAndMode(dialog.get()), std::make_pair(block, e.mode)) << cls;
            dialog->show();
            dialog->findChild<QPushButton *>(button)->click();
            // A new QDialog already holds result 0, so for Cancel it is the hidden window below
            // that shows the click was acted on.
            EXPECT_EQ(dialog->result(), QString(button) == "pbOk" ? 1 : 0) << cls;
            EXPECT_FALSE(dialog->isVisible()) << cls;
        }
        if (block != TargetBlock) delete block;
    }
}

TEST_F(BlockEditors, WithoutANameTheSubjectIsTheTitle)
{
    BLOCK *wedge = MakeBlock(BLOCK::Wedge, nullptr, nullptr);
    // MakeBlock given a null name may still name the block, as a dipole becomes "Dipole 1", so the
    // name is emptied explicitly before the editor reads it.
    wedge->SetName("", true);
    TWedgeDlg dialog(nullptr, wedge);
    EXPECT_EQ(dialog.windowTitle(), "Wedge");
}

TEST_F(BlockEditors, IdealMagnetDialogFreesItselfWhenClosed)
{
    // The QPointer turns null when the dialog is destroyed, so the deletion can be observed
    // without touching freed memory. The test itself must not delete the dialog.
    QPointer<TIdealMagnetDlg> dialog = new TIdealMagnetDlg(nullptr);
    EXPECT_FALSE(dialog->windowTitle().isEmpty());
    // open() returns at once, unlike exec(), so the test can go on to click Cancel itself.
    dialog->open();
    EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
    dialog->findChild<QPushButton *>("pbCancel")->click();
    // A deferred deletion waits for an event loop to run it, and none is running here; sending the
    // pending DeferredDelete events by hand carries it out now.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dialog.isNull());
}

// The editors whose OK is the Return key: Return runs OK whichever of their
// buttons has the keyboard focus, and opens nothing the button would.
TEST_F(BlockEditors, ReturnIsOkWhicheverButtonHasTheFocus)
{
    struct Case
    {
        int kind;
        std::function<QDialog *(BLOCK *)> make;
    };
    // The casts are unchecked, so the kind in each row must be one whose block has the class its
    // lambda casts to. Drift stands twice because two editors work on it.
    const Case cases[] = {
        {BLOCK::Dipole, [](BLOCK *b) { return new TBrhoDlg(nullptr, static_cast<BLOCK_D *>(b)); }},
        {BLOCK::ElectrostaticDipole,
         [](BLOCK *b) { return new TElecDipoleDlg(nullptr, static_cast<BLOCK_ED *>(b)); }},
        {BLOCK::GasFilledSeparator,
         [](BLOCK *b) { return new TGNSDlg(nullptr, static_cast<BLOCK_GFS *>(b)); }},
        {BLOCK::CompensatingDipole, [](BLOCK *b) { return new TD6Dlg(nullptr, static_cast<BLOCK_D6 *>(b)); }},
        {BLOCK::Wien, [](BLOCK *b) { return new TWienDlg(nullptr, static_cast<BLOCK_Wien *>(b)); }},
        {BLOCK::RfSeparator,
         [](BLOCK *b) { return new TKickerDlg(nullptr, static_cast<BLOCK_Kicker *>(b)); }},
        {BLOCK::RfBuncher,
         [](BLOCK *b) { return new TBuncherDlg(nullptr, static_cast<BLOCK_Buncher *>(b)); }},
        {BLOCK::Drift, [](BLOCK *b) { return new TDriftDlg(nullptr, static_cast<BLOCK_Drift *>(b)); }},
        {BLOCK::Drift, [](BLOCK *b) { return new TFingerDlg(nullptr, static_cast<BLOCK_Drift *>(b)); }},
    };
    for (const Case &c : cases) {
        BLOCK *block = MakeBlock(c.kind, "Block under edit", nullptr);
        // A first editor serves only to list the buttons. Names are kept, not pointers, because
        // the buttons die with it and every button is then tried on a new editor. OK is left out
        // as the expected outcome, and so are the help buttons.
        std::unique_ptr<QDialog> probe(c.make(block));
        QStringList names;
        for (QPushButton *b : probe->findChildren<QPushButton *>())
            if (b->objectName() != "pbOk" && !b->objectName().contains("elp", Qt::CaseInsensitive))
                names << b->objectName();
        probe.reset();
        for (const QString &name : names) {
            std::unique_ptr<QDialog> dialog(c.make(block));
            const QString cls = dialog->metaObject()->className();
            dialog->show();
            QPushButton *button = dialog->findChild<QPushButton *>(name);
            // A hidden or disabled button cannot take the keyboard focus, so there is nothing to
            // try. Visibility can be asked only after show().
            if (!button || !button->isVisible() || !button->isEnabled()) continue;
            // Windows that existed before the key press are remembered so that the timer closes
            // only new ones.
            const auto before = QApplication::topLevelWidgets();
            QStringList opened;
            // Whatever the key opened is named and closed again.
            QTimer guard;
            // A modal window opened by the key would keep keyClick from returning. Its own event
            // loop still runs this timer, which closes the window and lets the test continue.
            QObject::connect(&guard, &QTimer::timeout, [&] {
                for (QWidget *w : QApplication::topLevelWidgets()) {
                    if (!w->isVisible() || w == dialog.get() || before.contains(w)) continue;
                    // Message boxes are answered but not counted as opened, so one raised on the
                    // way through OK does not fail the case.
                    if (auto *box = qobject_cast<QMessageBox *>(w)) {
                        box->accept();
                        continue;
                    }
                    opened << w->metaObject()->className();
                    if (auto *d = qobject_cast<QDialog *>(w))
                        d->reject();
                    else
                        w->close();
                }
            });
            guard.start(5);
            button->setFocus();
            // The key is sent to the button itself, where an auto-default QPushButton would
            // otherwise take Return as its own click.
            QTest::keyClick(button, Qt::Key_Return);
            guard.stop();
            EXPECT_TRUE(opened.isEmpty())
                << cls.toStdString() << " " << name.toStdString() << ": " << opened.join(", ").toStdString();
            EXPECT_EQ(dialog->result(), QDialog::Accepted) << cls.toStdString() << " " << name.toStdString();
        }
        delete block;
    }
}

} // namespace
