// The block editors start as their least window: each is titled with the
// name of the block it edits (its subject without one), keeps its block and
// mode, shows the program's icon, and answers 1 for OK and 0 for Cancel.
#include "support/chain_fixture.h"

#include "dialogs/blocks/block_dialogs.h"
#include "dialogs/blocks/lenses/lens_dialogs.h"
#include "dialogs/blocks/rf/rf_dialogs.h"
#include "dialogs/matter/matter_dialogs.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QPushButton>
#include <functional>
#include <memory>

namespace {

struct Editor
{
    int kind;
    std::function<QDialog *(BLOCK *)> make;
    int mode; // the mode the editor keeps
    std::function<std::pair<BLOCK *, int>(QDialog *)> blockAndMode;
};

template <class D> std::pair<BLOCK *, int> Kept(QDialog *d)
{
    auto *editor = qobject_cast<D *>(d);
    return editor ? std::make_pair(editor->Block(), editor->Mode())
                  : std::make_pair<BLOCK *, int>(nullptr, -1);
}

template <class D> Editor Plain(int kind)
{
    return {kind, [](BLOCK *b) { return new D(nullptr, b); }, 0, Kept<D>};
}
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
        BLOCK *block = e.kind == BLOCK::Target ? TargetBlock : MakeBlock(e.kind, "Block under edit", nullptr);
        for (const char *button : {"pbOk", "pbCancel"}) {
            std::unique_ptr<QDialog> dialog(e.make(block));
            const char *cls = dialog->metaObject()->className();
            EXPECT_EQ(dialog->windowTitle(), QString::fromLocal8Bit(block->name)) << cls;
            EXPECT_FALSE(dialog->windowIcon().isNull()) << cls;
            EXPECT_EQ(e.blockAndMode(dialog.get()), std::make_pair(block, e.mode)) << cls;
            dialog->show();
            dialog->findChild<QPushButton *>(button)->click();
            EXPECT_EQ(dialog->result(), QString(button) == "pbOk" ? 1 : 0) << cls;
            EXPECT_FALSE(dialog->isVisible()) << cls;
        }
        if (block != TargetBlock) delete block;
    }
}

TEST_F(BlockEditors, WithoutANameTheSubjectIsTheTitle)
{
    BLOCK *wedge = MakeBlock(BLOCK::Wedge, nullptr, nullptr);
    wedge->SetName("", true);
    TWedgeDlg dialog(nullptr, wedge);
    EXPECT_EQ(dialog.windowTitle(), "Wedge");
}

TEST_F(BlockEditors, IdealMagnetDialogFreesItselfWhenClosed)
{
    QPointer<TIdealMagnetDlg> dialog = new TIdealMagnetDlg(nullptr);
    EXPECT_FALSE(dialog->windowTitle().isEmpty());
    dialog->open();
    EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
    dialog->findChild<QPushButton *>("pbCancel")->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dialog.isNull());
}

} // namespace
