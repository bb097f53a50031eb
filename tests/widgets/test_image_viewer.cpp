// The image viewer: start-up size, zoom limits, action states, picture
// menus and failures.
#include "app/gui_test_support.h"
#include "core/distributions/web_addresses.h"
#include "core/state/globals.h"
#include "widgets/image_viewer.h"
#include "widgets/platform.h"
#include "widgets/separator_picture_table.h"

#include <QAction>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollArea>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace gui_test;

namespace {

// The match is on the exact text, ampersand and "(25%)" included. A miss records a failure and
// hands back a static spare action, so that callers can use the result without a null check and
// the test runs on to its end.
QAction *Action(ImageViewer &viewer, const QString &text)
{
    for (QAction *a : viewer.findChildren<QAction *>())
        if (a->text() == text) return a;
    ADD_FAILURE() << "no action " << text.toStdString();
    static QAction none(nullptr);
    return &none;
}

// Enabled states of save as, print, zoom in, zoom out, normal size, fit.
QString States(ImageViewer &v)
{
    // Gives six digits in the order of the list, 1 for enabled, then c or u for the check mark of
    // "&Fit to Window". "110001c" thus means that saving, printing and fitting are possible, the
    // zoom entries and normal size are not, and fit is checked.
    QString s;
    for (const char *t :
         {"&Save As...", "&Print...", "Zoom &In (25%)", "Zoom &Out (25%)", "&Normal Size", "&Fit to Window"})
        s += Action(v, t)->isEnabled() ? '1' : '0';
    return s + (Action(v, "&Fit to Window")->isChecked() ? "c" : "u");
}

QImage Picture(int w, int h)
{
    // A new QImage of this kind has undefined pixels, so it is filled before use.
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    return image;
}

class ImageViewerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // RootFolder is a global that some tests point elsewhere. It is saved here and put back in
        // TearDown, which also runs after a failed assertion, so that no test sees the folder of
        // another.
        SubstituteMissingFonts();
        savedRoot = RootFolder;
    }
    void TearDown() override { RootFolder = savedRoot; }
    QString savedRoot;
};

TEST_F(ImageViewerTest, WindowTakesThePictureSizeScaledToTheArea)
{
    ImageViewer small;
    // The area gets its size before showImage, because the window size is worked out from it
    // there. With 5.76 the picture of 100 x 50 gives 576 x 288.
    small.PictureArea()->resize(640, 480);
    small.showImage(Picture(100, 50)); // r = min(6.4, 9.6), s = 0.9 r = 5.76
    EXPECT_EQ(small.size(), QSize(576, 288));

    ImageViewer large;
    large.PictureArea()->resize(640, 480);
    // Here min(640/2000, 480/1000) = 0.32, which is not above 1 and is left out of the product.
    // The window becomes 0.9 times the picture, 1800 x 900, and so is larger than the area.
    large.showImage(Picture(2000, 1000)); // r <= 1: s = 0.9
    EXPECT_EQ(large.size(), QSize(1800, 900));
}

TEST_F(ImageViewerTest, ActionStatesFollowTheViewerHistory)
{
    ImageViewer viewer;
    // Before the first picture the fit entry is already checked, though nothing can be triggered.
    EXPECT_EQ(States(viewer), "000000c");
    viewer.showImage(Picture(300, 200));
    EXPECT_EQ(States(viewer), "110001c");
    // Leaving fit mode is what enables both zoom entries and normal size. It also sets the label
    // to the picture's own size, with factor 1.
    viewer.setFitToWindow(false);
    EXPECT_EQ(States(viewer), "111111u");
    EXPECT_DOUBLE_EQ(viewer.ZoomFactor(), 1.0);
    EXPECT_EQ(viewer.PictureLabel()->size(), QSize(300, 200));
}

TEST_F(ImageViewerTest, ZoomStopsAfterFiveStepsEachWay)
{
    ImageViewer viewer;
    viewer.showImage(Picture(200, 100));
    viewer.setFitToWindow(false);
    QAction *in = Action(viewer, "Zoom &In (25%)");
    QAction *out = Action(viewer, "Zoom &Out (25%)");
    // The entry is switched off by the step that passes the limit of 3.0, and the factor is not
    // cut back to it: step 4 leaves 2.44 and one more step is possible, step 5 leaves 3.05 and
    // none is.
    for (int i = 1; i <= 5; ++i) {
        in->trigger();
        EXPECT_EQ(in->isEnabled(), i < 5) << "step " << i; // 1.25^4 = 2.44, 1.25^5 = 3.05
    }
    EXPECT_NEAR(viewer.ZoomFactor(), 3.0518, 1e-4);
    // 200 * 3.0518 = 610.4 and 100 * 3.0518 = 305.2, which the label holds as whole pixels.
    EXPECT_EQ(viewer.PictureLabel()->size(), QSize(610, 305));
    // The way down has to begin at 1. From 3.05 five steps of 0.8 would only lead back to 1, since
    // 1.25 * 0.8 = 1, and the lower limit would not be reached.
    Action(viewer, "&Normal Size")->trigger();
    EXPECT_DOUBLE_EQ(viewer.ZoomFactor(), 1.0);
    for (int i = 1; i <= 5; ++i) {
        out->trigger();
        EXPECT_EQ(out->isEnabled(), i < 5) << "step " << i; // 0.8^4 = 0.41, 0.8^5 = 0.33
    }
    // 0.32768 lies just under the lower limit of 0.333, so the fifth step is the one that disables
    // the entry.
    EXPECT_NEAR(viewer.ZoomFactor(), 0.32768, 1e-9);
}

