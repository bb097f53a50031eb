// Fixture of the radioactivity calculators' tests: the installed nuclear data
// with the nuclide data base open, an options record of the test's own, the
// ini file in a folder of its own and a current fragment of the test's own;
// every global touched is restored on tear-down.
#pragma once

#include "support/installed_data_fixture.h"

#include "core/nucleardata/nuclide_database.h"
#include "core/nuclei/element.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDialog>
#include <QLabel>
#include <QString>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>

// Runs act with a handler that answers the first modal dialog it opens.
inline void AnswerModal(const std::function<void(QWidget *)> &answer, const std::function<void()> &act)
{
    bool answered = false;
    QTimer::singleShot(0, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        ASSERT_NE(modal, nullptr);
        answered = true;
        answer(modal);
    });
    act();
    EXPECT_TRUE(answered);
}

class RadioactivityCalculatorTest : public InstalledDataTest
{
protected:
    void SetUp() override
    {
        InstalledDataTest::SetUp();
        ASSERT_EQ(OpenNuclideDataBase(QString(WAVO_CFG_DIR) + "/wavo2016.dbf"), 0);
        savedOptions = OptionsRecord;
        OptionsRecord = &options;
        savedIni = IniFilePath;
        IniFilePath = dir.path() + "/wavopp.ini";
        savedRootWritable = RootIniWritable;
        RootIniWritable = false;
        savedFragment = CurrentFragment;
        CurrentFragment = &fragment;
    }
    void TearDown() override
    {
        CurrentFragment = savedFragment;
        RootIniWritable = savedRootWritable;
        IniFilePath = savedIni;
        OptionsRecord = savedOptions;
        if (NuclideDataBase) CloseNuclearDataBases();
        InstalledDataTest::TearDown();
    }
    static QString Text(QWidget *w, const QString &name) { return w->findChild<QLabel *>(name)->text(); }
    // Ends the dialog as the user may: "Cancel" (its button), "Esc" or
    // "close" (the close button of its window).
    static void CloseBy(const QString &how, QDialog *d, QAbstractButton *cancel)
    {
        if (how == "Cancel") {
            cancel->click();
        } else if (how == "Esc") {
            QTest::keyClick(d, Qt::Key_Escape);
        } else {
            QCloseEvent event;
            QCoreApplication::sendEvent(d, &event);
        }
    }

    QTemporaryDir dir;
    OptionsRecordType options;
    OptionsRecordType *savedOptions = nullptr;
    QString savedIni;
    bool savedRootWritable = false;
    Creglage fragment{84, 128};
    Creglage *savedFragment = nullptr;
};
