/*
 * Shows one picture in a label inside a scroll area and zooms by resizing the label, which
 * stretches its pixmap to fit. A picture enters through showImage, for files by way of
 * loadImageFile; saving writes the kept image, while printing takes the label's pixmap. With the
 * fit action checked the scroll area sizes the label; unchecked, zoomBy and normalSize do, and
 * zoomFactor is the label's scale against the pixmap. The functions at the end create viewers that
 * delete themselves on close.
 */
#include "image_viewer.h"

#include "core/distributions/web_addresses.h"
#include "core/state/globals.h"
#include "platform.h"
#include "separator_picture_table.h"

#include <QAction>
#include <QApplication>
#include <QColorSpace>
#include <QDebug>
#include <QDir>
#include <QFileDialog>
#include <QImageReader>
#include <QImageWriter>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardPaths>
#include <QStatusBar>
#include <cmath>

ImageViewer::ImageViewer(QWidget *parent)
    : QMainWindow(parent), pictureLabel(new QLabel), pictureArea(new QScrollArea),
      printer(new QPrinter(QPrinter::ScreenResolution))
{
    InitAppResources();
    pictureLabel->setBackgroundRole(QPalette::Base);
    // Ignored lets the label take a size unrelated to its pixmap, and scaled contents then stretch
    // the pixmap to it; zooming and fitting both rest on this pair.
    pictureLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    pictureLabel->setScaledContents(true);
    pictureArea->setBackgroundRole(QPalette::Dark);
    pictureArea->setWidget(pictureLabel);
    pictureArea->setVisible(false);
    setCentralWidget(pictureArea);
    // Must come before the fit action is checked below, since it creates that action.
    buildMenus();
    const QSize available = QGuiApplication::primaryScreen()->availableSize();
    // Three fifths of the free screen area: a width of 1920 gives 5760 / 5 = 1152.
    resize(int(std::lround(std::lround(available.width() * 3.0) / 5.0)),
           int(std::lround(std::lround(available.height() * 3.0) / 5.0)));
    // Checking an action from code does not emit triggered, so fitToWindow does not run here;
    // showImage applies the setting.
    fitToWindowAction->setChecked(true);
}

ImageViewer::~ImageViewer()
{
    // QPrinter is no QObject and so has no parent to free it.
    delete printer;
}

bool ImageViewer::loadImageFile(const QString &fileName)
{
    QImageReader reader(fileName);
    // Applies the orientation stored in the file's metadata, so a photograph taken sideways is
    // shown upright.
    reader.setAutoTransform(true);
    const QImage read = reader.read();
    // On failure the picture already shown stays as it is, and open asks for another file.
    if (read.isNull()) {
        QMessageBox::information(
            this, QGuiApplication::applicationDisplayName(),
            tr("Cannot load %1: %2").arg(QDir::toNativeSeparators(fileName), reader.errorString()));
        return false;
    }
    showImage(read);
    setWindowFilePath(fileName);
    statusBar()->showMessage(tr("Opened \"%1\", %2x%3, Depth: %4")
                                 .arg(QDir::toNativeSeparators(fileName))
                                 .arg(picture.width())
                                 .arg(picture.height())
                                 .arg(picture.depth()));
    return true;
}

void ImageViewer::showImage(const QImage &newPicture)
{
    picture = newPicture;
    // The conversion changes the kept image itself, so a later Save As writes the sRGB version.
    if (picture.colorSpace().isValid()) picture.convertToColorSpace(QColorSpace::SRgb);
    pictureLabel->setPixmap(QPixmap::fromImage(picture));
    // The window takes the picture's size, enlarged up to nine tenths of the
    // area when it is small, and nine tenths of it when it is larger.
    const QSize area = pictureArea->size();
    // The largest scale at which the whole picture fits the area; the lower bound of 1 avoids a
    // division by zero for an empty picture.
    const double r = std::min(double(area.width()) / std::max(picture.width(), 1),
                              double(area.height()) / std::max(picture.height(), 1));
    // For an area of 1000 x 600 and a picture of 400 x 300, r is min(2.5, 2) = 2 and s is 1.8, so
    // the window becomes 720 x 540.
    const double s = r > 1 ? 0.9 * r : 0.9;
    resize(int(std::lround(picture.width() * s)), int(std::lround(picture.height() * s)));
    zoomFactor = 0.99 * s;
    pictureArea->setVisible(true);
    printAction->setEnabled(true);
    fitToWindowAction->setEnabled(true);
    refreshActionStates();
    zoomBy(0.99 * s);
    if (!fitToWindowAction->isChecked()) pictureLabel->adjustSize();
    qDebug() << "size, hint" << pictureArea->size() << pictureArea->sizeHint() << size();
    // Has the last word on the label's size: with fit on the area stretches it, with fit off
    // normalSize returns it to the pixmap's size and zoomFactor to 1.
    fitToWindow();
}

