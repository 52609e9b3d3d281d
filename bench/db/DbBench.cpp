// One million rows of the accounting movement layout in a client data set:
// filling it (record by record, and by adopting a provider's packet),
// reading every field of every row, and the memory the rows take against
// their raw text size.

#include "MovementRows.h"

#include "db/ClientDataSet.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

namespace
{

constexpr int RowCount = 1000000;

qint64 peakRssBytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return qint64(usage.ru_maxrss) * 1024;
}

qint64 dataSetBytes(const db::DataSet &dataSet)
{
    return dataSet.recordStore().memoryUsage() +
           qint64(dataSet.recordOrder().capacity() * sizeof(db::RecordId));
}

void reportMemory(benchmark::State &state, const db::DataSet &dataSet, qint64 rawBytes,
                  qint64 rssBefore)
{
    const double mib = 1024.0 * 1024.0;
    state.counters["rows"] = double(dataSet.recordOrder().size());
    state.counters["raw_text_MiB"] = double(rawBytes) / mib;
    state.counters["store_MiB"] = double(dataSetBytes(dataSet)) / mib;
    state.counters["store_per_raw"] = double(dataSetBytes(dataSet)) / double(rawBytes);
    state.counters["peak_rss_MiB"] = double(peakRssBytes()) / mib;
    state.counters["rss_growth_MiB"] = double(peakRssBytes() - rssBefore) / mib;
}

void setRow(db::DataSet &dataSet, const bench::MovementRow &row)
{
    dataSet.field(0)->setAsString(row.businessUnit);
    dataSet.field(1)->setAsString(row.costCentre);
    dataSet.field(2)->setAsString(row.account);
    dataSet.field(3)->setAsFloat(row.amount);
    dataSet.field(4)->setAsString(row.nature);
    dataSet.field(5)->setAsString(row.remark);
    if (!row.taxId.isEmpty())
        dataSet.field(6)->setAsString(row.taxId);
}

// The made-up rows alone: what the two fills below spend before the data layer.
void GenerateRowsOnly(benchmark::State &state)
{
    for (auto _ : state) {
        bench::MovementRows rows;
        bench::MovementRow row;
        qint64 rawBytes = 0;
        for (int i = 0; i < RowCount; ++i) {
            rows.next(row);
            rawBytes += bench::MovementRows::rawTextSize(row);
        }
        benchmark::DoNotOptimize(rawBytes);
    }
    state.SetItemsProcessed(state.iterations() * RowCount);
}

// Through the data set's edit cycle, as a program filling an in-memory list does.
void FillByAppend(benchmark::State &state)
{
    for (auto _ : state) {
        const qint64 rssBefore = peakRssBytes();
        db::ClientDataSet dataSet;
        dataSet.setFieldDefs(bench::movementFieldDefs());
        dataSet.createDataSet();
        dataSet.setLogChanges(false);
        dataSet.disableControls();
        bench::MovementRows rows;
        bench::MovementRow row;
        qint64 rawBytes = 0;
        for (int i = 0; i < RowCount; ++i) {
            rows.next(row);
            rawBytes += bench::MovementRows::rawTextSize(row);
            dataSet.append();
            setRow(dataSet, row);
            dataSet.post();
        }
        state.PauseTiming();
        reportMemory(state, dataSet, rawBytes, rssBefore);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * RowCount);
}

// As rows arrive from a provider: the packet, then taken over by the client
// data set without copying.
void FillPacketAndOpen(benchmark::State &state)
{
    for (auto _ : state) {
        const qint64 rssBefore = peakRssBytes();
        qint64 rawBytes = 0;
        db::ClientDataSet dataSet;
        dataSet.setData(bench::movementPacket(RowCount, rawBytes));
        state.PauseTiming();
        reportMemory(state, dataSet, rawBytes, rssBefore);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * RowCount);
}

// Every field of every row, as the export reads them to build its lines.
void IterateEveryField(benchmark::State &state)
{
    db::ClientDataSet dataSet;
    qint64 rawBytes = 0;
    dataSet.setData(bench::movementPacket(RowCount, rawBytes));
    const QList<db::Field *> &fields = dataSet.fields();
    for (auto _ : state) {
        qint64 characters = 0;
        double total = 0;
        int nullTaxIds = 0;
        for (dataSet.first(); !dataSet.eof(); dataSet.next()) {
            characters += fields[0]->asString().size() + fields[1]->asString().size() +
                          fields[2]->asString().size() + fields[4]->asString().size() +
                          fields[5]->asString().size();
            total += fields[3]->asFloat();
            if (fields[6]->isNull())
                ++nullTaxIds;
            else
                characters += fields[6]->asString().size();
        }
        benchmark::DoNotOptimize(characters);
        benchmark::DoNotOptimize(total);
        benchmark::DoNotOptimize(nullTaxIds);
    }
    state.SetItemsProcessed(state.iterations() * RowCount);
}

} // namespace

BENCHMARK(GenerateRowsOnly)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(FillByAppend)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(FillPacketAndOpen)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(IterateEveryField)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
