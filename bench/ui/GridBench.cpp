// The data grid over a client data set of the accounting movement layout:
// the resident memory that showing the grid adds (it should not grow with
// the rows), and the time of one scroll by a page and of one jump to a
// far-away row, each repainted. Runs on the offscreen platform.
//
//   QT_QPA_PLATFORM=offscreen build/<x>/bench/ui_bench

#include "MovementRows.h"

#include "db/ClientDataSet.h"
#include "db/DataSource.h"
#include "ui/DBGrid.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QFile>
#include <QScrollBar>
#include <QTableView>

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <memory>

namespace
{

// The process's resident size now (not its peak), in bytes, once freed
// memory has gone back to the system.
qint64 residentBytes()
{
    malloc_trim(0);
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine()) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong() * 1024;
    }
    return 0;
}

// A grid of the given size over the data set, shown and painted once.
std::unique_ptr<ui::DBGrid> showGrid(db::DataSource &source)
{
    auto grid = std::make_unique<ui::DBGrid>();
    grid->resize(900, 600);
    grid->setDataSource(&source);
    grid->show();
    QApplication::processEvents();
    grid->view()->viewport()->repaint();
    return grid;
}

// Qt's one-time costs (fonts, style, the first window) are paid before any
// grid is measured.
void warmUp()
{
    static bool done = false;
    if (done)
        return;
    qint64 rawBytes = 0;
    db::ClientDataSet dataSet;
    dataSet.setData(bench::movementPacket(100, rawBytes));
    db::DataSource source;
    source.setDataSet(&dataSet);
    auto grid = showGrid(source);
    grid->rowScrollBar()->setValue(50);
    grid->view()->viewport()->repaint();
    done = true;
}

struct GridOverRows {
    explicit GridOverRows(int rows)
    {
        warmUp();
        qint64 rawBytes = 0;
        dataSet.setData(bench::movementPacket(rows, rawBytes));
        source.setDataSet(&dataSet);
        before = residentBytes();
        grid = showGrid(source);
        after = residentBytes();
    }
    void report(benchmark::State &state) const
    {
        state.counters["rows"] = double(dataSet.recordCount());
        state.counters["grid_rows"] = double(grid->view()->model()->rowCount());
        state.counters["grid_KiB"] = double(after - before) / 1024.0;
    }

    db::ClientDataSet dataSet;
    db::DataSource source;
    std::unique_ptr<ui::DBGrid> grid;
    qint64 before = 0;
    qint64 after = 0;
};

// A page down through the rows (back to the top at the end), repainted.
void ScrollByPage(benchmark::State &state)
{
    GridOverRows g(int(state.range(0)));
    QScrollBar *bar = g.grid->rowScrollBar();
    for (auto _ : state) {
        const int next = bar->value() + bar->pageStep();
        bar->setValue(next > bar->maximum() ? 0 : next);
        g.grid->view()->viewport()->repaint();
    }
    g.report(state);
}

// A jump to a row far away (a stride through the whole data set), repainted.
void JumpFarAway(benchmark::State &state)
{
    GridOverRows g(int(state.range(0)));
    QScrollBar *bar = g.grid->rowScrollBar();
    const int rows = bar->maximum() + 1;
    int row = 0;
    for (auto _ : state) {
        row = (row + rows / 3 + 7) % rows;
        bar->setValue(row);
        g.grid->view()->viewport()->repaint();
    }
    g.report(state);
}

// For comparison: a plain table view over a model with one row per record
// (read from the data set as painted, like the grid), the view scrolling
// through all of them by itself.
class EveryRowModel : public QAbstractTableModel
{
public:
    explicit EveryRowModel(db::DataSet &dataSet) : m_dataSet(dataSet) {}
    int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : m_dataSet.recordCount();
    }
    int columnCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : m_dataSet.fieldCount();
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        QString text;
        m_dataSet.readRecord(m_dataSet.recordOrder()[size_t(index.row())],
                             [&] { text = m_dataSet.field(index.column())->displayText(); });
        return text;
    }

private:
    db::DataSet &m_dataSet;
};

void EveryRowTableView(benchmark::State &state)
{
    warmUp();
    qint64 rawBytes = 0;
    db::ClientDataSet dataSet;
    dataSet.setData(bench::movementPacket(int(state.range(0)), rawBytes));
    const qint64 before = residentBytes();
    EveryRowModel model(dataSet);
    QTableView view;
    view.resize(900, 600);
    view.setModel(&model);
    view.show();
    QApplication::processEvents();
    view.viewport()->repaint();
    const qint64 after = residentBytes();
    QScrollBar *bar = view.verticalScrollBar();
    for (auto _ : state) {
        const int next = bar->value() + bar->pageStep();
        bar->setValue(next > bar->maximum() ? 0 : next);
        view.viewport()->repaint();
    }
    state.counters["rows"] = double(dataSet.recordCount());
    state.counters["grid_KiB"] = double(after - before) / 1024.0;
}

} // namespace

BENCHMARK(ScrollByPage)->Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(JumpFarAway)->Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(EveryRowTableView)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
