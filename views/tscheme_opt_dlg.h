// The options of the painted set-up scheme: the initial direction of the
// beam line, the size of the scheme view in chart cells, its margin and
// background, and one colour per kind of block. The colours are edited on a
// copy; OK writes everything into SchemeSettings and asks the main window to
// reload the scheme.
#pragma once

#include <QDialog>

#include <cstdint>
#include <memory>

namespace Ui {
class TSchemeOptDlg;
}

class TSchemeOptDlg : public QDialog
{
    Q_OBJECT
public:
    static constexpr int ColourCount = 22;
    // The block names of the combo, in the order of the colours.
    static const char *const BlockNames[ColourCount];
    // The colour of SchemeSettings at index i of the combo.
    static uint32_t &SchemeColour(int i);

    explicit TSchemeOptDlg(QWidget *parent);
    ~TSchemeOptDlg() override;

    int BlockIndex() const { return blockIndex; }
    uint32_t BlockColour(int i) const { return blockColours[i]; }
    // Replaces the colour of the shown block, as the colour dialog does.
    void SetBlockColour(const QColor &colour);

signals:
    void sendReloadScheme();
    void sendPositionAnimation();

public slots:
    void CmCBchanged();
    void ClickFromColorDlg();
    void CmOk();
    void CmCancel();

private:
    std::unique_ptr<Ui::TSchemeOptDlg> form;
    int blockIndex = 0;
    uint32_t blockColours[ColourCount] = {};
    bool ready = false;
};
