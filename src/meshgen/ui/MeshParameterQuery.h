#pragma once

#include <functional>

class HistogramWidget;
class KRV_Resource;
class KRV_ResourceManager;
class Material;
class MeshCreatorParameters;
class vtkPolyData;

// What the host hands the mesh generation dialog when it asks for the
// settings of one mask's conversion.
struct MeshParameterQuery {
    KRV_Resource* image = nullptr;
    KRV_Resource* mask = nullptr;
    // The host's histogram (value range and bars); may be null.
    HistogramWidget* histogram = nullptr;
    // The mask's material; null lets the creator estimate the iso range.
    const Material* material = nullptr;
    // When set, removing the image or the mask stops the dialog's runs first.
    KRV_ResourceManager* resources = nullptr;
    // Receives the preview mesh, or null to remove it; empty: no preview
    // is shown anywhere.
    std::function<void(vtkPolyData*)> showPreview;
    // Receives the settings as the new defaults on Generate.
    std::function<void(const MeshCreatorParameters&)> storeDefaults;
};

// Shows the dialog modally with p as the starting settings; on return p
// holds the dialog's settings. True when the user chose Generate.
bool queryMeshParameters(MeshCreatorParameters& p, const MeshParameterQuery& query);
