// The page of one nucleus: a title line, the transmission statistics of its
// calculated result rows (mode 0) and its data-base information, in one HTML
// text shown read-only with Save As and Print. A press with the right button
// closes it.
#pragma once

#include "widgets/list_windows.h"

#include <memory>
#include <vector>

class Ccalc;
class Celement;

class TShowCalc : public TListWinString
{
    Q_OBJECT

public:
    // mode: 0 transmission statistics, 1 data-base information.
    TShowCalc(QWidget *parent, const Celement &nucleus, int mode);
    ~TShowCalc() override;

    int PageMode() const { return pageMode; }
    // Result-table indexes of the nucleus's rows, in table and display order.
    const std::vector<int> &FoundRows() const { return foundRows; }
    const std::vector<int> &OrderedRows() const { return orderedRows; }
    // The page's own fragment when the nucleus has no result rows, else null.
    const Ccalc *OwnFragment() const { return fragment.get(); }
    const QString &Page() const { return page; }

signals:
    void sendCmDiscovery();

public slots:
    void CmTOI();
    void CmTokai();
    void CmIsomer();
    void CmIsomerWAVO();
    void CmChemistry();
    void CmNNDC();
    void CmNNDCv();
    void CmAnalysis();
    void CmWAVOdatabase();
    void CmDecayAnalysis();
    void CmBranch();
    void CmDiscovery();

public:
    // The address of the nucleus's picture in the outside isomer chart;
    // empty when the nucleus is not listed.
    QString IsomerPictureAddress() const;
    // The encyclopaedia page of the element.
    QString ElementPageAddress() const;

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    void FindRows();
    void AppendTitleLine();
    void AddActions();

    int pageMode;
    std::vector<int> foundRows, orderedRows;
    bool noRows = true;
    std::unique_ptr<Celement> nucleus;
    std::unique_ptr<Ccalc> fragment;
    QString page;
};
