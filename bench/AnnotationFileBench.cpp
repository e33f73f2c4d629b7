// Reading an annotation file of 10,000 annotations into records, against
// Python's lxml (a C parser) parsing the same file and extracting the same
// fields into tuples. Both sides read the file from disk, parse it whole and
// convert every value; each is timed in its own process as the best of a
// few runs of wall time, after one untimed run. The ratio (ours over lxml's)
// is printed only when both sides extracted the same values.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <chrono>
#include <cmath>
#include <cstdio>

#include "BenchCompare.h"
#include "BenchTiming.h"
#include "annotations/AnnotationFile.h"
#include "annotations/AnnotationsTreeWidget.h"
#include "annotations/AnnotationsTreeWrapper.h"
#include "kernel/MedicalCaseRecord.h"

#include <QApplication>
#include <map>

namespace {

// Writes synthetic annotations to a temporary file and times two uses of it: reading it back into
// records and importing it into an annotation tree. For the reading comparison, a Python script
// gets the same file and returns its rows as JSON on standard output. Those rows are compared
// entry by entry with the ones flatten() builds, so the script and flatten() must keep the same
// field order. The import benchmark keeps its best time per size in a static map, so the smaller
// size has to run first for the scaling figure to appear.
constexpr int kAnnotations = 10000;
constexpr int kRepeats = 5;

// Every value follows from i alone, so each call with the same n gives the same list. For i = 100
// the colour is (100, 188, 20), since 700 % 256 = 188 and 1300 % 256 = 20.
QList<AnnotationsData> records(int n)
{
    QList<AnnotationsData> list;
    for (int i = 0; i < n; ++i) {
        AnnotationsData d;
        // Types cycle with i % 10, but Image is replaced by Distance, so no record of type Image
        // is made.
        d.type = AnnotationType(i % 10 == Image ? Distance : i % 10);
        d.name = QStringLiteral("Annotation %1").arg(i);
        // The ampersand has to be escaped in XML, so both readers must also undo an escape.
        d.text = QStringLiteral("caption %1 & more").arg(i);
        d.startPoint = {{i * 0.5, -i * 0.25, 3.125}};
        d.endPoint = {{i + 1.0, 2.0, -7.5}};
        d.angularPoint = {{0.1 * i, 0.2, 0.3}};
        d.color = QColor(i % 256, (i * 7) % 256, (i * 13) % 256, 255);
        d.viewports = {{true, i % 2 == 0, false, true}};
        d.transparency = 0.5 + (i % 50) / 100.0;
        // Relies on the order of the enum: types from EllipseArea upwards get four area points,
        // the others none.
        if (d.type >= EllipseArea)
            for (int k = 0; k < 4; ++k)
                d.areaPoints.append(AnnotationsData::Point{{double(k), double(i % 17), k * 0.5}});
        d.descriptions = {{"en", QStringLiteral("about %1").arg(i)}};
        list << d;
    }
    return list;
}

// The fields both sides extract, flattened to numbers and texts.
QJsonArray flatten(const QList<AnnotationsData>& list)
{
    // A row holds 5 leading fields, 9 coordinates, 4 colour channels, 4 viewport flags and the
    // description, 23 entries in all; four area points add 12 and make it 35.
    QJsonArray out;
    for (const AnnotationsData& d : list) {
        QJsonArray r{d.name, d.text, annotationTypeToString(d.type), d.visibility, d.transparency};
        // Start, angular, end: the script adds its points in this order, and a swap on one side
        // alone would make the outputs differ.
        for (const auto* p : {&d.startPoint, &d.angularPoint, &d.endPoint})
            for (double v : *p)
                r << v;
        r << d.color.red() << d.color.green() << d.color.blue() << d.color.alpha();
        // Written as 0 or 1 because the script also gives numbers here; a JSON boolean would not
        // compare equal to a number.
        for (bool v : d.viewports)
            r << int(v);
        for (const auto& p : d.areaPoints)
            for (double v : p)
                r << v;
        r << d.descriptions.value("en");
        out << r;
    }
    return out;
}

// Run with python3 -c, so argv[1] is the path and argv[2] the number of timed runs. The first read
// supplies the records and warms up; only the later ones are timed, which keeps building the JSON
// out of the figure.
const char* const lxmlSide = R"(
import json, sys, time
from lxml import etree
def pt(t):
    p = (t or '').split(';')
    return [float(x) for x in p[:3]]
def read(path):
    out = []
    for a in etree.parse(path).getroot():
        f = {c.tag: c for c in a}
        text = lambda k: (f[k].text or '') if k in f else ''
        c = [int(x) for x in text('Color').split(';')]
        v = [1 if int(x) else 0 for x in text('Viewports').split(';')]
        r = [text('Name'), text('Text'), text('Type'), text('Visibility') == 'True', float(text('Opacity'))]
        r += pt(text('StartPoint')) + pt(text('AngularPoint')) + pt(text('EndPoint')) + c + v
        if 'AreaPoints' in f:
            for p in f['AreaPoints']:
                r += pt(p.text)
        d = f.get('Descriptions')
        en = d.find('en') if d is not None else None
        r.append((en.text or '') if en is not None else '')
        out.append(r)
    return out
path = sys.argv[1]
result = read(path)
best = 1e30
for _ in range(int(sys.argv[2])):
    t = time.perf_counter()
    read(path)
    best = min(best, time.perf_counter() - t)
print(json.dumps({'seconds': best, 'records': result}))
)";

