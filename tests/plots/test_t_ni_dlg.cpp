// The chooser of the fission-fragment excitation-function plot: the
// intermediate mode that takes one isotope as soon as it is chosen, also at
// opening, and the number of isotopes that OK stores (0 for all).
#include "core/nuclei/element.h"
#include "core/state/globals.h"
#include "plots/t_ni_dlg.h"
#include "support/plot_type_memory.h"

#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace {

class ExcitationChooserTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        saved = SettingFragment;
        SettingFragment = &setting;
    }
    void TearDown() override { SettingFragment = saved; }
    static QRadioButton *Radio(QWidget &d, const char *name) { return Find<QRadioButton>(&d, name); }
    static QComboBox *Count(QWidget &d) { return Find<QComboBox>(&d, "cmb_NI"); }
    Creglage setting{50, 74, 50};
    Creglage *saved = nullptr;
};

TEST_F(ExcitationChooserTest, IntermediateModeTakesOneIsotopeAtOpening)
{
    int mode = 1, isotopes = 7;
    T_NI_Dlg d(nullptr, &mode, &isotopes);
    EXPECT_EQ(isotopes, 1); // stored before any click
    EXPECT_TRUE(Radio(d, "rB_NI_MODE_ALL")->isChecked());
    EXPECT_TRUE(Radio(d, "rB_NI_SHOWNI_USER")->isChecked());
    EXPECT_EQ(Count(d)->currentText(), "1");
    EXPECT_FALSE(Count(d)->isEnabled());
    EXPECT_FALSE(Radio(d, "rB_NI_SHOWNI_ALL")->isEnabled());
    EXPECT_FALSE(Radio(d, "rB_NI_SHOWNI_USER")->isEnabled());

    // Back to the final results: still one isotope, now open to change.
    d.show();
    Radio(d, "rB_NI_MODE_FINAL")->click();
    EXPECT_EQ(mode, 0);
    EXPECT_TRUE(Radio(d, "rB_NI_SHOWNI_USER")->isChecked());
    EXPECT_EQ(Count(d)->currentText(), "1");
    EXPECT_TRUE(Count(d)->isEnabled());
    EXPECT_TRUE(Radio(d, "rB_NI_SHOWNI_ALL")->isEnabled());
}

TEST_F(ExcitationChooserTest, OkStoresZeroForAllIsotopes)
{
    // "all isotopes of given element" over a combo that showed 9, and
    // "user's number" with "All" chosen in the combo.
    for (bool viaCombo : {false, true}) {
        SCOPED_TRACE(viaCombo);
        int mode = 0, isotopes = 9;
        T_NI_Dlg d(nullptr, &mode, &isotopes);
        d.show();
        ASSERT_EQ(Count(d)->currentText(), "9");
        if (viaCombo)
            Count(d)->setCurrentIndex(0);
        else
            Radio(d, "rB_NI_SHOWNI_ALL")->click();
        Find<QPushButton>(&d, "pbOk")->click();
        EXPECT_EQ(d.result(), 1);
        EXPECT_EQ(isotopes, 0);
        EXPECT_EQ(mode, 0);
    }
}

} // namespace
