#pragma once
// A band of a report: the page header printed at the top of every page, a
// master data band printed once per record of its data set, or the page
// footer printed at the bottom of every page.

#include "report/ReportExport.h"
#include "report/ReportObjects.h"

#include <QString>

#include <memory>
#include <vector>

namespace report
{

enum class BandKind { PageHeader, MasterData, PageFooter };

class LURIEN_REPORT_EXPORT Band
{
public:
    Band(BandKind kind, const QString &name, double height);

    BandKind kind() const { return m_kind; }
    const QString &name() const { return m_name; }
    // The designed height in millimetres; stretching memos make it taller.
    double height() const { return m_height; }
    void setHeight(double height) { m_height = height; }
    // Master data bands: the report name of the data set they go through.
    const QString &dataSetName() const { return m_dataSetName; }
    void setDataSetName(const QString &name) { m_dataSetName = name; }

    Memo &addMemo(const QString &name, const QRectF &bounds, const QString &text = {});
    // A memo with its font and alignment.
    Memo &addMemo(const QString &name, const QRectF &bounds, const QString &text, const QFont &font,
                  Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop);
    // "Página: [PAGE#]", "Fecha: [DATE]" and "Hora: [TIME]" one under the
    // other, right-aligned in the 40 mm that end at `right`.
    void addPageStamp(double right, const QFont &font);
    Picture &addPicture(const QString &name, const QRectF &bounds);
    const std::vector<std::unique_ptr<ReportObject>> &objects() const { return m_objects; }
    // By name without regard to case; nullptr when missing.
    ReportObject *findObject(const QString &name) const;

private:
    BandKind m_kind;
    QString m_name;
    double m_height;
    QString m_dataSetName;
    std::vector<std::unique_ptr<ReportObject>> m_objects;
};

} // namespace report
