// Shared pieces of the block editor tests: message boxes answered and
// recorded (BoxAnswers of support/box_answerer.h), a chain fixture with a
// calibrations folder of its own, and widget lookup. Other windows are answered with app/gui_test_support.h.
#pragma once

#include "support/chain_fixture.h"
#include "app/gui_test_support.h"
#include "support/text_files.h"
#include "support/box_answerer.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QTemporaryDir>

class SubDialogTest : public FactoryChainTest
{
protected:
    QTemporaryDir work;
    QString calibrations;
    QString savedFolder;
    BoxAnswers boxes;

    void SetUp() override
    {
        FactoryChainTest::SetUp();
        savedFolder = CalibrationFolder;
        calibrations = work.path() + "/calibrations";
        QDir().mkpath(calibrations);
        CalibrationFolder = calibrations;
    }
    void TearDown() override
    {
        CalibrationFolder = savedFolder;
        FactoryChainTest::TearDown();
    }
    template <class W> static W *Get(QWidget &dialog, const char *name)
    {
        W *w = dialog.findChild<W *>(name);
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    static void Click(QWidget &d, const char *name) { Get<QAbstractButton>(d, name)->click(); }
};
