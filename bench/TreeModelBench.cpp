// The structure tree model on N structures in N/100 groups: add them all,
// delete 1,000, move a group into another by drag and drop, paste one copied
// structure. The same operations on a QStandardItemModel of the same shape
// run in the same iteration; the ratio is printed only when both trees end
// with the same number of rows. The structure model also writes every change
// into its case record, which the standard model has none of.
//
// Times are the thread's processor time, so that other work on a shared
// machine does not tilt the ratio; both sides are single-threaded.
//
// Each side runs in a child process of its own, once untimed and then timed,
// so that neither pays for the first growth of its heap nor inherits the
// other's free lists. A timed span holds at least 50,000 structures: the
// 5,000-structure workload runs ten times in a row in it and its time is the
// mean of the ten, the 50,000 one runs once. Every side and size follows the
// same rule; a span of 5,000 structures alone lasted about 50 ms, in which
// one stall of the shared machine moved the figure by several points. Both
// sides run once in every iteration, one right after the other and in turns
// first, so that a change in the machine's load hits both alike; "ratio" is
// the median of the seven iterations' ratios, the times are medians. The
// run on ten times the items also reports its time over the time of the
// smaller run ("scaling_10x"): each iteration runs the smaller size too,
// next to the larger one (before it and after it in turns), and the figure
// is the median of the seven pairs' ratios, none left out, so that a load
// that changes between the two benchmarks does not tilt it.
// "standard_scaling_10x" is the same for the standard model. Rows are
// checked equal in every iteration, for both sizes and every repetition.
// With QV_TREES_BENCH_TRACE set, every iteration's times and page faults
// are printed.
//
// "record_only_ratio" is the part of our side that the case record alone
// costs: the same structures with the same attributes and links created and
// 1,000 of them deleted straight in the record, over the standard model's
// time. Our side cannot go below it. "record_scaling_10x" is that part's
// time on ten times the items over its time on the smaller run.
#include <benchmark/benchmark.h>

#include <QHeaderView>
#include <QMimeData>
#include <QStandardItemModel>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <memory>
#include <vector>

#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/services/TreeItemAttributes.h"
#include "caselayer/CaseLayer.h"
#include "caselayer/CaseRecordStore.h"
#include "kernel/CRHierarchies.h"
#include "kernel/CRSegmentedStructureGroup.h"
#include "kernel/CRSegmentedStructure.h"
#include "kernel/CaseRecordAccessors.h"
#include "kernel/ITGenericAttribute.h"
#include "kernel/ITGenericVectorAttribute.h"
#include "kernel/InformationTreeLinkURI.h"
#include "kernel/ITList.h"
#include "kernel/ITListDataContainer.h"
#include "kernel/MedicalCaseRecord.h"
#include "trees/TreeWidgetModel.h"

