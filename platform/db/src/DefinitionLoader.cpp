/*
 * Builds the components a JSON definition describes as children of an owner object. Reading goes
 * in three passes over the whole list: create every component, configure each from its JSON, then
 * complete the loading. Names are thus all in place before a property refers to one, whatever the
 * order in the text. A DefinitionError or rtl::Exception raised during the passes deletes what was
 * created, and the caller gets a DefinitionError that names the source.
 */
#include "db/Definition.h"

#include "db/ComponentRegistry.h"
#include "db/DataSet.h"
#include "db/Field.h"
#include "db/Loadable.h"
#include "db/Params.h"

#include <QFile>
#include <QMetaEnum>
#include <QMetaProperty>

#include <nlohmann/json.hpp>

#include <vector>

namespace db
{

namespace
{

using Json = nlohmann::ordered_json;

QString qs(const std::string &text)
{
    return QString::fromStdString(text);
}

// Everything about one definition being read: where it comes from, for the
// messages, and what it created, for the clean-up after a fault.
class DefinitionReader
{
public:
    DefinitionReader(QObject *owner, const QString &sourceName)
        : m_owner(owner), m_source(sourceName)
    {
    }

    void read(const QByteArray &text);

private:
    // Points into the parsed JSON and the registry without owning either, so an entry is usable
    // only while the document in read() stands unchanged.
    struct Entry {
        QObject *component;
        const Json *definition;
        const ComponentRegistry::ComponentClass *componentClass;
    };

    // Being noreturn, it lets callers use a checked value right after the test, and lets
    // value-returning functions end in a failure.
    [[noreturn]] void fail(const QString &what) const
    {
        throw DefinitionError(QStringLiteral("%1: %2").arg(m_source, what));
    }
    [[noreturn]] void failIn(const QObject *component, const QString &what) const
    {
        fail(QStringLiteral("component '%1': %2").arg(component->objectName(), what));
    }

    QString requiredText(const Json &object, const char *key, const QString &where) const;
    Entry createComponent(const Json &definition);
    void configure(const Entry &entry);
    void complete(const Entry &entry);
    void configureItems(const Entry &entry);
    void setProperty(QObject *target, const QObject *component, const QString &context,
                     const std::string &key, const Json &value);
    QVariant propertyValue(const QMetaProperty &property, const QObject *component,
                           const QString &context, const std::string &key, const Json &value) const;
    void checkListOfObjects(const QObject *component, const Json &list, const char *key,
                            const char *item) const;
    void addParams(QObject *component, Params *list, const Json &params);
    void addFields(QObject *component, const Json &fields);
    void cleanUp();

