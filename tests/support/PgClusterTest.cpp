// The clusters test programs copy from a test run's template: what a copy
// holds, when a program makes its own with initdb instead, and that copies
// share nothing, neither with each other nor with the template.
#include "PgCluster.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>

#include <memory>

namespace
{

// The first value of `sql` on the database `database` of `cluster`, as the
// test user; invalid when the statement gives no row.
QVariant scalar(const PgCluster &cluster, const QString &database, const QString &sql)
{
    const QString connection = QUuid::createUuid().toString(QUuid::WithoutBraces);
    QVariant value;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connection);
        db.setHostName(cluster.host());
        db.setPort(cluster.port());
        db.setUserName(cluster.user());
        db.setDatabaseName(database);
        if (!db.open())
            ADD_FAILURE() << "cannot open " << database.toStdString() << ": "
                          << db.lastError().text().toStdString();
        QSqlQuery query(db);
        if (query.exec(sql) && query.next())
            value = query.value(0);
    }
    QSqlDatabase::removeDatabase(connection);
    return value;
}

int databasesNamed(const PgCluster &cluster, const QString &name)
{
    return scalar(cluster, cluster.databaseName(),
                  QStringLiteral("SELECT COUNT(*) FROM pg_database WHERE datname = '%1'").arg(name))
        .toInt();
}

// A template whose copies tell themselves apart from a cluster made by
// initdb: its settings name the cluster "plantilla".
QString markedTemplate(const QTemporaryDir &scratch)
{
    const QString folder = scratch.filePath(QStringLiteral("plantilla"));
    PgCluster::prepareTemplate(folder);
    QFile settings(folder + "/data/postgresql.conf");
    EXPECT_TRUE(settings.open(QIODevice::Append));
    settings.write("\ncluster_name = 'plantilla'\n");
    return folder;
}

} // namespace

TEST(TemplateCluster, AProgramCopiesTheTemplateOnlyWhenItFits)
{
    QTemporaryDir scratch;
    const QString folder = markedTemplate(scratch);
    const struct {
        const char *what;
        QString folder;
        QByteArray madeBy; // written over the template's record of its programs
        QString clusterName;
    } cases[] = {
        {"as prepared", folder, {}, QStringLiteral("plantilla")},
        {"no such folder", scratch.filePath(QStringLiteral("ninguna")), {}, QString()},
        {"made by other server programs", folder, "/usr/lib/postgresql/9/bin", QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.madeBy.isEmpty()) {
            QFile madeBy(folder + "/bindir");
            ASSERT_TRUE(madeBy.open(QIODevice::WriteOnly | QIODevice::Truncate));
            madeBy.write(c.madeBy);
        }
        PgCluster cluster(c.folder);
        EXPECT_EQ(
            scalar(cluster, cluster.databaseName(), QStringLiteral("SHOW cluster_name")).toString(),
            c.clusterName);
        // Either way the test user and its default database are there.
        EXPECT_EQ(scalar(cluster, cluster.databaseName(), QStringLiteral("SELECT current_user"))
                      .toString(),
                  cluster.user());
    }
}

// Two programs at once on copies of one template, as CTest runs them: each
// has its own server and databases, a restart of one leaves the other
// serving, and a later copy starts from the template as it was prepared.
// The template was prepared over an older one, which it replaced whole.
TEST(TemplateCluster, CopiesShareNothingWithEachOtherOrTheTemplate)
{
    QTemporaryDir scratch;
    const QString folder = scratch.filePath(QStringLiteral("plantilla"));
    PgCluster::prepareTemplate(folder);
    QFile stale(folder + "/data/sobrante");
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.close();
    markedTemplate(scratch);
    EXPECT_FALSE(QFile::exists(stale.fileName()));

    PgCluster first(folder);
    PgCluster second(folder);
    EXPECT_NE(first.port(), second.port());
    first.createDatabase(QStringLiteral("solo_primera"));
    EXPECT_EQ(databasesNamed(first, QStringLiteral("solo_primera")), 1);
    EXPECT_EQ(databasesNamed(second, QStringLiteral("solo_primera")), 0);

    first.shutDown();
    EXPECT_EQ(scalar(second, second.databaseName(), QStringLiteral("SELECT 1")).toInt(), 1);
    first.startUp();

    PgCluster later(folder);
    EXPECT_EQ(databasesNamed(later, QStringLiteral("solo_primera")), 0);
    EXPECT_EQ(scalar(later, later.databaseName(), QStringLiteral("SHOW cluster_name")).toString(),
              QStringLiteral("plantilla"));
}
