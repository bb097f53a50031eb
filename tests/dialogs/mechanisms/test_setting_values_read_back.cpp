// Every value a calculation dialog lets in is read back: each cell of the
// mechanism, fragmentation, evaporation, abrasion-fission, secondary
// reaction, fission-barrier, beam and target-optimisation dialogs set to
// both ends of its validator (or spin box), each combo choice and radio
// button, accepted with OK; then every key of the project's sections, as
// the writer writes it, is read back without a word, and so is the option
// file written from the same state. The cells are found on the dialogs, so
// a cell added later, or a bound changed, is covered too.
#include "dialogs/dialog_settings.h"
#include "dialogs/main_window_recorder.h"
#include "support/box_answerer.h"
#include "tests/support/ame2016_mass_fixture.h"
#include "tests/support/project_file_fixture.h"

#include "core/nuclei/element.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "design/topttarget_dlg.h"
#include "dialogs/fission/abrasion_fission_dlg.h"
#include "dialogs/fission/tsecreact_dlg.h"
#include "dialogs/mechanisms/tapf_dlg.h"
#include "dialogs/mechanisms/tfission_barrier_dlg.h"
#include "dialogs/mechanisms/tfragmentation_dlg.h"
#include "dialogs/mechanisms/tmechanism_dlg.h"
#include "dialogs/nucleus/tbeam_dlg.h"
#include "files/global_state.h"
#include "files/option_file.h"
#include "files/project_keys.h"
#include "optics/block_optic.h"
#include "reactions/prefragment_model.h"

#include <QPushButton>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <vector>

namespace {
using namespace dialog_settings;

struct CalculationDialog
{
    const char *what;
    QDialog *(*make)();
};

int DialogResult = 0;
// The beam the beam dialog edits (the program's own).
Cproj *EditedBeam = nullptr;

const std::vector<CalculationDialog> &Dialogs()
{
    static const std::vector<CalculationDialog> list = {
        {"mechanism", []() -> QDialog * { return new TMechanismDlg(nullptr); }},
        {"fragmentation", []() -> QDialog * { return new TFragmentationDlg(nullptr); }},
        {"evaporation", []() -> QDialog * { return new TApfDlg(nullptr, Projectile, &DialogResult, 0); }},
        {"abrasion-fission", []() -> QDialog * { return new TAbrasionFissionDlg(nullptr); }},
        {"secondary reactions", []() -> QDialog * { return new TSecReactDlg(nullptr); }},
        {"fission barrier", []() -> QDialog * { return new TFissionBarrierDlg(nullptr, &DialogResult); }},
        {"beam",
         []() -> QDialog * {
             return new TBeamDlg(nullptr, EditedBeam, BeamEmittance, &BeamAxisOffset, &DialogResult, false, 0);
         }},
        {"target optimisation", []() -> QDialog * { return new TOptTargetDlg(nullptr); }},
    };
    return list;
}

// A started program's records and objects with the AME2016 masses, a
// working folder of its own and a stand-in main window; the dialogs' boxes
// answered.
class SettingValues : public Ame2016MassesOn<ProjectFileFixture>
{
protected:
    QTemporaryDir work;
    QString savedWorkDir, savedOptionsFolder, savedOptionsFile;
    std::unique_ptr<MainWindowRecorder> window;
    BoxAnswerer boxes;
    void SetUp() override
    {
        Ame2016MassesOn<ProjectFileFixture>::SetUp();
        savedWorkDir = WorkDir;
        savedOptionsFolder = OptionsFolder;
        savedOptionsFile = CurrentOptionsFileName;
        WorkDir = work.path() + "/";
        OptionsFolder = work.path();
        window = std::make_unique<MainWindowRecorder>();
        // The fragmentation window shows the prefragment models' values: the
        // program makes the models at start-up.
        CreatePrefragmentModels();
    }
    // A fresh start that keeps the suite's masses (the program's release
    // would free them).
    void Restart()
    {
        MassTables = nullptr;
        FreshStart();
        CreatePrefragmentModels();
        delete MassTables;
        MassTables = masses;
    }
    void TearDown() override
    {
        MassTables = nullptr;
        window.reset();
        WorkDir = savedWorkDir;
        OptionsFolder = savedOptionsFolder;
        CurrentOptionsFileName = savedOptionsFile;
        ReleasePrefragmentModels();
        Ame2016MassesOn<ProjectFileFixture>::TearDown();
    }
    // The option file written from the present state and read back: the
    // refusals its reader reports.
    QStringList OptionFileRefusals(int serial)
    {
        // Qt keeps a parsed ini file by name: a file for each case.
        const QString path = work.filePath(QString("case%1.wopt").arg(serial));
        WriteOptionsFile(&path, true);
        EXPECT_FALSE(LastOptionsWriteFailed());
        MessageRecorder gui;
        ReadOptionsFile(path);
        return gui.messages;
    }
};

TEST_F(SettingValues, EveryValueACalculationDialogLetsInIsReadBack)
{
    int serial = 0;
    for (const CalculationDialog &dialog : Dialogs()) {
        SCOPED_TRACE(dialog.what);
        std::vector<Setting> settings;
        {
            EditedBeam = Projectile;
            std::unique_ptr<QDialog> d(dialog.make());
            d->show();
            settings = SettingsOf(*d);
            EXPECT_NE(d->findChild<QPushButton *>("pbOk"), nullptr);
            d->reject();
        }
        EXPECT_FALSE(settings.empty());
        for (const Setting &s : settings) {
            SCOPED_TRACE(SetText(s).toStdString());
            Restart();
            // The beam dialog works on a copy, taken when it is accepted.
            Cproj beam(*Projectile);
            EditedBeam = &beam;
            {
                std::unique_ptr<QDialog> d(dialog.make());
                d->show();
                Apply(*d, s);
                Accept(*d);
                if (d->result() == QDialog::Accepted) *Projectile = beam;
            }
            BindProjectKeyTables(0);
            const QStringList project = ReadBackKeySections();
            EXPECT_TRUE(project.isEmpty()) << project.join('\n').toStdString();
            const QStringList options = OptionFileRefusals(serial++);
            EXPECT_TRUE(options.isEmpty()) << options.join('\n').toStdString();
        }
    }
}

} // namespace
