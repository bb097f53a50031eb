// The proton, cluster, alpha and spontaneous-fission calculators keep their
// settings in the preferences: every value each lets in (each cell at both
// ends of its validator, each combo choice and radio button), made the
// default by OK, comes back from the preferences file through its reader
// after a fresh start without a word, and the file written again is the one
// written.
#include "support/box_answerer.h"
#include "support/radioactivity_calculator_fixture.h"

#include "databases/talpha_decay_dlg.h"
#include "databases/tcluster_ra_dlg.h"
#include "databases/tproton_ra_dlg.h"
#include "databases/tspontaneous_dlg.h"
#include "files/ini_settings.h"

#include "tests/dialogs/dialog_settings.h"
#include "tests/support/message_recorder.h"

#include <QCheckBox>
#include <QFile>

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace dialog_settings;

QByteArray Contents(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class PreferenceValuesReadBack : public RadioactivityCalculatorTest
{
protected:
    void SetUp() override
    {
        RadioactivityCalculatorTest::SetUp();
        fragment.Set(88, 135, 88); // 223Ra: every calculator has a decay to show
    }
    // Each setting of the window D: set, made the default by OK, read back
    // into the options of a fresh start and written again.
    template <class D> void Sweep()
    {
        std::vector<Setting> settings;
        {
            D d(nullptr, 10);
            settings = SettingsOf(d);
        }
        EXPECT_FALSE(settings.empty());
        MessageRecorder gui;
        // The fixture's options again however a case ends.
        struct Restore
        {
            OptionsRecordType *record;
            ~Restore() { OptionsRecord = record; }
        } restore{&options};
        // OK names a radius cell at its validator's end 0 fm, no radius to
        // compute with; it keeps the radius in force. Every other value is
        // taken without a word.
        BoxAnswerer boxes;
        for (const Setting &s : settings) {
            SCOPED_TRACE(SetText(s).toStdString());
            boxes.boxes.clear();
            const bool noRadius = s.name == "edit_PRA_RADIUS" && s.value == 0;
            // The options of a fresh start, for the window and for the reading.
            auto shown = std::make_unique<OptionsRecordType>(), read = std::make_unique<OptionsRecordType>();
            OptionsRecord = shown.get();
            QFile::remove(IniFilePath);
            {
                D d(nullptr, 10);
                Apply(d, s);
                d.template findChild<QCheckBox *>("cbDefault")->setChecked(true);
                Accept(d);
            }
            EXPECT_EQ(boxes.boxes.size(), noRadius ? 1 : 0) << boxes.boxes.join('\n').toStdString();
            if (noRadius && !boxes.boxes.isEmpty())
                EXPECT_TRUE(boxes.boxes[0].contains("R (fm) = \"0.0000\"")) << boxes.boxes[0].toStdString();
            const QByteArray written = Contents(IniFilePath);
            ASSERT_FALSE(written.isEmpty());
            OptionsRecord = read.get();
            gui.messages.clear();
            ReadIniSettings();
            EXPECT_TRUE(gui.messages.isEmpty()) << gui.messages.join('\n').toStdString();
            QFile::remove(IniFilePath);
            ASSERT_TRUE(WriteIniSettings());
            EXPECT_EQ(Contents(IniFilePath), written);
            OptionsRecord = &options;
        }
    }
};

} // namespace

TEST_F(PreferenceValuesReadBack, ProtonCalculator)
{
    Sweep<TProtonRADlg>();
}

TEST_F(PreferenceValuesReadBack, ClusterCalculator)
{
    Sweep<TClusterRADlg>();
}

TEST_F(PreferenceValuesReadBack, AlphaCalculator)
{
    Sweep<TAlphaDecayDlg>();
}

TEST_F(PreferenceValuesReadBack, SpontaneousFissionCalculator)
{
    Sweep<TSpontaneousDlg>();
}
