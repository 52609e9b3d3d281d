#include "report/Band.h"

namespace report
{

ReportObject::~ReportObject() = default;

Band::Band(BandKind kind, const QString &name, double height)
    : m_kind(kind), m_name(name), m_height(height)
{
}

Memo &Band::addMemo(const QString &name, const QRectF &bounds, const QString &text)
{
    auto memo = std::make_unique<Memo>(name, bounds);
    memo->text = text;
    Memo &added = *memo;
    m_objects.push_back(std::move(memo));
    return added;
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
    for (const auto &object : m_objects)
        if (object->name.compare(name, Qt::CaseInsensitive) == 0)
            return object.get();
    return nullptr;
}

} // namespace report