namespace {

constexpr int kDeleted = 1000;

struct Columns {
    Columns()
    {
        const QMap<QAbstractItemView*, QAbstractItemDelegate*> none;
        auto add = [&](qint16 c, const QString& key, bool specific, QVector<QVariant> range, QVariant mixed) {
            owned.push_back(std::make_unique<TreeWidgetAttribute>(none, c, key, specific, range, mixed, 20, 0));
            set.all.append(owned.back().get());
            if (specific)
                set.itemSpecific.append(owned.back().get());
        };
        add(1, TW_ATT_NAME, true, {}, QVariant());
        add(2, TW_ATT_COLOR, false, {-2, 255}, QStringLiteral("-2,-2,-2"));
        add(3, TW_ATT_TRANS, false, {-2, 3}, QStringLiteral("-2"));
        add(0, TW_ATT_VIS, false, {-2, 2}, QStringLiteral("1"));
        add(4, TW_ATT_CLIP, false, {-2, 2}, QStringLiteral("1"));
        add(5, TW_ATT_SIZE, true, {}, QVariant());
    }
    TreeWidgetAttributeSet set;
    std::vector<std::unique_ptr<TreeWidgetAttribute>> owned;
};

int countRows(const QAbstractItemModel& model, const QModelIndex& parent = QModelIndex())
{
    int rows = model.rowCount(parent);
    for (int r = model.rowCount(parent) - 1; r >= 0; --r)
        rows += countRows(model, model.index(r, 0, parent));
    return rows;
}

// The record the window's case layer makes structures in, as the window's
// project part holds it; the whole-case operations are not used here.
class BenchRecordStore final : public krv::CaseRecordStore {
public:
    explicit BenchRecordStore(kernel::MedicalCaseRecord* record) : m_record(record) {}
    kernel::MedicalCaseRecord* caseRecord() const override { return m_record; }
    void resetCaseRecord() override {}
    void startCaseRecord(const QString&, const QString&) override {}
    void assignResourceId(int, const QString&) override {}
    void deleteCaseRecord() override {}
    std::unique_ptr<kernel::MedicalCaseRecord> replaceCaseRecord(std::unique_ptr<kernel::MedicalCaseRecord>) override
    {
        return nullptr;
    }

private:
    kernel::MedicalCaseRecord* m_record;
};

// Ours: returns the rows left. A structure is made as the program makes
// one: the case layer writes its node into the record, the tree gives it
// its row.
int runStructureModel(int n, const Columns& columns)
{
    kernel::MedicalCaseRecord record;
    auto* top = kernel::getMaskGroup(kernel::getHierarchies(&record));
    const int groups = n / 100;
    for (int g = 0; g < groups; ++g) {
        auto* group = new kernel::CRSegmentedStructureGroup("G" + std::to_string(g));
        kernel::getName(group)->setValue("G" + std::to_string(g));
        kernel::getStructureGroups(top)->getEntries()->addChild(group);
    }
    TreeWidgetModel model(const_cast<TreeWidgetAttributeSet*>(&columns.set), TreeWidgetItem::Mask);
    model.setCaseRecord(&record);
    BenchRecordStore store(&record);
    krv::CaseLayer layer(nullptr);
    layer.setRecordStore(&store);
    for (int i = 0; i < n; ++i) {
        kernel::CRSegmentedStructure* structure = layer.createStructure(
            model.category(), QStringLiteral("S%1").arg(i), QColor(i % 256, 0, 0), nullptr, krv::CaseLayer::NewData::None);
        model.addStructureItem(structure, model.index(i % groups, 0));
    }
    for (int i = 0; i < kDeleted; ++i) {
        const QModelIndex group = model.index(i % groups, 0);
        model.removeStructureItem(model.index(0, 0, group), true);
    }
    std::unique_ptr<QMimeData> drag(model.mimeData({model.index(0, 0)}));
    model.dropMimeData(drag.get(), Qt::MoveAction, -1, -1, model.index(1, 0));
    const QModelIndex last = model.index(model.rowCount() - 1, 0);
    model.addToClipboard(model.index(0, 0, model.index(0, 0)), false);
    model.paste(last);
    return countRows(model);
}

void setText(kernel::InformationTreeNode* node, const char* key, const std::string& value)
{
    if (auto* text = dynamic_cast<kernel::ITStringAttribute*>(node->findByPath(key)))
        text->setValue(value);
}

// The case-record writes of our side without the model.
void runRecordOnly(int n)
{
    kernel::MedicalCaseRecord record;
    auto* top = kernel::getMaskGroup(kernel::getHierarchies(&record));
    kernel::ITListDataContainer* structures = kernel::getStructures(&record)->getEntries();
    const int groups = n / 100;
    std::vector<kernel::ITListDataContainer*> links;
    for (int g = 0; g < groups; ++g) {
        auto* group = new kernel::CRSegmentedStructureGroup("G" + std::to_string(g));
        kernel::getName(group)->setValue("G" + std::to_string(g));
        kernel::getStructureGroups(top)->getEntries()->addChild(group);
        links.push_back(kernel::getStructures(group)->getEntries());
    }
    for (int i = 0; i < n; ++i) {
        const std::string name = "S" + std::to_string(i);
        const std::string id = "mask_0_" + name;
        auto* s = new kernel::CRSegmentedStructure(id);
        setText(s, "Name", name);
        kernel::getColor(s)->setValue({i % 256, 0, 0, 255});
        setText(s, "Transparency", "3");
        setText(s, "Visibility", "2");
        setText(s, "ParentID", "");
        setText(s, "Id", id);
        setText(s, "OriginalDataType", "Mask");
        kernel::getOriginalStructureSize(s)->setValue(0.0);
        structures->addChild(s);
        auto* link = new kernel::InformationTreeLinkURI(name);
        link->setPath("::" + s->getPath());
        links[static_cast<std::size_t>(i % groups)]->addChild(link);
    }
    for (int i = 0; i < kDeleted; ++i) {
        kernel::ITListDataContainer* group = links[static_cast<std::size_t>(i % groups)];
        const std::string name = group->childAt(0)->getKey();
        group->deleteEntry(name);
        structures->deleteEntry("mask_0_" + name);
    }
}

int runStandardModel(int n)
{
    QStandardItemModel model(0, 6);
    const int groups = n / 100;
    for (int g = 0; g < groups; ++g)
        model.appendRow(new QStandardItem(QStringLiteral("G%1").arg(g)));
    for (int i = 0; i < n; ++i) {
        QList<QStandardItem*> row;
        row << new QStandardItem("2") << new QStandardItem(QStringLiteral("S%1").arg(i))
            << new QStandardItem(QStringLiteral("%1,0,0,255").arg(i % 256)) << new QStandardItem("3")
            << new QStandardItem("2") << new QStandardItem("0");
        model.item(i % groups)->appendRow(row);
    }
    for (int i = 0; i < kDeleted; ++i)
        model.item(i % groups)->removeRow(0);
    const QList<QStandardItem*> moved = model.takeRow(0);
    model.item(0)->appendRow(moved);
    QList<QStandardItem*> copy;
    QStandardItem* source = model.item(0)->child(0, 0);
    for (int c = 0; c < 6; ++c)
        copy << model.item(0)->child(0, c)->clone();
    (void)source;
    model.item(model.rowCount() - 1)->appendRow(copy);
    return countRows(model);
}

double threadSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + t.tv_nsec * 1e-9;
}

