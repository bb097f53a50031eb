// Fixture of the chart-of-nuclides tests: the installed decay-mode map
// (table2016.iso, made from NUBASE2016), the default cell colours, a fresh
// options record and result layout, the beam (48Ca), the settings fragment
// (42S) and the current fragment (12C), and an empty result table. Every
// global touched is restored or released on tear-down.
#pragma once

#include "core/nucleardata/chart_maps.h"
#include "core/nuclei/element.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "files/ini_settings.h"
#include "optics/calculated_fragment.h"
#include "optics/result_columns.h"
#include "support/decay_mode_map.h"
#include "tests/support/screenshots.h"
#include "transmission/result_table.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>

#include <cstring>
#include <vector>

class ChartFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(map.loaded);
        savedDiscovery.assign(DiscoveryMap, DiscoveryMap + ChartMapSize);
        std::memset(DiscoveryMap, '0', ChartMapSize);
        std::memcpy(savedFont, DecayFontColours, sizeof savedFont);
        std::memcpy(savedBackground, DecayBackgroundColours, sizeof savedBackground);
        std::memcpy(savedLabel, DecayLabelColours, sizeof savedLabel);
        std::memcpy(DecayFontColours, DefaultDecayFontColours, sizeof savedFont);
        std::memcpy(DecayBackgroundColours, DefaultDecayBackgroundColours, sizeof savedFont);
        std::memcpy(DecayLabelColours, DefaultDecayLabelColours, sizeof savedFont);
        savedAppFont = AppFontSize;
        savedChartFont = ChartFontSize;
        AppFontSize = 8;
        ChartFontSize = 0;
        savedOptions = OptionsRecord;
        OptionsRecord = new OptionsRecordType();
        savedLayout = ResultColumnsLayout;
        ResultColumnsLayout = new ResultColumns();
        savedProjectile = Projectile;
        savedSetting = SettingFragment;
        savedCurrent = CurrentFragment;
        Projectile = new Cproj(20, 28, 20, 140.0, 1.0, 1);
        SettingFragment = new Creglage(16, 26, 16);
        CurrentFragment = new Creglage(6, 6, 6);
        ClearResultTable();
    }
    void TearDown() override
    {
        ClearResultTable();
        delete Projectile;
        delete SettingFragment;
        delete CurrentFragment;
        Projectile = savedProjectile;
        SettingFragment = savedSetting;
        CurrentFragment = savedCurrent;
        delete ResultColumnsLayout;
        ResultColumnsLayout = savedLayout;
        delete OptionsRecord;
        OptionsRecord = savedOptions;
        AppFontSize = savedAppFont;
        ChartFontSize = savedChartFont;
        std::memcpy(DecayFontColours, savedFont, sizeof savedFont);
        std::memcpy(DecayBackgroundColours, savedBackground, sizeof savedBackground);
        std::memcpy(DecayLabelColours, savedLabel, sizeof savedLabel);
        std::memcpy(DiscoveryMap, savedDiscovery.data(), ChartMapSize);
    }

    // Adds a result row of (Z, N) for the reaction code with the rate and
    // the total transmission (a fraction, shown in per cent).
    static void AddRow(int Z, int N, int reaction, double rate, double transmission)
    {
        auto *row = new Ccalc(Z, N);
        row->values[Ccalc::RateColumn] = rate;
        row->values[Ccalc::AllReactionsColumn] = rate;
        row->values[Ccalc::ReactionColumn] = reaction;
        row->values[Ccalc::TotalTransmissionColumn] = transmission;
        AppendToResultTable(row);
    }

    // What a widget's viewport shows.
    static QImage Render(QWidget *viewport)
    {
        QImage image(viewport->size(), QImage::Format_RGB32);
        image.fill(Qt::black);
        viewport->render(&image);
        return image;
    }

    InstalledDecayModeMap map;

private:
    std::vector<char> savedDiscovery;
    uint32_t savedFont[DecayModeCount], savedBackground[DecayModeCount], savedLabel[DecayModeCount];
    int32_t savedAppFont = 8, savedChartFont = 0;
    OptionsRecordType *savedOptions = nullptr;
    ResultColumns *savedLayout = nullptr;
    Cproj *savedProjectile = nullptr;
    Creglage *savedSetting = nullptr, *savedCurrent = nullptr;
};
