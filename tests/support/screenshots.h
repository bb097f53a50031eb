// The pictures the tests leave under <build>/screenshots for a reader to look
// at.
#pragma once

#include "tests/support/png_file.h"
#include "tests/support/test_paths.h"

#include <QDir>
#include <QImage>
#include <QString>

// <build>/screenshots, made when it is missing.
inline QString ScreenshotFolder()
{
    const QString folder = QString(WAVO_BINARY_DIR) + "/screenshots";
    QDir().mkpath(folder);
    return folder;
}

// <build>/screenshots/<name>.png (the folder made when it is missing).
inline QString ScreenshotFile(const QString &name)
{
    return ScreenshotFolder() + "/" + name + ".png";
}

// Writes the picture as <build>/screenshots/<name>.png; true when written.
inline bool WriteScreenshot(const QImage &image, const QString &name)
{
    return WritePng(image, ScreenshotFile(name));
}
