#pragma once
// What the report tests share: in-memory data sets, and reading PDF files
// back with the poppler tools.

#include "db/ClientDataSet.h"

#include "rtl/Variant.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <ostream>

// Failed comparisons of texts show the texts.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace reporttest
{

// An open in-memory data set with the columns and rows given.
std::unique_ptr<db::ClientDataSet> memoryDataSet(const db::FieldDefs &columns,
                                                 const QList<QList<rtl::Variant>> &rows = {});

// The text of a PDF file as pdftotext extracts it (pages end with a form feed).
QString pdfText(const QString &path);
// The font names pdffonts lists for a PDF file.
QStringList pdfFonts(const QString &path);
int pdfPageCount(const QString &path);

} // namespace reporttest
