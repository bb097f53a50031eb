// A small window that shows one picture: open, save as, print, zoom by 25 %,
// natural size or fitted to the window. Also the picture commands that show
// the separator layouts and the periodic table.
#pragma once

#include <QImage>
#include <QMainWindow>

class QAction;
class QFileDialog;
class QLabel;
class QPrinter;
class QScrollArea;
class QScrollBar;

class ImageViewer : public QMainWindow
{
    Q_OBJECT

public:
    explicit ImageViewer(QWidget *parent = nullptr);
    ~ImageViewer() override;

    bool loadImageFile(const QString &fileName);
    void showImage(const QImage &picture);
    bool writeImageFile(const QString &fileName);
    void setFitToWindow(bool on);

    double ZoomFactor() const { return zoomFactor; }
    QLabel *PictureLabel() const { return pictureLabel; }
    QScrollArea *PictureArea() const { return pictureArea; }
    const QImage &Picture() const { return picture; }

private slots:
    void open();
    void saveAs();
    void print();
    void zoomIn();
    void zoomOut();
    void normalSize();
    void fitToWindow();
    void about();

protected:
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void buildMenus();
    void refreshActionStates();
    void zoomBy(double factor);
    void shiftScrollBar(QScrollBar *bar, double factor);
    void prepareImageFileDialog(QFileDialog &dialog, int mode);

    QImage picture;
    QLabel *pictureLabel;
    QScrollArea *pictureArea;
    double zoomFactor = 1.0;
    QPrinter *printer;
    QAction *saveAsAction = nullptr;
    QAction *printAction = nullptr;
    QAction *zoomInAction = nullptr;
    QAction *zoomOutAction = nullptr;
    QAction *normalSizeAction = nullptr;
    QAction *fitToWindowAction = nullptr;
};

// Web address of the encyclopaedia article named in the periodic table's title.
QString PeriodicTableArticleAddress();

// Shows entry index (0 to 9) of SeparatorPictureTable from "wavocfg/labs/" of
// the root folder, fitted to the window; returns the viewer (owned by itself:
// it is deleted when closed).
ImageViewer *ShowSeparatorPicture(int index);
// Shows the embedded periodic table at its natural size.
ImageViewer *ShowPeriodicTable();
