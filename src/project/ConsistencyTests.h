#pragma once

// Checks of the case record and the structure trees against themselves and
// each other, written as a readable report line by line. Each test returns
// its verdict and changes nothing of its own (the typed accessors may add
// default children). A level lets a line through when it is above 50, or
// above 0 for error lines: console 50 and log 100, the defaults, put only
// errors on standard output and every line into the log.

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

class QIODevice;

namespace kernel {

class CRSegmentedStructure;
class MedicalCaseRecord;

class ConsistencyTestBase {
public:
    void setConsoleLevel(int level) { m_consoleLevel = level; }
    void setLogLevel(int level) { m_logLevel = level; }
    int consoleLevel() const { return m_consoleLevel; }
    int logLevel() const { return m_logLevel; }
    // The report's destination; not owned, may be null (console only).
    void setStream(QIODevice* stream) { m_stream = stream; }
    void writeLine(const QByteArray& text, bool isError);

private:
    static bool passes(int level, bool isError) { return level > 50 || (level > 0 && isError); }
    QIODevice* m_stream = nullptr;
    int m_consoleLevel = 50;
    int m_logLevel = 100;
};

class ConsistencyTestCaseRecord : public ConsistencyTestBase {
public:
    explicit ConsistencyTestCaseRecord(MedicalCaseRecord* record) : m_record(record) {}
    bool run();
    bool testInternCaseRecordDuplicatedDataset();
    bool testInternCaseRecordDuplicatedFileNames();
    bool testInternCaseRecordUriConsistency();
    bool testInternCaseRecordMaskConsistency();
    bool testInternCaseRecordMeshConsistency();

private:
    bool linkedElements(bool masks);
    MedicalCaseRecord* m_record;
};

// What the tree tests read of the structure trees (category 1 masks, 2
// meshes): the structure under each tree id, the number of items showing
// each id, and the link each tree item shows, in the trees' own order.
class StructureTreeMaps {
public:
    virtual ~StructureTreeMaps() = default;
    virtual QMap<int, CRSegmentedStructure*> itemMap(int category) const = 0;
    virtual QMap<int, int> referenceCountMap(int category) const = 0;
    virtual QList<QString> uriLinks(int category) const = 0;
};

class ConsistencyTestTreeWidget : public ConsistencyTestBase {
public:
    explicit ConsistencyTestTreeWidget(const StructureTreeMaps* trees) : m_trees(trees) {}
    bool run();
    bool testInternTreeWidgetUniquePointers();
    bool testInternTreeWidgetUniqueReferences();
    bool testInternTreeWidgetItemLinks();

private:
    template <class PerTree>
    bool perTree(const char* title, const char* good, const char* bad, PerTree check);
    const StructureTreeMaps* m_trees;
};

class ConsistencyTestComplete : public ConsistencyTestBase {
public:
    ConsistencyTestComplete(MedicalCaseRecord* record, const StructureTreeMaps* trees)
        : m_record(record), m_trees(trees)
    {
    }
    // The whole report into the stream.
    bool run(QIODevice* stream);

private:
    MedicalCaseRecord* m_record;
    const StructureTreeMaps* m_trees;
};

}  // namespace kernel
