/*
 * Fills a band with report objects and finds them again by name. Each add method creates an
 * object, hands it to the band and returns a reference for further settings; the reference
 * survives later additions because the vector holds pointers, not the objects themselves.
 */
#include "report/Band.h"

namespace report
{

ReportObject::~ReportObject() = default;

QFont pixelFont(const QString &family, int pixels, bool bold, bool italic)
{
    QFont font(family);
    font.setPixelSize(pixels);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

Band::Band(BandKind kind, const QString &name, double height)
    : m_kind(kind), m_name(name), m_height(height)
{
}

Memo &Band::addMemo(const QString &name, const QRectF &bounds, const QString &text)
{
    auto memo = std::make_unique<Memo>(name, bounds);
    memo->text = text;
    // Taken before the move, which leaves the local pointer null.
    Memo &added = *memo;
    m_objects.push_back(std::move(memo));
    return added;
}

Memo &Band::addMemo(const QString &name, const QRectF &bounds, const QString &text,
                    const QFont &font, Qt::Alignment alignment)
{
    Memo &memo = addMemo(name, bounds, text);
    memo.font = font;
    memo.alignment = alignment;
    return memo;
}

void Band::addPageStamp(double right, const QFont &font)
{
    const Qt::Alignment alignment = Qt::AlignRight | Qt::AlignTop;
    // Three rows of 4 mm at 0, 4 and 8 take up 12 mm of height; with right at 195.9 they start at
    // 155.9.
    addMemo(QStringLiteral("MemPagina"), QRectF(right - 40, 0, 40, 4),
            QStringLiteral("Página: [PAGE#]"), font, alignment);
    addMemo(QStringLiteral("MemFecha"), QRectF(right - 40, 4, 40, 4),
            QStringLiteral("Fecha: [DATE]"), font, alignment);
    addMemo(QStringLiteral("MemHora"), QRectF(right - 40, 8, 40, 4), QStringLiteral("Hora: [TIME]"),
            font, alignment);
}

Picture &Band::addPicture(const QString &name, const QRectF &bounds)
{
    auto picture = std::make_unique<Picture>(name, bounds);
    Picture &added = *picture;
    m_objects.push_back(std::move(picture));
    return added;
}

ReportObject *Band::findObject(const QString &name) const
{
    // Names are not checked for duplicates when added; the one added first wins.
    for (const auto &object : m_objects)
        if (object->name.compare(name, Qt::CaseInsensitive) == 0)
            return object.get();
    return nullptr;
}

} // namespace report