bool ImageViewer::writeImageFile(const QString &fileName)
{
    QImageWriter writer(fileName);
    // Writes the full image whatever the zoom; the file name's suffix selects the format.
    if (!writer.write(picture)) {
        QMessageBox::information(
            this, QGuiApplication::applicationDisplayName(),
            tr("Cannot write %1: %2").arg(QDir::toNativeSeparators(fileName), writer.errorString()));
        return false;
    }
    statusBar()->showMessage(tr("Wrote \"%1\"").arg(QDir::toNativeSeparators(fileName)));
    return true;
}

void ImageViewer::setFitToWindow(bool on)
{
    fitToWindowAction->setChecked(on);
    // Called explicitly because setChecked does not trigger the action's slot.
    fitToWindow();
}

void ImageViewer::prepareImageFileDialog(QFileDialog &dialog, int mode)
{
    // Only the first file dialog of the program starts in the pictures folder.
    static bool firstDialog = true;
    if (firstDialog) {
        firstDialog = false;
        const QStringList pictures = QStandardPaths::standardLocations(QStandardPaths::PicturesLocation);
        dialog.setDirectory(pictures.isEmpty() ? QDir::currentPath() : pictures.last());
    }
    QStringList types;
    // Mode 0 offers the formats Qt can read, any other mode those it can write.
    const QList<QByteArray> supported =
        mode == 0 ? QImageReader::supportedMimeTypes() : QImageWriter::supportedMimeTypes();
    for (const QByteArray &type : supported) types << QString::fromLatin1(type);
    types.sort(Qt::CaseSensitive);
    dialog.setMimeTypeFilters(types);
    dialog.selectMimeTypeFilter("image/jpeg");
    // A name typed without a suffix gets this one, from which the writer can tell the format.
    if (mode == 1) dialog.setDefaultSuffix("jpg");
}

void ImageViewer::open()
{
    QFileDialog dialog(this, tr("Open File"));
    prepareImageFileDialog(dialog, 0);
    // A file that fails to load brings the dialog back, until one loads or the user cancels.
    while (dialog.exec() == QDialog::Accepted && !loadImageFile(dialog.selectedFiles().value(0))) {
    }
}

void ImageViewer::saveAs()
{
    QFileDialog dialog(this, tr("Save File As"));
    prepareImageFileDialog(dialog, 1);
    while (dialog.exec() == QDialog::Accepted && !writeImageFile(dialog.selectedFiles().value(0))) {
    }
}

void ImageViewer::print()
{
    if (!Printing().Setup(*printer, this, QString())) return;
    // The painter starts the print job here and ends it when it is destroyed on return.
    QPainter painter(printer);
    const QPixmap pixmap = pictureLabel->pixmap(Qt::ReturnByValue);
    const QRect rect = painter.viewport();
    QSize size = pixmap.size();
    // Largest size of the pixmap's proportions that fits the page: 400 x 200 on a page of 800 x
    // 1000 becomes 800 x 400.
    size.scale(rect.size(), Qt::KeepAspectRatio);
    painter.setViewport(rect.x(), rect.y(), size.width(), size.height());
    // Maps pixmap coordinates onto the viewport just set, so drawing at (0, 0) without scaling
    // fills it.
    painter.setWindow(pixmap.rect());
    painter.drawPixmap(0, 0, pixmap);
}

void ImageViewer::zoomIn()
{
    zoomBy(1.25);
}

void ImageViewer::zoomOut()
{
    // The inverse of zoomIn's 1.25, so one step each way restores the zoom.
    zoomBy(0.8);
}

void ImageViewer::normalSize()
{
    pictureLabel->adjustSize();
    zoomFactor = 1.0;
}

void ImageViewer::fitToWindow()
{
    const bool fit = fitToWindowAction->isChecked();
    pictureArea->setWidgetResizable(fit);
    // Leaving fit mode starts again from the natural size, not from an earlier zoom.
    if (!fit) normalSize();
    refreshActionStates();
}

void ImageViewer::about()
{
    QMessageBox::about(
        this, tr("About Image Viewer"),
        tr("<p>The <b>Image Viewer</b> is  Qt example shows how to combine QLabel and QScrollArea "
           "to display an image.</p>"
           "<p>Adapted to show the pictures of WAVO++ with fitted start-up sizes.</p>"));
}

