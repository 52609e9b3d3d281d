#pragma once
// Component classes by the names stored definitions give them. A definition
// names a class ("SQuery"); the registry creates an instance owned by the data
// module being loaded. The data layer registers its own classes; the module
// registers its subclasses (DB_REGISTER_COMPONENT in a source file).
//
// Two images (the program and a library it loads, or a library loaded twice)
// may register the same name with classes of their own: each registration
// keeps the image it came from, a definition loaded for an owner takes the
// class of the owner's image, and a registration ends when its image is
// unloaded.

#include "db/DbExport.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <concepts>
#include <functional>

namespace db
{

class Params;

class LURIEN_DB_EXPORT ComponentRegistry
{
public:
    struct ComponentClass {
        std::function<QObject *(QObject *owner)> create;
        // The statement parameters of an instance, for classes that have them.
        std::function<Params *(QObject *component)> params;
        // Where the class's code lives: the base address of its image.
        const void *image = nullptr;
    };

    static ComponentRegistry &instance();

    // The entry of class T, made in the image that instantiates this.
    template <class T> static ComponentClass classOf()
    {
        ComponentClass entry;
        entry.create = &create<T>;
        if constexpr (requires(T & t) {
                          {
                              t.params()
                              } -> std::same_as<Params &>;
                      }) {
            entry.params = [](QObject *component) -> Params * {
                return &static_cast<T *>(component)->params();
            };
        }
        entry.image = imageOf(reinterpret_cast<const void *>(&create<T>));
        return entry;
    }
    template <class T> void registerClass(const QString &className)
    {
        registerClass(className, classOf<T>());
    }
    void registerClass(const QString &className, ComponentClass entry);
    // Ends the registration of that name from that image.
    void unregisterClass(const QString &className, const void *image);

    bool contains(const QString &className) const;
    // The class of that name, from the image that holds `requester` (any
    // address of it, such as an owner's meta-object) when that image
    // registered one, else the one registered first. rtl::Exception "Class X
    // not found" for a name nobody registered.
    const ComponentClass &componentClass(const QString &className,
                                         const void *requester = nullptr) const;

    // The base address of the loaded image (program or library) holding an address.
    static const void *imageOf(const void *address);

private:
    template <class T> static QObject *create(QObject *owner) { return new T(owner); }

    ComponentRegistry();
    QHash<QString, QList<ComponentClass>> m_classes; // by upper-cased name, in registration order
};

// One class registered for as long as the image holding this object is loaded.
class ComponentRegistration
{
public:
    ComponentRegistration(const QString &className, ComponentRegistry::ComponentClass entry)
        : m_className(className), m_image(entry.image)
    {
        ComponentRegistry::instance().registerClass(className, std::move(entry));
    }
    ~ComponentRegistration()
    {
        ComponentRegistry::instance().unregisterClass(m_className, m_image);
    }
    ComponentRegistration(const ComponentRegistration &) = delete;
    ComponentRegistration &operator=(const ComponentRegistration &) = delete;

private:
    QString m_className;
    const void *m_image;
};

// Registers a class under its own name while its image is loaded.
#define DB_REGISTER_COMPONENT(Class)                                                               \
    static const ::db::ComponentRegistration Class##Registration(                                  \
        QStringLiteral(#Class), ::db::ComponentRegistry::classOf<Class>())

} // namespace db