    QObject *m_owner;
    QString m_source;
    // In creation order: configured and completed forwards, deleted backwards.
    std::vector<Entry> m_created;
};

void DefinitionReader::read(const QByteArray &text)
{
    // Outlives all three passes, as the entries in m_created point into it.
    Json root;
    try {
        // Parsed as a range with an explicit end, so the length comes from the byte array and not
        // from a terminating zero.
        root = Json::parse(text.constData(), text.constData() + text.size());
    } catch (const Json::parse_error &e) {
        fail(QStringLiteral("malformed JSON at byte %1").arg(e.byte));
    }
    if (!root.is_object())
        fail(QStringLiteral("the definition is no JSON object"));
    // Checked before the owner is touched, so a misspelt key stops the load instead of being
    // passed over.
    for (const auto &[key, value] : root.items()) {
        if (key != "name" && key != "components")
            fail(QStringLiteral("unknown key '%1'").arg(qs(key)));
    }
    // Set before the components are read, because a property may refer to the owner by this name.
    if (root.contains("name"))
        m_owner->setObjectName(requiredText(root, "name", QStringLiteral("the definition")));
    const auto components = root.find("components");
    if (components == root.end() || !components->is_array())
        fail(QStringLiteral("\"components\" must be a list"));

    try {
        for (const Json &definition : *components)
            m_created.push_back(createComponent(definition));
        // Starts only when every component exists, so the first one may refer to the last.
        for (const Entry &entry : m_created)
            configure(entry);
        // Runs last, so endLoading finds every component with its properties, parameters and
        // fields set, not just its own.
        for (const Entry &entry : m_created)
            complete(entry);
    } catch (const DefinitionError &) {
        // The message already carries the source, so the error goes on as it is; passing it
        // through fail() would put the source in front twice.
        cleanUp();
        throw;
    } catch (const rtl::Exception &e) {
        cleanUp();
        fail(e.message());
    }
}

// A key that is absent, holds something other than text or holds an empty text gives the same
// error. `where` opens the message: with "component 'Orders'" and "class" it reads: component
// 'Orders' needs a text "class".
QString DefinitionReader::requiredText(const Json &object, const char *key,
                                       const QString &where) const
{
    const auto it = object.find(key);
    if (it == object.end() || !it->is_string() || it->get<std::string>().empty())
        fail(QStringLiteral("%1 needs a text \"%2\"").arg(where, QString::fromLatin1(key)));
    return qs(it->get<std::string>());
}

DefinitionReader::Entry DefinitionReader::createComponent(const Json &definition)
{
    if (!definition.is_object())
        fail(QStringLiteral("every component must be a JSON object"));
    const QString name = requiredText(definition, "name", QStringLiteral("a component"));
    const QString className =
        requiredText(definition, "class", QStringLiteral("component '%1'").arg(name));
    // Looks at the owner's direct children, so a name also clashes with a child the owner had
    // before the load.
    if (m_owner->findChild<QObject *>(name, Qt::FindDirectChildrenOnly))
        fail(QStringLiteral("component '%1' is defined twice").arg(name));
    if (!ComponentRegistry::instance().contains(className))
        fail(QStringLiteral("component '%1': class '%2' not found").arg(name, className));
    // The class of the owner's own image, when a loaded library brings one of the same name.
    const auto &componentClass =
        ComponentRegistry::instance().componentClass(className, m_owner->metaObject());
    QObject *component = componentClass.create(m_owner);
    component->setObjectName(name);
    // Announced before any property is set; complete() makes the matching endLoading call once the
    // whole definition is configured.
    if (auto *loadable = dynamic_cast<Loadable *>(component))
        loadable->beginLoading();
    return {component, &definition, &componentClass};
}

void DefinitionReader::complete(const Entry &entry)
{
    auto *loadable = dynamic_cast<Loadable *>(entry.component);
    if (!loadable)
        return;
    try {
        loadable->endLoading();
    } catch (const rtl::Exception &e) {
        // Adds the component's name, which the exception from endLoading need not mention.
        failIn(entry.component, e.message());
    }
}

void DefinitionReader::configure(const Entry &entry)
{
    try {
        configureItems(entry);
    } catch (const DefinitionError &) {
        // Already worded by failIn or fail; the next handler would add the component's name a
        // second time.
        throw;
    } catch (const rtl::Exception &e) {
        failIn(entry.component, e.message());
    }
}

void DefinitionReader::configureItems(const Entry &entry)
{
    QObject *component = entry.component;
    // The JSON type keeps the order of the text, so properties, params and fields are applied in
    // the order they were written. Where one setting depends on another, the definition has to
    // list them accordingly.
    for (const auto &[key, value] : entry.definition->items()) {
        if (key == "name" || key == "class")
            continue;
        if (key == "properties") {
            if (!value.is_object())
                failIn(component, QStringLiteral("\"properties\" must be a JSON object"));
            for (const auto &[property, propertyValue] : value.items())
                setProperty(component, component, QString(), property, propertyValue);
        } else if (key == "params") {
            // A class without an accessor for parameters yields null, which addParams reports as
            // an error.
            Params *list =
                entry.componentClass->params ? entry.componentClass->params(component) : nullptr;
            addParams(component, list, value);
        } else if (key == "fields") {
            addFields(component, value);
        } else {
            failIn(component, QStringLiteral("unknown key '%1'").arg(qs(key)));
        }
    }
}

// Property names match exactly or, failing that, without regard to case.
int findProperty(const QMetaObject *meta, const std::string &key)
{
    // The exact match goes first so that, of two names differing only in case, the one written
    // wins. Otherwise the first match in index order is taken: "dataset" finds "dataSet".
    const int exact = meta->indexOfProperty(key.c_str());
    if (exact >= 0)
        return exact;
    for (int i = 0; i < meta->propertyCount(); ++i) {
        if (qstricmp(meta->property(i).name(), key.c_str()) == 0)
            return i;
    }
    return -1;
}

// `target` receives the value while `component` is the one named in messages. They differ for
// fields, where `context` adds which field is meant.
void DefinitionReader::setProperty(QObject *target, const QObject *component,
                                   const QString &context, const std::string &key,
                                   const Json &value)
{
    const QMetaObject *meta = target->metaObject();
    const int index = findProperty(meta, key);
    // A read-only property is reported in the same words as one that does not exist.
    if (index < 0 || !meta->property(index).isWritable())
        failIn(component, context + QStringLiteral("unknown property '%1' of class %2")
                                        .arg(qs(key), QString::fromLatin1(meta->className())));
    const QMetaProperty property = meta->property(index);
    const QVariant converted = propertyValue(property, component, context, key, value);
    // write() converts the variant to the property's own type and returns false when it cannot, so
    // a value of the wrong kind is caught here and not in propertyValue.
    if (!property.write(target, converted))
        failIn(component, context + QStringLiteral("invalid value %1 for property '%2'")
                                        .arg(qs(value.dump()), qs(key)));
}

QVariant DefinitionReader::propertyValue(const QMetaProperty &property, const QObject *component,
                                         const QString &context, const std::string &key,
                                         const Json &value) const
{
    const QString where = context + QStringLiteral("property '%1'").arg(qs(key));
    if (property.metaType().flags() & QMetaType::PointerToQObject) {
        // A reference to another component of the same owner, by name.
        if (value.is_null())
            return QVariant::fromValue<QObject *>(nullptr);
        if (!value.is_string())
            failIn(component, where + QStringLiteral(" names a component"));
        const QString name = qs(value.get<std::string>());
        // The owner's own name is tried first. The search then covers all descendants, not only
        // direct children as in the duplicate check of createComponent.
        QObject *referenced =
            name == m_owner->objectName() ? m_owner : m_owner->findChild<QObject *>(name);
        if (!referenced)
            failIn(component, where + QStringLiteral(": component '%1' not found").arg(name));
        return QVariant::fromValue(referenced);
    }
    // Texts are taken as key names; a number falls through to the switch and is written as an
    // integer.
    if (property.isEnumType() && value.is_string()) {
        const QMetaEnum metaEnum = property.enumerator();
        bool ok = false;
        const QByteArray keys = QByteArray::fromStdString(value.get<std::string>());
        // A flag type accepts several keys joined by "|", as in "A|B"; a plain enum takes exactly
        // one.
        const int number = metaEnum.isFlag() ? metaEnum.keysToValue(keys.constData(), &ok)
                                             : metaEnum.keyToValue(keys.constData(), &ok);
        if (!ok)
            failIn(component, where + QStringLiteral(": '%1' is no %2")
                                          .arg(QString::fromLatin1(keys),
                                               QString::fromLatin1(metaEnum.name())));
        return number;
    }
    switch (value.type()) {
    case Json::value_t::null:
        // A default-constructed value of the property's type, so null sets an int property to 0
        // and a text property to an empty text.
        return QVariant(property.metaType());
    case Json::value_t::boolean:
        return value.get<bool>();
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
        // Handed over as 64 bits whatever the size of the property; the write in setProperty
        // converts it.
        return QVariant::fromValue(value.get<qint64>());
    case Json::value_t::number_float:
        return value.get<double>();
    case Json::value_t::string:
        return qs(value.get<std::string>());
    case Json::value_t::array: {
        // An empty list is valid and gives an empty string list; a single element that is not text
        // rejects the whole value.
        QStringList lines;
        for (const Json &line : value) {
            if (!line.is_string())
                failIn(component, where + QStringLiteral(": a list holds texts only"));
            lines.append(qs(line.get<std::string>()));
        }
        return lines;
    }
    default:
        failIn(component, where + QStringLiteral(": unsupported value"));
    }
}

// Matches the enum key exactly, case included, unlike directionNamed. Unknown is also a value in
// its own right, so callers must judge by `ok` and not by the result.
FieldType fieldTypeNamed(const QString &name, bool &ok)
{
    const QMetaEnum types = QMetaEnum::fromType<FieldType>();
    const int value = types.keyToValue(name.toLatin1().constData(), &ok);
    return ok ? FieldType(value) : FieldType::Unknown;
}

ParamDirection directionNamed(const QString &name, bool &ok)
{
    static const QHash<QString, ParamDirection> directions{
        {QStringLiteral("unknown"), ParamDirection::Unknown},
        {QStringLiteral("input"), ParamDirection::Input},
        {QStringLiteral("output"), ParamDirection::Output},
        {QStringLiteral("inputoutput"), ParamDirection::InputOutput},
        {QStringLiteral("result"), ParamDirection::Result}};
    // Lower-cased to fit the table, so "InputOutput" and "inputoutput" are the same direction.
    const auto it = directions.constFind(name.toLower());
    ok = it != directions.constEnd();
    return ok ? *it : ParamDirection::Input;
}

rtl::Variant variantOf(const Json &value)
{
    switch (value.type()) {
    case Json::value_t::boolean:
        return value.get<bool>();
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned: {
        const qint64 number = value.get<qint64>();
        // Whole numbers take the narrowest of two types: 2147483647 stays an int, 2147483648
        // becomes a 64-bit number.
        if (number >= std::numeric_limits<int>::min() && number <= std::numeric_limits<int>::max())
            return int(number);
        return number;
    }
    case Json::value_t::number_float:
        return value.get<double>();
    case Json::value_t::string:
        return qs(value.get<std::string>());
    default:
        // Whatever is not a boolean, number or text ends here, JSON null included, which is how a
        // definition gives a parameter a null value.
        return rtl::Variant::null();
    }
}

void DefinitionReader::checkListOfObjects(const QObject *component, const Json &list,
                                          const char *key, const char *item) const
{
    if (!list.is_array())
        failIn(component, QStringLiteral("\"%1\" must be a list").arg(QString::fromLatin1(key)));
    // Goes through the whole list before the caller handles its first element, so the callers can
    // look up keys without testing the element's kind again.
    for (const Json &element : list) {
        if (!element.is_object())
            failIn(component,
                   QStringLiteral("every %1 must be a JSON object").arg(QString::fromLatin1(item)));
    }
}

void DefinitionReader::addParams(QObject *component, Params *list, const Json &params)
{
    if (!list)
        failIn(component, QStringLiteral("its class has no parameters"));
    checkListOfObjects(component, params, "params", "parameter");
    for (const Json &definition : params) {
        const QString name = requiredText(
            definition, "name", QStringLiteral("a parameter of '%1'").arg(component->objectName()));
        // A parameter the list already has is updated, and keys the definition leaves out keep
        // their present values. Only a missing one is created, with its type Unknown until
        // "dataType" sets it.
        Param *param = list->findParam(name);
        if (!param)
            param = &list->createParam(FieldType::Unknown, name);
        for (const auto &[key, value] : definition.items()) {
            // Starts as "the value is a text" and, for types and directions, becomes "the text is
            // a known name". With "dataType": 5 it is false at once, no lookup takes place and the
            // error quotes the 5.
            bool ok = value.is_string();
            const QString text = ok ? qs(value.get<std::string>()) : QString();
            if (key == "name") {
                continue;
            } else if (key == "dataType") {
                const FieldType type = ok ? fieldTypeNamed(text, ok) : FieldType::Unknown;
                if (!ok)
                    failIn(component, QStringLiteral("parameter '%1': unknown data type %2")
                                          .arg(name, qs(value.dump())));
                param->setDataType(type);
            } else if (key == "paramType") {
                const ParamDirection direction =
                    ok ? directionNamed(text, ok) : ParamDirection::Input;
                if (!ok)
                    failIn(component, QStringLiteral("parameter '%1': unknown direction %2")
                                          .arg(name, qs(value.dump())));
                param->setDirection(direction);
            } else if (key == "value") {
                param->setValue(variantOf(value));
            } else {
                failIn(component,
                       QStringLiteral("parameter '%1': unknown key '%2'").arg(name, qs(key)));
            }
        }
    }
}

// "providerFlags": ["InUpdate", "InWhere", "InKey", "Hidden"]
int providerFlagsOf(const Json &value, bool &ok)
{
    static const QHash<QString, ProviderFlag> flags{
        {QStringLiteral("inupdate"), ProviderFlag::InUpdate},
        {QStringLiteral("inwhere"), ProviderFlag::InWhere},
        {QStringLiteral("inkey"), ProviderFlag::InKey},
        {QStringLiteral("hidden"), ProviderFlag::Hidden}};
    // An empty list is valid and yields 0, that is, no flags at all. At the first element that is
    // unknown or not text, `ok` turns false and the loop ends, leaving a partial result that the
    // caller must not use.
    ok = value.is_array();
    ProviderFlags result;
    for (const Json &name : value) {
        const auto it = name.is_string() ? flags.constFind(qs(name.get<std::string>()).toLower())
                                         : flags.constEnd();
        if (it == flags.constEnd()) {
            ok = false;
            break;
        }
        result |= *it;
    }
    return int(result);
}

void DefinitionReader::addFields(QObject *component, const Json &fields)
{
    auto *dataSet = qobject_cast<DataSet *>(component);
    if (!dataSet)
        failIn(component, QStringLiteral("only data sets have fields"));
    checkListOfObjects(component, fields, "fields", "field");
    for (const Json &definition : fields) {
        FieldDef def;
        def.name = requiredText(definition, "fieldName",
                                QStringLiteral("a field of '%1'").arg(component->objectName()));
        bool ok = false;
        const QString typeName = requiredText(
            definition, "type",
            QStringLiteral("field '%1' of '%2'").arg(def.name, component->objectName()));
        def.type = fieldTypeNamed(typeName, ok);
        if (!ok)
            failIn(component,
                   QStringLiteral("field '%1': unknown field type '%2'").arg(def.name, typeName));
        // Tested before addField, and against every field the data set has, not only those from
        // this list.
        if (dataSet->findField(def.name))
            failIn(component, QStringLiteral("field '%1' is defined twice").arg(def.name));
        Field *field = dataSet->addField(def);
        // The default name joins the two: field "Id" of "Orders" becomes "OrdersId". It is set
        // before the keys are read, so that a "name" key can replace it.
        field->setObjectName(component->objectName() + def.name);
        for (const auto &[key, value] : definition.items()) {
            if (key == "fieldName" || key == "type")
                continue;
            if (key == "name") {
                field->setObjectName(requiredText(definition, "name", def.name));
            } else if (key == "providerFlags" && value.is_array()) {
                const int flags = providerFlagsOf(value, ok);
                if (!ok)
                    failIn(component, QStringLiteral("field '%1': invalid provider flags %2")
                                          .arg(def.name, qs(value.dump())));
                field->setProviderFlags(ProviderFlags(flags));
            } else {
                // The field is the target, but errors name the data set, with the field in the
                // context.
                setProperty(field, component, QStringLiteral("field '%1': ").arg(def.name), key,
                            value);
            }
        }
    }
}

void DefinitionReader::cleanUp()
{
    // Newest first. Deleting a QObject also takes it out of its parent's children, so the owner
    // keeps no pointer to it and the name is free for another load.
    for (auto it = m_created.rbegin(); it != m_created.rend(); ++it)
        delete it->component;
    m_created.clear();
}

} // namespace

// The reader lasts for this one call; after a successful load the components belong to the owner.
// `sourceName` serves only as the opening of error messages.
void loadDefinitionText(QObject *owner, const QByteArray &json, const QString &sourceName)
{
    DefinitionReader(owner, sourceName).read(json);
}

void loadDefinition(QObject *owner, const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw DefinitionError(
            QStringLiteral("Definition '%1' cannot be read: %2").arg(path, file.errorString()));
    loadDefinitionText(owner, file.readAll(), path);
}

// Looks at direct children only, where the loader puts its components, and throws instead of
// returning null, so callers need no test of the result.
QObject *findComponent(QObject *owner, const QString &name)
{
    QObject *found = owner->findChild<QObject *>(name, Qt::FindDirectChildrenOnly);
    if (!found)
        throw DefinitionError(
            QStringLiteral("Component '%1' not found in '%2'").arg(name, owner->objectName()));
    return found;
}

} // namespace db
