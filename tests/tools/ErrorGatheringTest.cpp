// The run's errors move out of the shared library's list as the rows go:
// the list never holds many, and what it held, with what it holds at the
// end, is every message in its order.
#include "ErrorGathering.h"

#include "db/ClientDataSet.h"

#include <gtest/gtest.h>

namespace exportcli
{

namespace
{

class NoProgress : public IProgresoProceso
{
public:
    void Iniciar(int) override {}
    void Item(int, const QString &) override {}
    void ItemTerminado() override { ++finished; }
    void Error(const QString &) override {}
    void Mensaje(const QString &) override {}
    void Finalizar() override {}
    bool Continuar() override { return true; }
    int finished = 0;
};

QString message(int row)
{
    return QStringLiteral("'NIT-%1A' no es un valor de punto flotante válido").arg(row);
}

TEST(ErrorGathering, TheLibrarysListStaysSmallAndNoMessageIsLostOrMoved)
{
    db::ClientDataSet library;
    library.addField(db::FieldDef{QStringLiteral("TXT_ERRO"), db::FieldType::String, 1024});
    library.createDataSet();
    ErrorList errors;
    auto progress = std::make_unique<NoProgress>();
    NoProgress &inner = *progress;
    ErrorGathering gathering(std::move(progress), library, errors);

    constexpr int rows = 30000;
    int most = 0;
    for (int row = 1; row <= rows; ++row) {
        // Every third row fails, as the run writes its error.
        if (row % 3 == 0) {
            library.append();
            library.fieldByName(QStringLiteral("TXT_ERRO"))->setAsString(message(row));
            library.post();
        }
        gathering.ItemTerminado();
        most = std::max(most, library.recordCount());
    }
    EXPECT_EQ(inner.finished, rows) << "the caller's progress hears of every row";
    EXPECT_LE(most, 4096);
    EXPECT_GT(errors.size(), 0) << "moved while the rows went";
    takeErrors(library, errors);
    EXPECT_EQ(library.recordCount(), 0);
    ASSERT_EQ(errors.size(), rows / 3);
    for (int i = 0; i < errors.size(); ++i)
        ASSERT_EQ(errors.at(i), message(3 * (i + 1))) << i;
}

TEST(ErrorGathering, AListNeverOpenedGivesNothing)
{
    db::ClientDataSet library;
    ErrorList errors;
    takeErrors(library, errors);
    EXPECT_TRUE(errors.isEmpty());
}

} // namespace

} // namespace exportcli