TEST_F(ImageViewerTest, DoubleClickZoomsAlsoInFitMode)
{
    ImageViewer viewer;
    viewer.showImage(Picture(200, 100));
    ASSERT_EQ(States(viewer), "110001c");
    // The later checks are relative to this factor, so they hold whatever value the fitted picture
    // starts with.
    const double start = viewer.ZoomFactor();
    // The event names the left button as its cause while both buttons are held, so either branch
    // could claim it. The smaller factor afterwards shows that the left one, zooming out, wins.
    QMouseEvent both(QEvent::MouseButtonDblClick, QPointF(5, 5), Qt::LeftButton,
                     Qt::LeftButton | Qt::RightButton, Qt::NoModifier);
    // sendEvent delivers at once and leaves the event with the caller, so it may live on the stack
    // and the factor can be read on the next line.
    QCoreApplication::sendEvent(&viewer, &both);
    EXPECT_DOUBLE_EQ(viewer.ZoomFactor(), start * 0.8) << "the left button is tested first";
    QMouseEvent right(QEvent::MouseButtonDblClick, QPointF(5, 5), Qt::RightButton, Qt::RightButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(&viewer, &right);
    // One step out and one step in cancel, 0.8 * 1.25 = 1. The comparison allows for the rounding
    // of the two products.
    EXPECT_DOUBLE_EQ(viewer.ZoomFactor(), start);
    // The zoom entries follow the limits, not the fit mode.
    EXPECT_EQ(Action(viewer, "Zoom &In (25%)")->isEnabled(), viewer.ZoomFactor() < 3.0);
    EXPECT_EQ(Action(viewer, "Zoom &Out (25%)")->isEnabled(), viewer.ZoomFactor() > 0.333);
    // The middle button sets the factor to 1 directly, without regard to the steps before it.
    QMouseEvent middle(QEvent::MouseButtonDblClick, QPointF(5, 5), Qt::MiddleButton, Qt::MiddleButton,
                       Qt::NoModifier);
    QCoreApplication::sendEvent(&viewer, &middle);
    EXPECT_DOUBLE_EQ(viewer.ZoomFactor(), 1.0);
}

TEST_F(ImageViewerTest, MissingSeparatorPictureGivesAnEmptyViewerWithItsTitle)
{
    QTemporaryDir empty;
    // The folder is empty, so the picture cannot be found. The slash at the end is part of the
    // value, as in the other test that sets RootFolder.
    RootFolder = empty.path() + "/";
    BoxSeen seen;
    // The answer has to be in place before the call, since the message box comes up inside
    // ShowSeparatorPicture.
    const Answer answer1 = AnswerMessageBox(QMessageBox::Ok, &seen);
    // QPointer turns null when its object is destroyed, which is how the end of this test sees the
    // deletion.
    QPointer<ImageViewer> viewer = ShowSeparatorPicture(3);
    ASSERT_TRUE(viewer);
    EXPECT_TRUE(seen.shown);
    EXPECT_TRUE(seen.text.startsWith(
        "Cannot load " + QDir::toNativeSeparators(empty.path() + "/wavocfg/labs/aster_fs.jpg") + ": "))
        << seen.text.toStdString();
    EXPECT_EQ(viewer->windowTitle(), SeparatorPictureTable[3].title);
    EXPECT_TRUE(viewer->Picture().isNull());
    EXPECT_EQ(States(*viewer), "000000c");
    // Closing only schedules the deletion. Without an event loop the posted DeferredDelete event
    // has to be sent by hand before the pointer can become null.
    viewer->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(viewer.isNull());
}

TEST_F(ImageViewerTest, InstalledSeparatorPicturesOpenFitted)
{
    RootFolder = QString(WAVO_BINARY_DIR) + "/bin/";
    for (int i = 0; i < SeparatorPictureCount; ++i) {
        // A fresh record for each picture, so that a message box seen for one is not counted
        // against the next.
        BoxSeen seen;
        const Answer answer2 = AnswerMessageBox(QMessageBox::Ok, &seen);
        ImageViewer *viewer = ShowSeparatorPicture(i);
        QCoreApplication::processEvents();
        EXPECT_FALSE(seen.shown) << SeparatorPictureTable[i].fileName;
        EXPECT_FALSE(viewer->Picture().isNull());
        EXPECT_EQ(States(*viewer), "110001c");
        EXPECT_EQ(viewer->windowModality(), Qt::WindowModal);
        if (i == 0) SaveGrab(viewer, "separator_picture");
        // The viewer is not closed in this loop, so it is deleted here before the next one opens.
        delete viewer;
    }
    // Titles name a home laboratory (DOKA or BRAL) for the first three only.
    for (int i = 0; i < SeparatorPictureCount; ++i) {
        const QString title = SeparatorPictureTable[i].title;
        // Comparing the two truth values checks both directions: titles 0 to 2 must hold one of
        // the names, and those from 3 on must hold neither.
        EXPECT_EQ(title.contains("BRAL") || title.contains("DOKA"), i < 3) << i;
    }
}

TEST_F(ImageViewerTest, PeriodicTableOpensAtItsNaturalSize)
{
    QPointer<ImageViewer> viewer = ShowPeriodicTable();
    ASSERT_TRUE(viewer);
    EXPECT_EQ(viewer->windowTitle(),
              "Periodic Table of Elements :  " + WebAddress("EncyclopaediaPeriodicTable"));
    EXPECT_TRUE(viewer->windowTitle().contains("wavopp.example"));
    EXPECT_FALSE(viewer->Picture().isNull());
    // Unlike the separator pictures this one opens with fit off, so the label has the picture's
    // size and all six entries are enabled.
    EXPECT_DOUBLE_EQ(viewer->ZoomFactor(), 1.0);
    EXPECT_EQ(viewer->PictureLabel()->size(), viewer->Picture().size());
    EXPECT_EQ(States(*viewer), "111111u");
    EXPECT_TRUE(viewer->statusBar()->currentMessage().startsWith("Opened \":/scheme_big/PT_16k.jpg\", "));
    viewer->resize(1100, 700);
    QCoreApplication::processEvents();
    SaveGrab(viewer, "periodic_table_viewer");
    delete viewer;
}

TEST_F(ImageViewerTest, WriteAndOpenThroughTheFileDialogs)
{
    QTemporaryDir dir;
    ImageViewer viewer;
    viewer.showImage(Picture(40, 30));
    // The file written here is used again at the end of the test, where the second viewer opens
    // it.
    EXPECT_TRUE(viewer.writeImageFile(dir.filePath("copy.png")));
    EXPECT_EQ(viewer.statusBar()->currentMessage(),
              "Wrote \"" + QDir::toNativeSeparators(dir.filePath("copy.png")) + "\"");
    BoxSeen seen;
    const Answer answer3 = AnswerMessageBox(QMessageBox::Ok, &seen);
    // The parent folders do not exist, so writing fails. The result is false and the user also
    // gets a message box, which the answer above closes.
    EXPECT_FALSE(viewer.writeImageFile(dir.filePath("no/such/folder/copy.png")));
    EXPECT_TRUE(seen.text.startsWith("Cannot write "));

    // Printing through the stand-in gives a PDF page.
    PdfPrinting printing(dir.filePath("picture.pdf"));
    // The service is a local object known by its address, so it is taken out again right after
    // printing, before it goes out of scope.
    InstallPrintService(&printing);
    // The slot is called by its name through the meta-object. Within one thread this is a direct
    // call, so printing has ended when it returns.
    QMetaObject::invokeMethod(&viewer, "print");
    InstallPrintService(nullptr);
    QFile pdf(dir.filePath("picture.pdf"));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    // A PDF file begins with these five characters, so an empty file or one of another kind fails
    // here.
    EXPECT_TRUE(pdf.read(5) == "%PDF-");

    // The first file dialog of the process starts in the pictures folder (a
    // dialog shown a missing folder stays in the current one).
    const QStringList pictures = QStandardPaths::standardLocations(QStandardPaths::PicturesLocation);
    // The last of the standard picture folders counts, or the current folder if the system names
    // none.
    QString expected = QDir(pictures.isEmpty() ? QDir::currentPath() : pictures.last()).absolutePath();
    if (!QDir(expected).exists()) expected = QDir::current().absolutePath();
    // A new viewer has no picture yet, so the 40 x 30 found below can only come from the file
    // chosen in the dialog.
    ImageViewer other;
    QString start;
    const Answer answer4 = AnswerFileDialog(dir.filePath("copy.png"), &start);
    QMetaObject::invokeMethod(&other, "open");
    EXPECT_EQ(start.toStdString(), expected.toStdString());
    EXPECT_EQ(other.Picture().size(), QSize(40, 30));
}

} // namespace
