#pragma once

#include <string>
#include <vector>

#include <QMap>

#include <vtkOpenGLPolyDataMapper.h>
#include <vtkSmartPointer.h>
#include <vtkWeakPointer.h>

#include "viewport/MeshProperties.h"
#include "viewport/WatchedMeshData.h"

class KRV_ResourceManager;
class QImage;
class vtkTexture;

namespace krv {

class StructureBatch;

// The mapper of every surface mesh in the 3D view: plain colour, vertex
// colours, a picture projected from the three axis directions (triplanar)
// or laid on through the mesh's texture coordinates, and optionally a
// second picture that perturbs the normals. Pictures come from the
// project's resources; one that is missing, not a picture, empty or larger
// than the graphics card takes turns its feature off for that build.
class TextureMapping : public vtkOpenGLPolyDataMapper {
public:
    static TextureMapping* New();
    vtkTypeMacro(TextureMapping, vtkOpenGLPolyDataMapper);

    TextureMapping(const TextureMapping&) = delete;
    void operator=(const TextureMapping&) = delete;

    void setResourceManager(KRV_ResourceManager* manager);
    void setMeshProperties(vtkActor* actor, const MeshProperties& p);
    // The batch that may draw this mapper's actor (it leaves the drawing to
    // it whenever the batch says so); null to draw alone.
    void setBatch(StructureBatch* batch);
    StructureBatch* batch() const;
    // The input after the pipeline ran, when anything in it changed.
    vtkPolyData* upToDateInput();

    int effectiveColorMode() const { return colorMode; }
    bool effectiveNormalMapping() const { return normalMap != 0; }
    float textureScale() const { return textureScaleUniform; }
    const MeshProperties& meshProperties() const { return properties; }

    // Edge colour contrasting with a surface of (r, g, b), 0..255: dark edges
    // on mid-bright surfaces, inverted brightness otherwise. With a mean hue
    // (degrees) and saturation (0..255) the edge takes those instead.
    static void edgeColor(int r, int g, int b, int meanHue, int meanSaturation, bool useMean, double out[3]);
    // Mean colour of the picture sampled every 32 pixels: red, green, blue,
    // hue (a circular mean, so reds either side of 0 stay red) and
    // saturation. False for an empty picture.
    static bool averageColor(const QImage& image, int rgbhs[5]);

    void ReleaseGraphicsResources(vtkWindow* window) override;
    void Render(vtkRenderer* ren, vtkActor* act) override;
    // Without scalar colours nothing of the mapper's is translucent; VTK
    // looks the input up first, for every mesh in every pass.
    bool HasTranslucentPolygonalGeometry() override;
    double* GetBounds() VTK_SIZEHINT(6) override;
    void GetBounds(double bounds[6]) override { vtkOpenGLPolyDataMapper::GetBounds(bounds); }

    // Updates of the input pipeline this mapper asked for: a bounds query or
    // a render updates the pipeline only after something in it changed.
    int pipelineUpdates() const { return pipelineUpdateCount; }

protected:
    TextureMapping();
    ~TextureMapping() override;

    bool GetNeedToRebuildShaders(vtkOpenGLHelper& cellBO, vtkRenderer* ren, vtkActor* act) override;
    void BuildShaders(std::map<vtkShader::Type, vtkShader*> shaders, vtkRenderer* ren, vtkActor* act) override;
    void ReplaceShaderTCoord(std::map<vtkShader::Type, vtkShader*> shaders, vtkRenderer* ren,
                             vtkActor* act) override;
    void ReplaceShaderNormal(std::map<vtkShader::Type, vtkShader*> shaders, vtkRenderer* ren,
                             vtkActor* act) override;
    void ComputeBounds() override;

private:
    class ShaderCallback;
    bool loadTexture(int unit, int resourceId, vtkRenderer* ren);
    void dropTextures();
    bool drawingEdgesOrVertices(vtkRenderer* ren, vtkActor* act);
    bool texturesCurrent(const MeshProperties& p) const;
    vtkMTimeType upstreamTime(bool walk);
    vtkMTimeType chainTime();
    void observeChain(MeshChangeWatch& watch);
    template <typename Call>
    void throughPipeline(Call call);
    bool pipelineCurrent();

    MeshProperties properties;
    float textureScaleUniform = 1.0f;
    float bumpingFactor = 2.83f;
    int colorMode = 0;
    int normalMap = 0;
    KRV_ResourceManager* resourceManager = nullptr;
    vtkSmartPointer<ShaderCallback> shaderCallback;
    unsigned long callbackTag = 0;
    bool shadersOutdated = true;
    bool rebuildAsked = false;
    std::string tcoordAttribute = "tcoord";
    bool pendingEdge = false;
    double pendingEdgeColor[3] = {0, 0, 0};
    QMap<int, vtkSmartPointer<vtkTexture>> textures;
    QMap<int, int> textureResources;
    QMap<int, qint64> textureImages;  // the uploaded pictures' cache keys
    std::vector<vtkWeakPointer<vtkAlgorithm>> pipelineChain;
    // The chain's time, read again only after one of its parts reported a
    // change; for chains of the kinds whose parts are all known.
    MeshChangeWatch chainWatch;
    bool chainWatched = false;
    vtkWeakPointer<StructureBatch> drawingBatch;
    vtkWeakPointer<vtkPolyData> updatedInput;  // the input after the last pipeline update
    bool inputKnown = false;
    vtkMTimeType pipelineUpdatedAt = 0;
    // The upstream time the kept bounds were computed at; 0 for none.
    vtkMTimeType boundsUpstream = 0;
    int pipelineUpdateCount = 0;
};

}  // namespace krv