void BM_ReadAnnotationFile(benchmark::State& state)
{
    const int n = int(state.range(0));
    QTemporaryDir dir;
    const QString path = dir.filePath("bench.ann");
    if (!writeAnnotationFile(records(n), path, nullptr)) {
        state.SkipWithError("the file could not be written");
        return;
    }
    // Declared outside the loop because the last list read is still needed for the counter and the
    // comparison.
    QList<AnnotationsData> ours;
    for (auto _ : state) {
        ours = readAnnotationFile(path, nullptr);
        benchmark::DoNotOptimize(ours);
    }
    state.counters["annotations"] = double(ours.size());
    // Only the 10,000 run goes on to the peer; the 1,000 run ends with its own timing.
    if (n != kAnnotations)
        return;
    // The loop above has already read the file at least once, which matches the untimed first read
    // of the script.
    const double ourSeconds = benchtiming::bestSeconds([&] { ours = readAnnotationFile(path, nullptr); }, kRepeats);

    QProcess python;
    python.start("/usr/bin/python3", {"-c", lxmlSide, path, QString::number(kRepeats)});
    // The limit is in milliseconds, so five minutes for the interpreter's start, all its reads and
    // the JSON output. On failure no comparison line is printed.
    if (!python.waitForFinished(300000) || python.exitCode() != 0) {
        std::fprintf(stderr, "lxml side failed: %s\n", python.readAllStandardError().constData());
        return;
    }
    const QJsonObject peer = QJsonDocument::fromJson(python.readAllStandardOutput()).object();
    const QJsonArray theirs = peer["records"].toArray();
    const QJsonArray mine = flatten(ours);
    bool same = theirs.size() == mine.size();
    for (int i = 0; same && i < mine.size(); ++i) {
        const QJsonArray a = mine[i].toArray(), b = theirs[i].toArray();
        same = a.size() == b.size();
        // Numbers may differ by less than 1e-9, as values such as 0.1 * i have no exact binary
        // form and pass through decimal text; texts and booleans must match exactly. The first
        // mismatch ends both loops.
        for (int k = 0; same && k < a.size(); ++k)
            same = a[k].isDouble() ? std::abs(a[k].toDouble() - b[k].toDouble()) < 1e-9 : a[k] == b[k];
    }
    const std::string row = "annotation_file_read/" + std::to_string(state.range(0));
    if (!same) {
        vorlbench::printCompareDiffer(row, 1.0);
        state.SkipWithError("the two sides extracted different values");
        return;
    }
    // Below 1 means ours is faster: 0.02 s against 0.04 s gives 0.5.
    const double ratio = ourSeconds / peer["seconds"].toDouble();
    state.counters["ours_s"] = ourSeconds;
    state.counters["lxml_s"] = peer["seconds"].toDouble();
    state.counters["ratio_vs_lxml"] = ratio;
    std::printf("annotation file read: ours %.4f s, lxml %.4f s, ratio %.3f (target <= 1.0)\n", ourSeconds,
                peer["seconds"].toDouble(), ratio);
    vorlbench::printCompare(row, ratio, 1.0);
}
BENCHMARK(BM_ReadAnnotationFile)->Arg(1000)->Arg(kAnnotations)->Unit(benchmark::kMillisecond);

// Importing a file of N annotations into the tree of an empty project: rows,
// case-record leaves with unique names, and one actor per flagged viewport.
// The larger run reports its time over the smaller one's ("scaling_10x").
void BM_ImportIntoTree(benchmark::State& state)
{
    // QApplication keeps referring to argc and argv for its whole life, so they are static like
    // the application itself.
    static int argc = 1;
    static char name[] = "bench_annotations";
    static char* argv[] = {name, nullptr};
    // Built once, at the first call, since a process may hold only one application object and
    // widgets need it. The platform variable must be set before the constructor reads it.
    static QApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    (void)app;
    static std::map<int, double> seconds;
    const int n = int(state.range(0));
    QTemporaryDir dir;
    const QString path = dir.filePath("import.ann");
    if (!writeAnnotationFile(records(n), path, nullptr)) {
        state.SkipWithError("the file could not be written");
        return;
    }
    double best = 1e30;
    for (auto _ : state) {
        // Each iteration starts from an empty record and tree, built off the clock, so no import
        // meets rows left by an earlier one.
        state.PauseTiming();
        kernel::MedicalCaseRecord record;
        AnnotationsTreeWidget widget;
        AnnotationsTreeWrapper wrapper(&widget);
        wrapper.setCaseRecord(&record);
        state.ResumeTiming();
        // This clock covers importFile() alone, whereas the benchmark's own time also takes in the
        // destructors at the end of the loop body.
        const auto start = std::chrono::steady_clock::now();
        const int added = wrapper.importFile(path);
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        if (added != n)
            state.SkipWithError("not every annotation was imported");
        state.PauseTiming();
        // Detaches the record while the wrapper, widget and record all still exist; they are
        // destroyed afterwards in reverse order of declaration.
        wrapper.setCaseRecord(nullptr);
        state.ResumeTiming();
    }
    seconds[n] = best;
    // At n = 5000 this finds the entry for 500; at n = 500 there is none for 50, so no counter is
    // set. An import that grows linearly gives about 10.
    if (seconds.count(n / 10))
        state.counters["scaling_10x"] = best / seconds[n / 10];
}
// The sizes must stay in rising order and a factor of 10 apart, or scaling_10x finds no smaller
// run to divide by.
BENCHMARK(BM_ImportIntoTree)->Arg(500)->Arg(5000)->Iterations(2)->Unit(benchmark::kMillisecond);

}  // namespace
