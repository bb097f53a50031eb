// Checks a data file that the program installs against the test that
// generates it.
#pragma once

#include <QFile>
#include <QString>
#include <gtest/gtest.h>

// A data file the program installs and a test generates: the generated text
// must equal the committed copy data/<relativePath> and the copy installed
// beside the program, bin/<relativePath>. With the environment variable
// regenerate set, the committed copy is written instead and the test skipped.
inline void ExpectInstalledDataFile(const QByteArray &generated, const QString &relativePath,
                                    const char *regenerate)
{
    const QString source = QString(WAVO_SOURCE_DIR) + "/data/" + relativePath;
    if (qEnvironmentVariableIsSet(regenerate)) {
        QFile f(source);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(generated);
        GTEST_SKIP() << "written " << source.toStdString();
    }
    QFile committed(source);
    ASSERT_TRUE(committed.open(QIODevice::ReadOnly));
    EXPECT_EQ(committed.readAll(), generated);
    QFile installed(QString(WAVO_BINARY_DIR) + "/bin/" + relativePath);
    ASSERT_TRUE(installed.open(QIODevice::ReadOnly));
    EXPECT_EQ(installed.readAll(), generated);
}
