// Small text-file helpers of the tests that write input files and read back what
// the program wrote.
#pragma once

#include <QFile>
#include <QString>

#include <cstdio>
#include <algorithm>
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

// The first line where two texts differ ("line N: first | second"), or an
// empty string when they are the same: a file written, read back and
// written again must give the same text, whatever keys its writer writes.
inline std::string FirstLineDifference(const std::string &first, const std::string &second)
{
    size_t a = 0, b = 0;
    for (int line = 1;; ++line) {
        if (a >= first.size() && b >= second.size()) return {};
        const size_t ea = std::min(first.find('\n', a), first.size()), eb = std::min(second.find('\n', b), second.size());
        const std::string x = a < first.size() ? first.substr(a, ea - a) : "<none>";
        const std::string y = b < second.size() ? second.substr(b, eb - b) : "<none>";
        if (x != y) return "line " + std::to_string(line) + ": " + x + " | " + y;
        a = ea + 1;
        b = eb + 1;
    }
}

#include "tests/support/installed_data_file.h"
