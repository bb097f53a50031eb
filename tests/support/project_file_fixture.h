// Fixture of the tests of the project reader and writer: the global records
// and objects of a started program, a fixed clock for the header; projects
// written into and read from memory; a fresh start in between.
#pragma once

#include "core/state/globals.h"
#include "files/global_state.h"
#include "files/project_file.h"
#include "transmission/result_table.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDateTime>

class ProjectFileFixture : public ::testing::Test
{
protected:
    int32_t savedLevel = InitLevel;
    void SetUp() override
    {
        InitLevel = 0;
        ProjectTitle.clear();
        StartRecords();
        SetProjectClock(FixedClock);
    }
    void TearDown() override
    {
        SetProjectClock(nullptr);
        ReleaseRecords();
        InitLevel = savedLevel;
    }
    static QDateTime FixedClock() { return QDateTime(QDate(2024, 3, 7), QTime(9, 5, 2)); }
    static void StartRecords()
    {
        AllocateGlobalRecords();
        InitGlobalObjects();
        InitKeyChoicesAndGates();
    }
    static void ReleaseRecords()
    {
        ClearResultTable();
        ReleaseGlobalObjects();
        ReleaseGlobalRecords();
    }
    // What a restart of the program gives: every record and object anew.
    static void FreshStart()
    {
        ReleaseRecords();
        InitLevel = 0;
        StartRecords();
    }
    static QByteArray Write(int mode = 0, const QString &path = "/data/run.wpp")
    {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        EXPECT_EQ(WriteProjectFile(nullptr, buffer, path, mode), 1);
        return buffer.data();
    }
    static void Read(const QByteArray &text, int mode = 0, int version = 1421003)
    {
        QBuffer buffer;
        buffer.setData(text);
        buffer.open(QIODevice::ReadOnly);
        ReadProjectFile(buffer, mode, version, 0);
    }
};