struct SideRun {
    double seconds = -1;
    int rows = -1;
    double warmSeconds = -1;
    long faults = -1;
};

long minorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// Runs one side in a child process: once untimed, then timed, `repeats`
// times in a row; the time is the mean of the timed runs. Each side so
// starts from the same heap, and none inherits the free lists that another
// side's teardown left behind, which otherwise moves either side's time by
// a factor of two. The child is held to the given processor: on a virtual
// machine the processors run at different speeds, as their hosts' other
// work comes and goes (by up to half again here), and the sides of one
// iteration so run on the same one.
template <class Run>
SideRun runInChild(int processor, int repeats, Run run)
{
    int fds[2];
    if (pipe(fds) != 0)
        return {};
    const pid_t pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        return {};
    }
    if (pid == 0) {
        close(fds[0]);
        if (processor >= 0) {
            cpu_set_t only;
            CPU_ZERO(&only);
            CPU_SET(processor, &only);
            sched_setaffinity(0, sizeof only, &only);
        }
        SideRun result;
        const double warm = threadSeconds();
        const int warmRows = run();
        result.warmSeconds = threadSeconds() - warm;
        const long faults = minorFaults();
        const double start = threadSeconds();
        result.rows = warmRows;
        for (int r = 0; r < repeats; ++r) {
            // Every run of one side ends with the same rows, or none count.
            if (run() != warmRows)
                result.rows = -1;
        }
        result.seconds = (threadSeconds() - start) / repeats;
        result.faults = (minorFaults() - faults) / repeats;
        const bool written = write(fds[1], &result, sizeof result) == static_cast<ssize_t>(sizeof result);
        _exit(written ? 0 : 1);
    }
    close(fds[1]);
    SideRun result;
    if (read(fds[0], &result, sizeof result) != static_cast<ssize_t>(sizeof result))
        result = {};
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return result;
}

// Every timed span holds at least this many structures: the smaller sizes
// run again and again, so that their spans are as long as the largest one's
// and a short stall of the machine weighs as little in them.
constexpr int kStructuresPerSpan = 50000;

