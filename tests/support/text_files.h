// Small text-file helpers of the tests that write input files and read back what
// the program wrote.
#pragma once

#include <QFile>
#include <QString>

#include <cstdio>
#include <string>

inline void WriteText(const QString &path, const std::string &text)
{
    FILE *f = std::fopen(path.toLocal8Bit().constData(), "w");
    std::fputs(text.c_str(), f);
    std::fclose(f);
}

// The whole file, or an empty string when it cannot be opened.
inline std::string ReadText(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll().toStdString();
}

#include "tests/support/installed_data_file.h"
