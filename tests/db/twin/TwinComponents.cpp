/*
 * Loads a small definition into an owner of a local class, and tells this library's query class
 * from others of the same name.
 */
#include "TwinComponents.h"

#include "db/ComponentRegistry.h"
#include "db/Definition.h"
#include "db/Query.h"

namespace
{

// The unnamed namespace keeps this type distinct from a TwinQuery elsewhere, though both carry the
// same class name.
class TwinQuery : public db::Query
{
    Q_OBJECT
public:
    using db::Query::Query;
};

class TwinOnlyQuery : public db::Query
{
    Q_OBJECT
public:
    using db::Query::Query;
};

class TwinOwner : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
};

DB_REGISTER_COMPONENT(TwinQuery);
DB_REGISTER_COMPONENT(TwinOnlyQuery);

} // namespace

QObject *twinLoadDefinition(QObject *parent)
{
    auto *owner = new TwinOwner(parent);
    owner->setObjectName(QStringLiteral("DtmGemela"));
    db::loadDefinitionText(owner,
                           R"({"components": [{"class": "TwinQuery", "name": "QryGemela"},
                                              {"class": "TwinOnlyQuery", "name": "QrySola"}]})",
                           "gemela.json");
    return owner;
}

bool twinIsLibraryQuery(QObject *component)
{
    // qobject_cast compares meta-objects, not class names, so a namesake from another binary gives
    // false, as does null.
    return qobject_cast<TwinQuery *>(component) != nullptr;
}

#include "TwinComponents.moc"
