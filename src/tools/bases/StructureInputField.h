#pragma once

#include <QComboBox>
#include <QList>

namespace kernel {
class CRSegmentedStructure;
}

// A choice of case-record structures by their mask's (or mesh's) "DB_ID",
// optionally with an empty entry first.
class StructureInputField : public QComboBox {
    Q_OBJECT
public:
    explicit StructureInputField(QWidget* parent = nullptr);

    void setMaskStructures(const QList<kernel::CRSegmentedStructure*>& structures, bool withEmptyEntry,
                           const QString& emptyText, bool separator, bool emitOnEmpty);
    void setMeshStructures(const QList<kernel::CRSegmentedStructure*>& structures, bool withEmptyEntry,
                           const QString& emptyText, bool separator, bool emitOnEmpty);
    int emptyEntryId() const { return emptyId; }
    // The flags of the last fill under the names the dataset tools use.
    bool hasEmptyEntry() const { return withEmptyEntry; }
    bool announceEmptyAsChange() const { return emitOnEmpty; }

signals:
    void inputStructureChanged(int dbID);
    void inputStructureEmpty(bool empty);

public slots:
    virtual void updateSelectedStructure(int index);

private:
    void fill(const QList<kernel::CRSegmentedStructure*>& structures, bool meshes, bool withEmptyEntry,
              const QString& emptyText, bool separator, bool emitOnEmpty);

    bool withEmptyEntry = false;
    int emptyId = -1;
    bool emitOnEmpty = false;
};