// Actions that need a picture start disabled: showImage enables Print and Fit to Window, and
// refreshActionStates handles Save As and the zoom actions.
void ImageViewer::buildMenus()
{
    QMenu *file = menuBar()->addMenu(tr("&File"));
    QAction *openAction = file->addAction(tr("&Open..."), this, &ImageViewer::open);
    openAction->setShortcut(QKeySequence::Open);
    saveAsAction = file->addAction(tr("&Save As..."), this, &ImageViewer::saveAs);
    saveAsAction->setEnabled(false);
    printAction = file->addAction(tr("&Print..."), this, &ImageViewer::print);
    printAction->setShortcut(QKeySequence::Print);
    printAction->setEnabled(false);
    file->addSeparator();
    QAction *exitAction = file->addAction(tr("E&xit"), this, &QWidget::close);
    exitAction->setShortcut(tr("Ctrl+Q"));

    QMenu *view = menuBar()->addMenu(tr("&View"));
    zoomInAction = view->addAction(tr("Zoom &In (25%)"), this, &ImageViewer::zoomIn);
    zoomInAction->setShortcut(QKeySequence::ZoomIn);
    zoomInAction->setEnabled(false);
    zoomOutAction = view->addAction(tr("Zoom &Out (25%)"), this, &ImageViewer::zoomOut);
    zoomOutAction->setShortcut(QKeySequence::ZoomOut);
    zoomOutAction->setEnabled(false);
    normalSizeAction = view->addAction(tr("&Normal Size"), this, &ImageViewer::normalSize);
    // Ctrl+S belongs to Normal Size in this window; Save As has no shortcut.
    normalSizeAction->setShortcut(tr("Ctrl+S"));
    normalSizeAction->setEnabled(false);
    view->addSeparator();
    fitToWindowAction = view->addAction(tr("&Fit to Window"), this, &ImageViewer::fitToWindow);
    fitToWindowAction->setEnabled(false);
    fitToWindowAction->setCheckable(true);
    fitToWindowAction->setShortcut(tr("Ctrl+F"));

    QMenu *help = menuBar()->addMenu(tr("&Help"));
    help->addAction(tr("&About"), this, &ImageViewer::about);
}

void ImageViewer::refreshActionStates()
{
    // While fit is on the scroll area dictates the label's size, so the zoom commands are switched
    // off.
    const bool fit = fitToWindowAction->isChecked();
    saveAsAction->setEnabled(!picture.isNull());
    zoomInAction->setEnabled(!fit);
    zoomOutAction->setEnabled(!fit);
    normalSizeAction->setEnabled(!fit);
}

// Multiplies the zoom by factor. The new size comes from the pixmap and the total zoom, not from
// the label's present size, so rounding does not build up over many steps.
void ImageViewer::zoomBy(double factor)
{
    zoomFactor *= factor;
    const QSize pixmapSize = pictureLabel->pixmap(Qt::ReturnByValue).size();
    pictureLabel->resize(int(std::lround(pixmapSize.width() * zoomFactor)),
                         int(std::lround(pixmapSize.height() * zoomFactor)));
    shiftScrollBar(pictureArea->horizontalScrollBar(), factor);
    shiftScrollBar(pictureArea->verticalScrollBar(), factor);
    // Tested after the step, so the last one may pass the limit: from 1, five steps in reach 3.05
    // and five steps out 0.328, where the action goes off.
    zoomInAction->setEnabled(zoomFactor < 3.0);
    zoomOutAction->setEnabled(zoomFactor > 0.333);
}

void ImageViewer::shiftScrollBar(QScrollBar *bar, double factor)
{
    // Keeps the centre of the view in place: at value 100 with a page of 400 and factor 1.25 the
    // result is 125 + 50 = 175, moving the centre from 300 to 375 = 1.25 * 300.
    bar->setValue(int(factor * bar->value() + (factor - 1) * bar->pageStep() / 2));
}

// Left zooms out, right zooms in and middle returns to the natural size.
void ImageViewer::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->buttons() & Qt::LeftButton) {
        zoomBy(0.8);
    } else if (event->buttons() & Qt::RightButton) {
        zoomBy(1.25);
    } else if (event->buttons() & Qt::MiddleButton) {
        pictureLabel->adjustSize();
        zoomFactor = 1.0;
    }
}

QString PeriodicTableArticleAddress()
{
    return WebAddress("EncyclopaediaPeriodicTable");
}

ImageViewer *ShowSeparatorPicture(int index)
{
    const SeparatorPicture &entry = SeparatorPictureTable[index];
    auto *viewer = new ImageViewer;
    viewer->setAttribute(Qt::WA_DeleteOnClose);
    viewer->loadImageFile(QDir::cleanPath(RootFolder + "/wavocfg/labs/" + entry.fileName));
    // An explicit title takes precedence over the one Qt derives from the file path set while
    // loading.
    viewer->setWindowTitle(entry.title);
    viewer->setWindowModality(Qt::WindowModal);
    viewer->show();
    viewer->setFitToWindow(true);
    return viewer;
}

ImageViewer *ShowPeriodicTable()
{
    auto *viewer = new ImageViewer;
    viewer->setAttribute(Qt::WA_DeleteOnClose);
    viewer->loadImageFile(":/scheme_big/PT_16k.jpg");
    viewer->setWindowTitle("Periodic Table of Elements :  " + PeriodicTableArticleAddress());
    viewer->setWindowModality(Qt::WindowModal);
    viewer->show();
    // Loading ran with the constructor's fit still on; turning it off puts the label at the
    // pixmap's size and enables the zoom actions.
    viewer->setFitToWindow(false);
    return viewer;
}
