// A screen of a chosen size for the headless platform, whose own screen is
// always 800 x 600: while a PrimaryScreen lives, its screen is the primary
// one, so windows made meanwhile open on it and the program's sizing reads
// its geometry. Its available area leaves a panel along the bottom edge, as
// a desktop's task bar does; 96 dots per inch like the headless screen.
#pragma once

#include <QGuiApplication>
#include <QImage>
#include <QRect>
#include <QScreen>
#include <QSize>
#include <qpa/qplatformscreen.h>
#include <qpa/qwindowsysteminterface.h>

class SizedScreen : public QPlatformScreen
{
public:
    SizedScreen(QSize size, int panel) : size(size), panel(panel) {}
    QRect geometry() const override { return QRect(QPoint(0, 0), size); }
    QRect availableGeometry() const override { return QRect(0, 0, size.width(), size.height() - panel); }
    int depth() const override { return 32; }
    QImage::Format format() const override { return QImage::Format_RGB32; }
    QDpi logicalDpi() const override { return QDpi(96, 96); }
    QSizeF physicalSize() const override { return QSizeF(size) * 25.4 / 96; }
    QString name() const override { return QString("sized %1x%2").arg(size.width()).arg(size.height()); }

private:
    QSize size;
    int panel;
};

class PrimaryScreen
{
public:
    explicit PrimaryScreen(QSize size, int panel = 40) : platform(new SizedScreen(size, panel))
    {
        QWindowSystemInterface::handleScreenAdded(platform, true);
    }
    ~PrimaryScreen() { QWindowSystemInterface::handleScreenRemoved(platform); } // deletes the platform screen
    PrimaryScreen(const PrimaryScreen &) = delete;
    PrimaryScreen &operator=(const PrimaryScreen &) = delete;
    QScreen *Screen() const { return platform->screen(); }
    QRect Available() const { return platform->availableGeometry(); }

private:
    SizedScreen *platform;
};
