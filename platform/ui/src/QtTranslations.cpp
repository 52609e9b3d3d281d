#include "ui/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace ui
{

namespace
{

// The name of the installed catalogue among the application's children: a
// second call finds it, a new application object has none.
constexpr char kCatalogueName[] = "lurien_qtbase_es";

} // namespace

bool installSpanishQtTexts()
{
    QCoreApplication *application = QCoreApplication::instance();
    if (application == nullptr)
        return false;
    const QString name = QString::fromLatin1(kCatalogueName);
    if (application->findChild<QTranslator *>(name, Qt::FindDirectChildrenOnly) != nullptr)
        return true;
    auto *catalogue = new QTranslator(application);
    catalogue->setObjectName(name);
    if (!catalogue->load(QLocale(QLocale::Spanish), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete catalogue;
        return false;
    }
    return QCoreApplication::installTranslator(catalogue);
}

} // namespace ui
