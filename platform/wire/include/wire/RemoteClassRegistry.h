#pragma once
// The class registry store: which program identifier belongs to which class
// identifier of the application server's objects (what the operating
// system's class registry told the original connection component).
//
// Entries come from registerClass() (the module registers its own server
// objects) and from the store file, read once: $LURIEN_CLASS_REGISTRY_FILE,
// by default ~/.config/lurien/classes.ini, section [CLSID], lines
// "{class id}=program id".

#include "wire/WireExport.h"

#include <QHash>
#include <QMutex>
#include <QString>
#include <QUuid>

namespace wire
{

class LURIEN_WIRE_EXPORT RemoteClassRegistry
{
public:
    static RemoteClassRegistry &instance();

    void registerClass(const QUuid &classId, const QString &programId);
    // "" when the class is unknown.
    QString programIdOf(const QUuid &classId) const;
    // The null identifier when the program is unknown (compared without
    // regard to case).
    QUuid classIdOf(const QString &programId) const;

    static QString storeFile();

private:
    RemoteClassRegistry();
    void loadStore();

    mutable QMutex m_mutex;
    QHash<QUuid, QString> m_programs;
    QHash<QString, QUuid> m_classes; // by upper-cased program id
};

} // namespace wire
