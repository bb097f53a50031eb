// The extended Q5800 configuration that the separator-settings printout
// addresses by block name. No real one is public: the installed project is a
// stand-in written here from the default start-up (beam, options, setting
// fragment) and a chain that carries every name the printout's rules use.
// With WAVO_WRITE_Q5800_CONFIGURATION=1 it is written into the sources
// instead of compared. The main window opens it on the dialog's first step,
// and a printout applied to it reaches the named blocks.
#include "main_window_fixture.h"

#include "core/state/globals.h"
#include "design/q5800printout_dlg.h"
#include "files/ini_settings.h"
#include "files/project_file.h"
#include "optics/block.h"
#include "optics/block_apertures.h"
#include "optics/block_dipole.h"
#include "optics/block_drift.h"
#include "optics/block_factory.h"
#include "optics/block_wedge.h"

#include "tests/support/installed_data_file.h"
#include "tests/support/text_files.h"

#include <QBuffer>
#include <QCheckBox>
#include <QDateTime>
#include <QDir>
#include <QPushButton>
#include <QTest>
#include <cstring>

namespace {

const char *const ConfigurationPath = "files/examples/BRAL/extended/e_Q5800_WAVO_2018.wpp";

BLOCK *Named(const char *name)
{
    for (BLOCK *b = StripperBlock; b; b = b->next)
        if (b->name && std::strcmp(b->name, name) == 0) return b;
    return nullptr;
}

// The chain behind the stripper: four dipole segments (two of them led by a
// tuning dipole), quadrupole doublets named after the control system's
// magnet keys (first letter Q for Z), the I1, I2 and focal-plane slits and
// the I2 wedge.
// The design fields of the multipoles, at the rigidity they now see.
void SetMultipoleFields()
{
    for (BLOCK *b = StripperBlock; b; b = b->next) {
        auto *m = dynamic_cast<BLOCK_Drift *>(b);
        if (!m || m->Mode() != BLOCK_Drift::Multipole) continue;
        m->QuadField = m->printoutQuadField;
        m->CalcMultipoleMatrix();
    }
}

void BuildExtendedChain()
{
    while (LastBlock && LastBlock != StripperBlock) delete LastBlock;
    struct Item
    {
        int kind;
        const char *name;
        double quadField; // kG, multipoles only
    };
    const Item items[] = {
        {BLOCK::Drift, "Q013QA", 6.2},     {BLOCK::Drift, "Q014QB", -5.4},  {BLOCK::Dipole, "tuning12", 0},
        {BLOCK::Dipole, "D1", 0},          {BLOCK::Drift, "Q033QA", 5.1},   {BLOCK::Drift, "I1_slits", 0},
        {BLOCK::Drift, "Q039QB", -4.8},    {BLOCK::Dipole, "D2", 0},        {BLOCK::Drift, "Q053QA", 5.6},
        {BLOCK::Wedge, "I2_wedge", 0},     {BLOCK::Drift, "I2_slits", 0},   {BLOCK::Drift, "Q063QB", -5.0},
        {BLOCK::Dipole, "tuning34", 0},    {BLOCK::Dipole, "D3", 0},        {BLOCK::Drift, "Q083QA", 5.3},
        {BLOCK::Drift, "Q084QB", -4.9},    {BLOCK::Dipole, "D4", 0},        {BLOCK::Drift, "Q101QA", 4.7},
        {BLOCK::Drift, "FP_slits", 0},
    };
    for (const Item &item : items) {
        BLOCK *b = MakeBlock(item.kind, item.name, nullptr);
        if (item.kind == BLOCK::Drift && item.name[0] == 'Q') {
            auto *m = static_cast<BLOCK_Drift *>(b);
            m->SetLength(0.4, true);
            m->EffectiveLength = 0.4;
            m->QuadRadius = 5;
            m->SetDriftKind(BLOCK_Drift::Multipole);
            // Kept here until the chain is tuned (the field follows the rigidity).
            m->printoutQuadField = item.quadField;
        } else if (item.kind == BLOCK::Drift) {
            b->SetLength(0.5, true);
        } else if (item.kind == BLOCK::Wedge) {
            auto *w = static_cast<BLOCK_Wedge *>(b);
            w->SetIngredientZ(0, 13, true);
            w->SetThickness(0, 3);
        }
    }
}

TEST_F(MainWindowTest, TheExtendedQ5800ConfigurationIsTheWritersOutputOfItsChain)
{
    auto window = Start();
    BuildExtendedChain();
    // The title says what the file is: an example with the printout's block
    // names, whose geometry and fields are no real separator's.
    ProjectTitle = "Example for the Q5800 settings printout: its block names, with illustrative geometry and "
                   "fields (not the real separator)";
    window->CmRenewBlocks();
    window->TuneOnBeamAxis();
    SetMultipoleFields();
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    SetProjectClock([] { return QDateTime(QDate(2026, 12, 14), QTime(12, 0)); });
    const int written = WriteProjectFile(nullptr, buffer, "e_Q5800_WAVO_2018.wpp", 0);
    SetProjectClock(nullptr);
    ASSERT_EQ(written, 1);
    ExpectInstalledDataFile(buffer.data(), ConfigurationPath, "WAVO_WRITE_Q5800_CONFIGURATION");
    ProjectModified = false;
    window->close();
}

// The dialog's first step opens the installed configuration of the working
// folder; a printout then sets its dipoles, multipoles and slits by name.
TEST_F(MainWindowTest, APrintoutAppliesToTheOpenedExtendedConfiguration)
{
    auto window = Start();
    ProjectModified = false;
    PrintoutFilePath.clear();
    const uint32_t savedMask = PrintoutApplyMask;
    auto *dialog = new Q5800printoutDlg(nullptr);
    dialog->show();
    QTest::mouseClick(dialog->findChild<QPushButton *>("pB_Q5800PT_Q5800Load"), Qt::LeftButton);
    EXPECT_TRUE(window->files.ProjectFileName.endsWith(ConfigurationPath))
        << window->files.ProjectFileName.toStdString();
    for (const char *name : {"tuning12", "D1", "D2", "tuning34", "D3", "D4", "I1_slits", "I2_slits", "FP_slits",
                             "I2_wedge", "Q013QA", "Q101QA"})
        EXPECT_NE(Named(name), nullptr) << name;

    const QString printout = tmp.filePath("run.txt");
    WriteText(printout, "title\nBeam: 40 Ar (R730) 18+  140.0 MeV/u x\n"
                        "Seg 1: 3.1\nSeg 2: 3.2\nSeg 3: 3.3\nSeg 4: 3.4\n"
                        "Z057MS: 1\n"
                        "Z013QA           7.000  1.0\n");
    PrintoutFilePath = printout;
    delete dialog;
    dialog = new Q5800printoutDlg(nullptr);
    ASSERT_TRUE(dialog->fileSelected);
    dialog->CmLoad();
    ASSERT_TRUE(dialog->loaded);
    EXPECT_EQ(dialog->printout.quadCount, 9);
    EXPECT_EQ(dialog->printout.quadFound, 1);
    // Dipoles, quadrupoles and the I2 slits.
    PrintoutApplyMask = (1u << 9) | (1u << 10) | (1u << 13);
    UseManualQuadFactor = 0;
    for (int n = 1; n <= 15; ++n)
        dialog->findChild<QCheckBox *>(QString("cB_Q5800PT_%1").arg(n))->setChecked(PrintoutItemOn(PrintoutApplyMask, n));
    dialog->findChild<QCheckBox *>("cB_Q5800PT_Special_Factor_Use")->setChecked(false);
    dialog->CmCalculate();
    const double brho[6] = {3.1, 3.1, 3.2, 3.3, 3.3, 3.4};
    const char *dipoles[6] = {"tuning12", "D1", "D2", "tuning34", "D3", "D4"};
    for (int k = 0; k < 6; ++k)
        EXPECT_NEAR(static_cast<BLOCK_D *>(Named(dipoles[k]))->GetBrho(), brho[k], 1e-9) << dipoles[k];
    EXPECT_DOUBLE_EQ(static_cast<BLOCK_Drift *>(Named("Q013QA"))->QuadField, 7.0);
    EXPECT_NEAR(static_cast<BLOCK_Drift *>(Named("Q014QB"))->QuadField, -5.4, 1e-4); // untouched: not in the printout
    EXPECT_DOUBLE_EQ(Named("I2_slits")->ApertureX.Slits.PlusEdge, 29.56);
    // Save As was asked for the changed configuration.
    EXPECT_EQ(window->saveAsAsked, 1);
    dialog->close();
    delete dialog;
    PrintoutApplyMask = savedMask;
    UseManualQuadFactor = 1;
    PrintoutFilePath.clear();
    ProjectModified = false;
    window->close();
}

} // namespace