int repeatsFor(int count)
{
    return std::max(1, (kStructuresPerSpan + count - 1) / count);
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void BM_StructureTreeVsStandardModel(benchmark::State& state)
{
    const Columns columns;
    const int n = static_cast<int>(state.range(0));
    std::vector<double> ours;
    std::vector<double> peer;
    std::vector<double> recordOnly;
    std::vector<double> ratios;
    std::vector<double> recordRatios;
    // Ten-fold scaling against the smaller size, measured beside it.
    const int smaller = n / 10;
    const bool scaled = n % 10 == 0 && smaller >= 5000;
    std::vector<double> scaling;
    std::vector<double> peerScaling;
    std::vector<double> recordScaling;
    int oursRows = 0;
    int peerRows = 0;
    // Per-iteration times and page faults of every side, for studying the spread.
    const bool trace = std::getenv("QV_TREES_BENCH_TRACE") != nullptr;
    for (auto _ : state) {
        const int cpu = sched_getcpu();
        const bool turn = ours.size() % 2 == 1;
        // Our side and the standard one, in turns first.
        auto runSides = [&](int count, SideRun& a, SideRun& b, SideRun& c) {
            const int repeats = repeatsFor(count);
            auto runOurs = [&] { return runInChild(cpu, repeats, [&] { return runStructureModel(count, columns); }); };
            auto runPeer = [&] { return runInChild(cpu, repeats, [&] { return runStandardModel(count); }); };
            if (!turn) {
                a = runOurs();
                b = runPeer();
            } else {
                b = runPeer();
                a = runOurs();
            }
            c = runInChild(cpu, repeats, [&] {
                runRecordOnly(count);
                return 0;
            });
            return a.seconds > 0 && b.seconds > 0 && c.seconds > 0;
        };
        SideRun a;
        SideRun b;
        SideRun c;
        SideRun a10;
        SideRun b10;
        SideRun c10;
        // The smaller size, for the scaling, before or after in turns too:
        // a run right after a large one finds the system's memory in
        // another state than one right after a small one.
        const bool reported = (!scaled || !turn || runSides(smaller, a10, b10, c10)) && runSides(n, a, b, c) &&
                              (!scaled || turn || runSides(smaller, a10, b10, c10));
        if (!reported) {
            state.SkipWithError("a side did not report");
            return;
        }
        if (trace) {
            auto line = [&](int count, const SideRun& o, const SideRun& p, const SideRun& r) {
                std::fprintf(stderr,
                             "trace it=%zu turn=%d cpu=%d n=%d ours=%.5f ours_warm=%.5f ours_flt=%ld peer=%.5f "
                             "peer_warm=%.5f peer_flt=%ld record=%.5f record_warm=%.5f record_flt=%ld\n",
                             ours.size(), turn ? 1 : 0, cpu, count, o.seconds, o.warmSeconds, o.faults, p.seconds,
                             p.warmSeconds, p.faults, r.seconds, r.warmSeconds, r.faults);
            };
            if (scaled)
                line(smaller, a10, b10, c10);
            line(n, a, b, c);
        }
        // Both trees end with the same rows in every iteration and size.
        if (a.rows < 0 || a.rows != b.rows || (scaled && (a10.rows < 0 || a10.rows != b10.rows))) {
            state.SkipWithError("row counts differ: no ratio");
            return;
        }
        if (scaled) {
            scaling.push_back(a.seconds / a10.seconds);
            peerScaling.push_back(b.seconds / b10.seconds);
            recordScaling.push_back(c.seconds / c10.seconds);
        }
        oursRows = a.rows;
        peerRows = b.rows;
        ours.push_back(a.seconds);
        peer.push_back(b.seconds);
        recordOnly.push_back(c.seconds);
        ratios.push_back(a.seconds / b.seconds);
        recordRatios.push_back(c.seconds / b.seconds);
        state.SetIterationTime(a.seconds);
    }
    if (oursRows != peerRows) {
        state.SkipWithError("row counts differ: no ratio");
        return;
    }
    state.counters["rows"] = oursRows;
    state.counters["standard_s"] = median(peer);
    state.counters["ratio"] = median(ratios);
    state.counters["ratio_max"] = *std::max_element(ratios.begin(), ratios.end());
    state.counters["record_only_ratio"] = median(recordRatios);
    if (scaled) {
        state.counters["scaling_10x"] = median(scaling);
        state.counters["scaling_10x_max"] = *std::max_element(scaling.begin(), scaling.end());
        state.counters["standard_scaling_10x"] = median(peerScaling);
        state.counters["record_scaling_10x"] = median(recordScaling);
    }
}

BENCHMARK(BM_StructureTreeVsStandardModel)->Arg(5000)->Arg(50000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(7);

}  // namespace
