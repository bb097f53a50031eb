// The two-body fragment information window, headless, on prefragment maps
// filled by hand: the first row names the fissile nucleus or the projectile,
// energies and excitations in fixed notation, the cross section in exponent
// notation with the "zero" picture below 1e-80, and every window keeps the
// values of the moment it was opened.
#include "montecarlo/tmcfisinf_dlg.h"

#include "core/nuclei/element.h"
#include "reactions/fission_cs.h"
#include "reactions/reaction_product_map.h"

#include "support/chain_fixture.h"

#include <gtest/gtest.h>

#include <QLabel>

#include <memory>
#include <string>

namespace {

// Fixture giving each test the same hand-filled map. A test changes only the fields it is about
// and then opens a window, because the window takes its values when it is constructed.
class TwoBodyInfoTest : public FactoryChainTest
{
protected:
    ReactionProductMap map;
    void SetUp() override
    {
        FactoryChainTest::SetUp();
        // 92 protons and 146 neutrons make the 238U that the beam label must show while the map
        // names no fissile nucleus.
        Projectile = new Cproj(92, 146, 92, 125, 1, 1);
        map.primaryFragment = Celement(56, 74, 0);
        map.partner = Celement(36, 72, 0);
        map.fragment = Celement(56, 72, 0);
        map.projectileExcitation = 12.0;
        map.fragmentExcitation = 20.04;
        map.partnerExcitation = 0;
        // The values are picked to exercise the rounding: 31.25 must become 31.3 (a half goes up),
        // 260.36 becomes 260.4, and 48.96 rounds to 49.0 and is shown as 49.
        map.summary[0] = ProductMapSummary{31.25, 125, 260.36, 48.96};
        map.productionCS = 0.5;
    }
};

// Looks the label up by object name. A missing label is recorded as a failure but does not stop
// the test, so the pointer is checked again before it is read.
std::string Text(QWidget &w, const char *name)
{
    auto *label = w.findChild<QLabel *>(name);
    EXPECT_NE(label, nullptr) << name;
    return label ? label->text().toStdString() : std::string();
}
bool PictureShown(QWidget &w)
{
    auto *label = w.findChild<QLabel *>("label_CS0_REF");
    EXPECT_NE(label, nullptr);
    // isHidden() reports only an explicit hide. isVisible() would be false for every child of a
    // dialog that was never shown, as in most of these tests.
    return label && !label->isHidden();
}

TEST_F(TwoBodyInfoTest, TheBeamAsProjectile)
{
    TMCFisInfDlg dialog(nullptr, map);
    EXPECT_EQ(Text(dialog, "label_FISINF_BEAM_STATIC"), "Projectile");
    EXPECT_EQ(Text(dialog, "label_FISINF_STATIC"), "Projectile energy =");
    // Mass number as a superscript before the symbol.
    EXPECT_EQ(Text(dialog, "label_PLOT_FIS_BEAM"), "<sup>238 </sup>U");
    EXPECT_EQ(Text(dialog, "label_PLOT_FIS_FRAGMENT"), "<sup>130 </sup>Ba");
    EXPECT_EQ(Text(dialog, "label_PLOT_FIS_RESID"), "<sup>108 </sup>Kr");
    EXPECT_EQ(Text(dialog, "label_PLOT_FIS_FRAGMENT_FINAL"), "<sup>128 </sup>Ba");
    // 12.0 MeV shows "12", 0 shows "0"; one decimal otherwise.
    EXPECT_EQ(Text(dialog, "label_PHISDLG_EX_beam"), "12");
    EXPECT_EQ(Text(dialog, "label_PHISDLG_EX3"), "20");
    EXPECT_EQ(Text(dialog, "label_PHISDLG_EX4"), "0");
    EXPECT_EQ(Text(dialog, "label_PHISDLG_ANGLE"), "49");
    EXPECT_EQ(Text(dialog, "label_PHISDLG_ENERGY_MAX"), "260.4");
    EXPECT_EQ(Text(dialog, "label_PHISDLG_ENERGY_MIN"), "31.3");
    EXPECT_EQ(Text(dialog, "label_PHISDLG_ENERGY_BEAM"), "125");
    EXPECT_EQ(Text(dialog, "label_PHISDLG_CS"), "5.00e-01");
    EXPECT_FALSE(PictureShown(dialog));
}

TEST_F(TwoBodyInfoTest, AnOwnFissileNucleus)
{
    auto fissile = std::make_unique<FissionCS>(Celement(94, 146, 0), 2);
    // The map holds a plain pointer, so the local unique_ptr stays the owner. The dialog is
    // declared later and is therefore destroyed before the nucleus.
    map.fissile = fissile.get();
    TMCFisInfDlg dialog(nullptr, map);
    EXPECT_EQ(Text(dialog, "label_FISINF_BEAM_STATIC"), "Fissile nucleus");
    EXPECT_EQ(Text(dialog, "label_FISINF_STATIC"), "Fissile nucleus energy =");
    EXPECT_EQ(Text(dialog, "label_PLOT_FIS_BEAM"), "<sup>240 </sup>Pu");
    EXPECT_EQ(Text(dialog, "label_PHISDLG_EX_beam"), "12");
    // The map is a fixture member and outlives this local nucleus, so the pointer is cleared
    // before it would dangle.
    map.fissile = nullptr;
}

TEST_F(TwoBodyInfoTest, TheZeroPictureBelow1e80)
{
    const struct
    {
        double cs;
        const char *text;
        // The limit is strict: 1e-81 shows the picture, 1e-80 itself does not. The number is
        // written in either case.
        bool picture;
    } cases[] = {{0, "0.00e+00", true}, {1e-81, "1.00e-81", true}, {1e-80, "1.00e-80", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        map.productionCS = c.cs;
        TMCFisInfDlg dialog(nullptr, map);
        EXPECT_EQ(Text(dialog, "label_PHISDLG_CS"), c.text);
        EXPECT_EQ(PictureShown(dialog), c.picture);
    }
}

TEST_F(TwoBodyInfoTest, EveryWindowKeepsItsMoment)
{
    auto first = std::make_unique<TMCFisInfDlg>(nullptr, map);
    first->show();
    map.fragment = Celement(50, 82, 0);
    map.summary[0].maxAngle = 10;
    map.productionCS = 0;
    // The first window is still open when the map changes, so a window reading the map live would
    // show 132Sn (50 + 82) and 10 degrees too.
    auto second = std::make_unique<TMCFisInfDlg>(nullptr, map);
    second->show();
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(Text(*first, "label_PLOT_FIS_FRAGMENT_FINAL"), "<sup>128 </sup>Ba");
    EXPECT_EQ(Text(*first, "label_PHISDLG_ANGLE"), "49");
    EXPECT_FALSE(PictureShown(*first));
    EXPECT_EQ(Text(*second, "label_PLOT_FIS_FRAGMENT_FINAL"), "<sup>132 </sup>Sn");
    EXPECT_EQ(Text(*second, "label_PHISDLG_ANGLE"), "10");
    EXPECT_TRUE(PictureShown(*second));
    // Confirming hides this window only. The object must survive it, since the unique_ptr still
    // owns it and the next line queries it.
    first->CmOk();
    EXPECT_FALSE(first->isVisible());
    EXPECT_TRUE(second->isVisible());
}

} // namespace
