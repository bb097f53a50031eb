// Dialogs that set their own title-bar buttons stay windows of their own when
// they have a parent: a dialog that lost its window type would be drawn inside
// its parent, and a modal run of it would wait on a window nobody can see.
#include "main_window_fixture.h"

#include "app/cs_file_dlg.h"
#include "app/mass_conv_wme.h"
#include "core/nuclei/element.h"
#include "design/tbatchfile_dlg.h"
#include "dialogs/comments_dlg.h"
#include "dialogs/nucleus/d_cn0_dlg.h"
#include "files/batch_run.h"
#include "widgets/doka_iso_dlg.h"

#include <QApplication>
#include <QDialog>
#include <QMainWindow>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// The dialogs read the program's state (the user cross sections, the
// options) as in the running program.
class DialogWindows : public StartedWindowTest
{
};

TEST_F(DialogWindows, ADialogWithAParentIsAWindowOfItsOwn)
{
    QMainWindow parent;
    parent.resize(400, 300);
    parent.show();
    QString text = "beam time";
    double days = 1;
    int events = 10, result = 0;
    Celement nucleus(16, 16);
    BatchRunSettingsRecord batch;
    double limit = 10;
    const struct
    {
        const char *name;
        std::function<QDialog *(QWidget *)> make;
    } dialogs[] = {
        {"Comments", [&](QWidget *p) { return new TCommentsDlg(p, &text); }},
        {"mass converter", [](QWidget *p) { return new mass_conv_wme(p); }},
        {"cross-section file", [](QWidget *p) { return new TCSfileDlg(p); }},
        // The batch run opens it over the main window and waits for its answer.
        {"batch mode", [&](QWidget *p) { return new TBatchFileDlg(p, &batch, &limit); }},
        {"DOKA isomer", [&](QWidget *p) { return new TDOKAisoDlg(p, &days, &events); }},
        {"nucleus", [&](QWidget *p) { return new d_CN0_Dlg(p, &nucleus, &result, "Nucleus"); }},
    };
    for (const auto &d : dialogs) {
        SCOPED_TRACE(d.name);
        std::unique_ptr<QDialog> dialog(d.make(&parent));
        dialog->show();
        QApplication::processEvents();
        EXPECT_TRUE(dialog->isWindow());
        EXPECT_EQ(dialog->windowType(), Qt::Dialog);
        EXPECT_TRUE(QApplication::topLevelWidgets().contains(dialog.get()));
        EXPECT_TRUE(dialog->windowFlags() & Qt::WindowCloseButtonHint);
        dialog->hide();
    }
}

} // namespace
