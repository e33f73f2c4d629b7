#pragma once

#include <QList>
#include <QString>

#include "dataset/DatasetWorldEmbedding.h"
#include "dataset/ImageDatasetPtr.h"

class KRV_Resource;
class QWidget;

// A new dataset and its name; a null dataset or an empty name means that
// nothing was made.
struct NewDatasetResult {
    vorl::ImageDatasetPtr dataset;
    QString name;
};

// The "import/" defaults of a dataset made for imported structures.
struct StructureImportDefaults {
    int datatypeIndex = 0;  // 0 to 9, the settings' type list
    int sizeType = 0;       // 0 Count, 1 Spacing
    double sizes[3] = {50.0, 50.0, 50.0};
    bool cubic = false;
};

// Geometry derived from structures: the first mask's embedding moved to the
// lowest mask origin, dimensions covering every mask and mesh.
struct StructureEmbedding {
    vorl::DatasetWorldEmbedding embedding;
    int dimensions[3] = {0, 0, 0};
    bool fromMask = false;
    bool hasMesh = false;
};

// Makes new empty volumes: from the "Create Dataset" dialog, or for masks or
// meshes imported while no dataset is open. Masks count when their dataset
// has three non-zero dimensions, meshes when they hold polygon data with
// finite, non-inverted bounds; a list in which nothing counts, or whose
// geometry leaves the addressable range, gives a null result.
class NewDatasetCreator {
public:
    explicit NewDatasetCreator(QWidget* parent) : m_parent(parent) {}

    NewDatasetResult createNewDataset();
    // With the dialog: masks lock the geometry, meshes alone leave it editable.
    NewDatasetResult createDatasetForStructures(const QList<KRV_Resource*>& structures);
    // Without a dialog, of the default type; named "Dataset".
    NewDatasetResult createDefaultDatasetForStructures(const QList<KRV_Resource*>& structures);

    // Exposed for tests; these read the settings at the moment of use.
    static StructureImportDefaults readStructureImportDefaults();
    static double readClampedDoubleSetting(const char* key, double defaultValue, double minimum, double maximum);
    // False when nothing counted or the corners leave the addressable range.
    static bool deriveStructureEmbedding(const QList<KRV_Resource*>& structures, StructureEmbedding& result);
    static void applyDefaultDatasetSize(const StructureImportDefaults& defaults, StructureEmbedding& result);

private:
    QWidget* m_parent = nullptr;
};
