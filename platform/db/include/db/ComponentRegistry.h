#pragma once
// Component classes by the names stored definitions give them. A definition
// names a class ("SQuery"); the registry creates an instance owned by the data
// module being loaded. The data layer registers its own classes; the module
// registers its subclasses (DB_REGISTER_COMPONENT in a source file).

#include <QHash>
#include <QObject>
#include <QString>

#include <concepts>
#include <functional>

namespace db
{

class Params;

class ComponentRegistry
{
public:
    struct ComponentClass {
        std::function<QObject *(QObject *owner)> create;
        // The statement parameters of an instance, for classes that have them.
        std::function<Params *(QObject *component)> params;
    };

    static ComponentRegistry &instance();

    template <class T> void registerClass(const QString &className)
    {
        ComponentClass entry;
        entry.create = [](QObject *owner) -> QObject * { return new T(owner); };
        if constexpr (requires(T & t) {
                          {
                              t.params()
                              } -> std::same_as<Params &>;
                      }) {
            entry.params = [](QObject *component) -> Params * {
                return &static_cast<T *>(component)->params();
            };
        }
        registerClass(className, std::move(entry));
    }
    void registerClass(const QString &className, ComponentClass entry);

    bool contains(const QString &className) const;
    // rtl::Exception "Class X not found" for a name nobody registered.
    const ComponentClass &componentClass(const QString &className) const;

private:
    ComponentRegistry();
    QHash<QString, ComponentClass> m_classes; // by upper-cased name
};

// Registers a class under its own name when the program starts.
#define DB_REGISTER_COMPONENT(Class)                                                               \
    static const bool Class##Registered = [] {                                                     \
        ::db::ComponentRegistry::instance().registerClass<Class>(QStringLiteral(#Class));          \
        return true;                                                                               \
    }()

} // namespace db
