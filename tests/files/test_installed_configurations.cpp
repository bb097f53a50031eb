// The configurations and example projects the program installs: every
// first-order matrix they store keeps the phase-space area of each transverse
// plane.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <QTextStream>

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <vector>

namespace {

struct StoredMatrix
{
    QString file, section;
    double r[6][6] = {};
};

// The "[<block>_optics]" sections of a configuration or project file: six
// lines "rowI = a,b,c,d,e,f" with the first-order map of the block.
std::vector<StoredMatrix> StoredMatrices(const QString &path)
{
    std::vector<StoredMatrix> out;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return out;
    QTextStream in(&file);
    const QRegularExpression header(R"(^\[(\w+_optics)\]\s*$)");
    const QRegularExpression row(R"(^\s*row([1-6])\s*=\s*(.*)$)");
    StoredMatrix current;
    bool inside = false;
    int rows = 0;
    auto close = [&] {
        if (inside) {
            EXPECT_EQ(rows, 6) << path.toStdString() << " " << current.section.toStdString();
            out.push_back(current);
        }
        inside = false;
    };
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (line.startsWith('[')) {
            close();
            const auto m = header.match(line);
            if (m.hasMatch()) {
                current = StoredMatrix();
                current.file = QFileInfo(path).fileName();
                current.section = m.captured(1);
                inside = true;
                rows = 0;
            }
            continue;
        }
        if (!inside) continue;
        const auto m = row.match(line);
        if (!m.hasMatch()) continue;
        const QStringList values = m.captured(2).split(',');
        EXPECT_EQ(values.size(), 6) << line.toStdString();
        const int i = m.captured(1).toInt() - 1;
        for (int j = 0; j < 6 && j < values.size(); ++j) current.r[i][j] = values[j].trimmed().toDouble();
        ++rows;
    }
    close();
    return out;
}

} // namespace

// A static magnetic element maps each decoupled transverse plane with a
// determinant of 1 (Liouville's theorem; e.g. K. L. Brown, SLAC-75, 1982,
// and H. Wollnik, Optics of Charged Particles, 1987, ch. 4): in mm and mrad
// R11 R22 - R12 R21 = 1 and R33 R44 - R34 R43 = 1. The stored terms carry three
// to four digits, so 1 +- 1e-2 holds every well-made matrix; the old default
// dipoles' y planes gave 1.163 and 1.037.
TEST(InstalledConfigurations, EveryStoredFirstOrderMatrixKeepsThePhaseSpaceArea)
{
    const QString data = QString(WAVO_SOURCE_DIR) + "/data";
    QStringList files;
    for (const QString &folder : {QString("config"), QString("files")}) {
        QDirIterator it(data + "/" + folder, {"*.wcn", "*.wpp"}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) files << it.next();
    }
    // The default configuration and both example projects at least.
    ASSERT_GE(files.size(), 3);
    int dipoles = 0;
    for (const QString &path : files) {
        const auto matrices = StoredMatrices(path);
        EXPECT_FALSE(matrices.empty()) << path.toStdString();
        for (const StoredMatrix &m : matrices) {
            const double x = m.r[0][0] * m.r[1][1] - m.r[0][1] * m.r[1][0];
            const double y = m.r[2][2] * m.r[3][3] - m.r[2][3] * m.r[3][2];
            EXPECT_NEAR(x, 1.0, 1e-2) << m.file.toStdString() << " " << m.section.toStdString();
            EXPECT_NEAR(y, 1.0, 1e-2) << m.file.toStdString() << " " << m.section.toStdString();
            if (m.section.startsWith('D') && m.r[0][5] != 0) ++dipoles;
        }
    }
    // The dispersive dipoles of the default set-up are among them.
    EXPECT_GE(dipoles, 2);
}
