#include "viewport/TextureMapping.h"

#include "caselayer/CaseEntries.h"
#include "resources/KRV_ResourceManager.h"
#include "resources/KRV_ResourceThumbnail.h"
#include "viewport/StructureBatch.h"

#include <QColor>
#include <QImage>

#include <vtkActor.h>
#include <vtkClipClosedSurface.h>
#include <vtkCommand.h>
#include <vtkDataArray.h>
#include <vtkImageData.h>
#include <vtkMath.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkObjectFactory.h>
#include <vtkOpenGLRenderWindow.h>
#include <vtkOpenGLState.h>
#include <vtkOpenGLTexture.h>
#include <vtkPlane.h>
#include <vtkPlaneCollection.h>
#include <vtkPointData.h>
#include <vtkPolyData.h>
#include <vtkProperty.h>
#include <vtkQImageToImageSource.h>
#include <vtkRenderer.h>
#include <vtkScalarsToColors.h>
#include <vtkShaderProgram.h>
#include <vtkTextureObject.h>
#include <vtkTrivialProducer.h>
#include <vtk_glew.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vtkOpenGLVertexBufferObjectGroup.h>
#include <vtkSmartPointer.h>

namespace krv {

class TextureMapping::ShaderCallback : public vtkCommand {
public:
    static ShaderCallback* New() { return new ShaderCallback; }
    void Execute(vtkObject* caller, unsigned long event, void* data) override
    {
        auto* program = static_cast<vtkShaderProgram*>(data);
        if (caller != mapper || event != vtkCommand::UpdateShaderEvent || !program)
            return;
        if (program->IsUniformUsed("textureScale"))
            program->SetUniformf("textureScale", mapper->textureScaleUniform);
        if (program->IsUniformUsed("bumpingFactor"))
            program->SetUniformf("bumpingFactor", mapper->bumpingFactor);
        const char* names[2] = {"colorTexture", "normalTexture"};
        for (int unit = 0; unit < 2; ++unit) {
            auto* t = vtkOpenGLTexture::SafeDownCast(mapper->textures.value(unit));
            if (t && program->IsUniformUsed(names[unit]))
                program->SetUniformi(names[unit], t->GetTextureUnit());
        }
    }
    TextureMapping* mapper = nullptr;
};

vtkStandardNewMacro(TextureMapping);

TextureMapping::TextureMapping() : shaderCallback(vtkSmartPointer<ShaderCallback>::New())
{
    shaderCallback->mapper = this;
    callbackTag = AddObserver(vtkCommand::UpdateShaderEvent, shaderCallback);
}

TextureMapping::~TextureMapping()
{
    RemoveObserver(callbackTag);
    dropTextures();
}

void TextureMapping::dropTextures()
{
    textures.clear();
    textureResources.clear();
    textureImages.clear();
}

void TextureMapping::edgeColor(int r, int g, int b, int meanHue, int meanSaturation, bool useMean, double out[3])
{
    const int d = int(std::lround(std::sqrt(0.299 * r * r + 0.587 * g * g + 0.114 * b * b)));
    const int v = (d >= 85 && d <= 192) ? 32 : std::max(0, 255 - d);
    QColor c;
    if (useMean) {
        c = QColor::fromHsv(std::clamp(meanHue, 0, 359), std::clamp(meanSaturation, 0, 255), v);
    } else {
        const QColor surface(std::clamp(r, 0, 255), std::clamp(g, 0, 255), std::clamp(b, 0, 255));
        c = QColor::fromHsv(std::max(0, surface.hsvHue()), surface.hsvSaturation(), v);
    }
    out[0] = c.redF();
    out[1] = c.greenF();
    out[2] = c.blueF();
}

bool TextureMapping::averageColor(const QImage& image, int out[5])
{
    if (image.isNull() || image.width() <= 0 || image.height() <= 0)
        return false;
    long long r = 0, g = 0, b = 0, s = 0, n = 0;
    double hx = 0, hy = 0;
    for (int y = 0; y < image.height(); y += 32)
        for (int x = 0; x < image.width(); x += 32) {
            const QColor c = image.pixelColor(x, y);
            r += c.red();
            g += c.green();
            b += c.blue();
            s += c.hsvSaturation();
            // Hue is an angle: an arithmetic mean of 355 and 5 would be cyan.
            if (c.hsvHue() >= 0) {
                const double a = c.hsvHue() * M_PI / 180.0;
                hx += std::cos(a);
                hy += std::sin(a);
            }
            ++n;
        }
    double hue = std::atan2(hy, hx) * 180.0 / M_PI;
    if (hue < 0)
        hue += 360.0;
    out[0] = int(r / n);
    out[1] = int(g / n);
    out[2] = int(b / n);
    out[3] = (hx == 0 && hy == 0) ? 0 : int(std::lround(hue)) % 360;
    out[4] = int(s / n);
    return true;
}

void TextureMapping::setResourceManager(KRV_ResourceManager* manager)
{
    if (manager == resourceManager)
        return;
    resourceManager = manager;
    dropTextures();
    shadersOutdated = true;
    rebuildAsked = true;
    Modified();
}

void TextureMapping::setMeshProperties(vtkActor* actor, const MeshProperties& p)
{
    textureScaleUniform = float(p.textureScale);
    if (!actor || !actor->GetProperty())
        return;
    // A mesh animation sets every mesh's properties up to sixty times a
    // second, mostly only a new place: the shaders, the buffers and the
    // pictures are built again only for what they depend on (the texture
    // scale is a uniform, the place the actor's matrix). VTK's own setters
    // below mark the property or the mapper only when their value changes.
    // A rebuild already asked for is not asked for again: a mapper whose
    // actor a batch draws builds no shaders of its own.
    const bool changed = p.colorTextureMode != properties.colorTextureMode
        || p.normalMapping != properties.normalMapping || p.colorTextureId != properties.colorTextureId
        || p.normalTextureId != properties.normalTextureId || !texturesCurrent(p);
    const bool rebuild = changed || (shadersOutdated && !rebuildAsked);
    properties = p;
    if (rebuild) {
        shadersOutdated = true;
        rebuildAsked = true;
        dropTextures();
        Modified();
    }
    vtkProperty* property = actor->GetProperty();
    if (p.colorTextureMode == 0 || p.colorTextureMode == 1) {
        double c[3], edge[3];
        property->GetColor(c);
        edgeColor(int(std::lround(255 * c[0])), int(std::lround(255 * c[1])), int(std::lround(255 * c[2])), 0, 0,
                  false, edge);
        property->SetEdgeColor(edge);
    }
    SetScalarVisibility(p.colorTextureMode == 1 ? 1 : 0);
    property->SetSpecularPower(32);
    property->SetEdgeVisibility(p.showEdges ? 1 : 0);
}

bool TextureMapping::texturesCurrent(const MeshProperties& p) const
{
    // A picture that could not be used is tried again, and one replaced
    // under the same resource id is uploaded again.
    if ((p.usesColorTexture() && !textures.contains(0)) || (p.usesNormalTexture() && !textures.contains(1)))
        return false;
    for (auto it = textureImages.cbegin(); it != textureImages.cend(); ++it) {
        const KRV_ResourceManager::ResourcePtr resource =
            krv::CaseEntries::resourceOfId(resourceManager, textureResources.value(it.key(), -1));
        const auto* picture = dynamic_cast<const KRV_ResourceThumbnail*>(resource.get());
        if (!picture || picture->image().cacheKey() != it.value())
            return false;
    }
    return true;
}

bool TextureMapping::loadTexture(int unit, int resourceId, vtkRenderer* ren)
{
    if (textureResources.contains(unit) && textureResources[unit] == resourceId && textures.contains(unit))
        return true;
    if (!resourceManager || resourceId < 0)
        return false;
    const KRV_ResourceManager::ResourcePtr resource = krv::CaseEntries::resourceOfId(resourceManager, resourceId);
    const auto* picture = dynamic_cast<const KRV_ResourceThumbnail*>(resource.get());
    if (!picture || picture->image().isNull() || picture->image().width() <= 0 || picture->image().height() <= 0)
        return false;
    const QImage& image = picture->image();
    // A picture larger than the card takes cannot be uploaded.
    auto* window = vtkOpenGLRenderWindow::SafeDownCast(ren ? ren->GetRenderWindow() : nullptr);
    const int limit = window ? vtkTextureObject::GetMaximumTextureSize(window) : 4096;
    if (limit > 0 && (image.width() > limit || image.height() > limit))
        return false;
    if (unit == 0) {
        int mean[5];
        if (averageColor(image, mean)) {
            double edge[3];
            edgeColor(mean[0], mean[1], mean[2], mean[3], mean[4], true, edge);
            pendingEdge = true;
            for (int k = 0; k < 3; ++k)
                pendingEdgeColor[k] = edge[k];
        }
    }
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    vtkNew<vtkQImageToImageSource> source;
    source->SetQImage(const_cast<QImage*>(&rgb));
    source->Update();
    vtkNew<vtkImageData> data;
    data->DeepCopy(source->GetOutput());
    vtkNew<vtkOpenGLTexture> texture;
    texture->SetInputData(data);
    texture->InterpolateOn();
    texture->RepeatOn();
    if (ren)
        texture->Load(ren);
    textures[unit] = texture.Get();
    textureResources[unit] = resourceId;
    textureImages[unit] = image.cacheKey();
    return true;
}

bool TextureMapping::GetNeedToRebuildShaders(vtkOpenGLHelper& cellBO, vtkRenderer* ren, vtkActor* act)
{
    return vtkOpenGLPolyDataMapper::GetNeedToRebuildShaders(cellBO, ren, act) || shadersOutdated;
}

void TextureMapping::BuildShaders(std::map<vtkShader::Type, vtkShader*> shaders, vtkRenderer* ren, vtkActor* act)
{
    vtkProperty* property = act->GetProperty();
    property->RemoveAllTextures();
    colorMode = properties.colorTextureMode;
    normalMap = properties.normalMapping;
    if (colorMode == 3) {
        // Without two-component texture coordinates the projection stands in.
        vtkPolyData* mesh = GetInput();
        vtkDataArray* tcoords = mesh ? mesh->GetPointData()->GetTCoords() : nullptr;
        if (!tcoords || tcoords->GetNumberOfComponents() != 2)
            colorMode = 2;
    }
    pendingEdge = false;
    // VTK 9 names the texture-coordinate buffer "tcoord", older versions
    // "tcoordMC"; the shader's attribute takes the buffer's name.
    tcoordAttribute = VBOs->GetNumberOfComponents("tcoordMC") == 2 ? "tcoordMC" : "tcoord";
    if (colorMode >= 2) {
        if (loadTexture(0, properties.colorTextureId, ren)) {
            property->SetTexture("colorTexture", textures[0]);
            textures[0]->Render(ren);
        } else {
            colorMode = 0;
        }
    }
    if (normalMap) {
        if (loadTexture(1, properties.normalTextureId, ren)) {
            property->SetTexture("normalTexture", textures[1]);
            textures[1]->Render(ren);
        } else {
            normalMap = 0;
        }
    }
    if (pendingEdge)
        property->SetEdgeColor(pendingEdgeColor);
    vtkOpenGLPolyDataMapper::BuildShaders(shaders, ren, act);
    shadersOutdated = false;
    rebuildAsked = false;
}

bool TextureMapping::drawingEdgesOrVertices(vtkRenderer* ren, vtkActor* act)
{
    (void)ren;
    (void)act;
    // The edge and vertex primitives keep VTK's own shaders.
    return DrawingVertices || LastBoundBO == &Primitives[PrimitiveVertices] ||
           LastBoundBO == &Primitives[PrimitivePoints] || LastBoundBO == &Primitives[PrimitiveLines];
}

namespace {

const char* triplanarWeights = R"(
  vec3 tpN = normalize(normalMCVSOutput);
  vec3 tpW = abs(tpN);
  tpW = (tpW - 0.2) * 0.7;
  tpW = max(tpW * tpW * tpW, vec3(0.0));
  tpW /= (tpW.x + tpW.y + tpW.z);
)";

}  // namespace

void TextureMapping::ReplaceShaderTCoord(std::map<vtkShader::Type, vtkShader*> shaders, vtkRenderer* ren,
                                         vtkActor* act)
{
    if (drawingEdgesOrVertices(ren, act))
        return;
    const bool colour = colorMode > 1;
    if (!colour && !normalMap) {
        vtkOpenGLPolyDataMapper::ReplaceShaderTCoord(shaders, ren, act);
        return;
    }
    std::string vs = shaders[vtkShader::Vertex]->GetSource();
    std::string fs = shaders[vtkShader::Fragment]->GetSource();
    std::string samplers;
    if (colour)
        samplers += "uniform sampler2D colorTexture;\n";
    if (normalMap)
        samplers += "uniform sampler2D normalTexture;\n";
    vtkShaderProgram::Substitute(fs, "//VTK::TMap::Dec", samplers + "//VTK::TMap::Dec");
    std::string fragmentImpl;
    if (colorMode == 3) {
        vtkShaderProgram::Substitute(vs, "//VTK::TCoord::Dec",
                                     "in vec2 " + tcoordAttribute + ";\nout vec2 tcoordVCVSOutput;\n");
        vtkShaderProgram::Substitute(fs, "//VTK::TCoord::Dec", "in vec2 tcoordVCVSOutput;\n");
        vtkShaderProgram::Substitute(vs, "//VTK::TCoord::Impl", "tcoordVCVSOutput = " + tcoordAttribute + ";\n");
        fragmentImpl = "  vec4 tcolor = texture(colorTexture, tcoordVCVSOutput);\n";
    } else {
        vtkShaderProgram::Substitute(vs, "//VTK::TCoord::Dec",
                                     "uniform float textureScale;\nout vec3 normalMCVSOutput;\n"
                                     "out vec3 vertexTSVSOutput;\n");
        vtkShaderProgram::Substitute(fs, "//VTK::TCoord::Dec",
                                     "in vec3 normalMCVSOutput;\nin vec3 vertexTSVSOutput;\n");
        vtkShaderProgram::Substitute(vs, "//VTK::TCoord::Impl",
                                     "normalMCVSOutput = normalMC;\n"
                                     "vertexTSVSOutput = vertexMC.xyz / textureScale;\n");
        if (!normalMap)
            fragmentImpl = triplanarWeights;
        if (!normalMap)
            fragmentImpl += "  vec3 tpP = vertexTSVSOutput;\n";
        if (colorMode == 2)
            fragmentImpl += "  vec4 tcolor = tpW.x * texture(colorTexture, tpP.yz) + "
                            "tpW.y * texture(colorTexture, tpP.xz) + tpW.z * texture(colorTexture, tpP.xy);\n";
    }
    if (colour) {
        const auto info = PrimitiveInfo.find(LastBoundBO);
        const int complexity = info != PrimitiveInfo.end() ? info->second.LastLightComplexity : 1;
        if (complexity < 1)
            fragmentImpl = "  float df = 1.0;\n  float sf = 0.0;\n  vec3 lightColor0 = vec3(1.0);\n" + fragmentImpl;
        fragmentImpl += "  gl_FragData[0] = vec4(clamp((df + sf) * tcolor.rgb * lightColor0, 0.0, 1.0), opacity);\n";
    }
    vtkShaderProgram::Substitute(fs, "//VTK::TCoord::Impl", fragmentImpl);
    shaders[vtkShader::Vertex]->SetSource(vs);
    shaders[vtkShader::Fragment]->SetSource(fs);
}

void TextureMapping::ReplaceShaderNormal(std::map<vtkShader::Type, vtkShader*> shaders, vtkRenderer* ren,
                                         vtkActor* act)
{
    if (normalMap && !drawingEdgesOrVertices(ren, act)) {
        std::string fs = shaders[vtkShader::Fragment]->GetSource();
        std::string dec = "uniform float bumpingFactor;\nuniform mat3 normalMatrix;\nin vec3 normalVCVSOutput;\n";
        std::string impl;
        if (colorMode == 3) {
            dec += R"(
mat3 cotangentFrame(vec3 N, vec3 dp1, vec3 dp2, vec2 duv1, vec2 duv2)
{
  vec3 dp2perp = cross(dp2, N);
  vec3 dp1perp = cross(N, dp1);
  vec3 T = dp2perp * duv1.x + dp1perp * duv2.x;
  vec3 B = dp2perp * duv1.y + dp1perp * duv2.y;
  float s = inversesqrt(max(dot(T, T), dot(B, B)));
  return mat3(T * s, B * s, N);
}
)";
            vtkShaderProgram::Substitute(fs, "//VTK::UniformFlow::Impl",
                                         "  vec3 dp1 = dFdx(vertexVCVSOutput.xyz);\n  vec3 dp2 = dFdy(vertexVCVSOutput.xyz);\n"
                                         "  vec2 duv1 = dFdx(tcoordVCVSOutput);\n"
                                         "  vec2 duv2 = dFdy(tcoordVCVSOutput);\n//VTK::UniformFlow::Impl");
            impl = "  mat3 TBN = cotangentFrame(normalize(normalVCVSOutput), dp1, dp2, duv1, duv2);\n"
                   "  vec3 nm = texture(normalTexture, tcoordVCVSOutput).rgb * 255.0 / 127.0 - 128.0 / 127.0;\n"
                   "  vec3 normalVCVSOutput = normalize(TBN * nm);\n";
        } else {
            impl = std::string(triplanarWeights) +
                   "  vec3 tpP = vertexTSVSOutput;\n"
                   "  vec2 b1 = texture(normalTexture, tpP.yz).xy - vec2(0.5);\n"
                   "  vec2 b2 = texture(normalTexture, tpP.xz).xy - vec2(0.5);\n"
                   "  vec2 b3 = texture(normalTexture, tpP.xy).xy - vec2(0.5);\n"
                   "  vec3 n = tpN;\n"
                   "  vec3 bump = tpW.x * (b1.x * vec3(n.z, n.y, -n.x) + b1.y * vec3(n.y, -n.x, n.z))"
                   " + tpW.y * (b2.x * vec3(-n.x, n.z, n.y) + b2.y * vec3(-n.z, n.y, n.x))"
                   " + tpW.z * (b3.x * vec3(n.y, -n.x, n.z) + b3.y * vec3(n.x, n.z, -n.y));\n"
                   "  bump *= bumpingFactor;\n"
                   "  vec3 normalVCVSOutput = normalize(normalMatrix * normalize(bump + normalMCVSOutput));\n";
        }
        impl += "  if (gl_FrontFacing == false) { normalVCVSOutput = -normalVCVSOutput; }\n";
        vtkShaderProgram::Substitute(fs, "//VTK::Normal::Dec", dec);
        vtkShaderProgram::Substitute(fs, "//VTK::Normal::Impl", impl);
        shaders[vtkShader::Fragment]->SetSource(fs);
    }
    vtkOpenGLPolyDataMapper::ReplaceShaderNormal(shaders, ren, act);
}

namespace {

// The planes a closed-surface clip compares in the pipeline's own update
// (its own time leaves them out: they move in place).
vtkPlaneCollection* clipPlanes(vtkAlgorithm* algorithm)
{
    auto* clip = vtkClipClosedSurface::SafeDownCast(algorithm);
    return clip ? clip->GetClippingPlanes() : nullptr;
}

// The algorithms whose time is made only of themselves, their planes or
// their data (a plain mesh); for others the chain's time is read each time.
bool knownPart(vtkAlgorithm* algorithm)
{
    const char* kind = algorithm->GetClassName();
    for (const char* known : {"vtkPolyDataNormals", "vtkClipClosedSurface", "MeshDisplayNormals", "MeshDisplayClip"})
        if (std::strcmp(kind, known) == 0)
            return true;
    auto* producer = vtkTrivialProducer::SafeDownCast(algorithm);
    return producer && (std::strcmp(kind, "WatchedProducer") == 0 || std::strcmp(kind, "vtkTrivialProducer") == 0);
}

}  // namespace

vtkMTimeType TextureMapping::upstreamTime(bool walk)
{
    // The newest change of this mapper and of every algorithm up the one
    // chain that feeds it (a trivial producer's time includes its data), as
    // the pipeline's own update compares it; 0 for any other pipeline shape,
    // which always updates. Without a walk the chain found by the last one
    // stands: a changed connection marks its consumer, which is in it, and
    // an algorithm gone clears its weak pointer. The chain is asked for
    // every mesh several times a frame, so for one made of known parts its
    // time is read again only after one of them reported a change.
    if (!walk) {
        if (pipelineChain.empty())
            return 0;
        if (!chainWatched)
            return chainTime();
        return chainWatch.composedTime([this](MeshChangeWatch& watch) { observeChain(watch); },
                                       [this] { return chainTime(); });
    }
    chainWatch.forget();
    chainWatched = false;
    pipelineChain.clear();
    bool known = true;
    vtkAlgorithm* algorithm = GetNumberOfInputConnections(0) == 1 ? GetInputAlgorithm(0, 0) : nullptr;
    while (algorithm) {
        if (pipelineChain.size() > 16)
            break;
        pipelineChain.emplace_back(algorithm);
        known = known && knownPart(algorithm);
        if (algorithm->GetNumberOfInputPorts() == 0) {
            chainWatched = known;
            return chainTime();
        }
        if (algorithm->GetNumberOfInputPorts() != 1 || algorithm->GetNumberOfInputConnections(0) != 1)
            break;
        algorithm = algorithm->GetInputAlgorithm(0, 0);
    }
    pipelineChain.clear();
    return 0;
}

vtkMTimeType TextureMapping::chainTime()
{
    vtkMTimeType newest = GetMTime();
    for (const vtkWeakPointer<vtkAlgorithm>& algorithm : pipelineChain) {
        if (!algorithm)
            return 0;
        newest = std::max(newest, algorithm->GetMTime());
        if (vtkPlaneCollection* planes = clipPlanes(algorithm)) {
            newest = std::max(newest, planes->GetMTime());
            for (int i = 0; i < planes->GetNumberOfItems(); ++i)
                if (vtkPlane* plane = planes->GetItem(i))
                    newest = std::max(newest, plane->GetMTime());
        }
    }
    return newest;
}

void TextureMapping::observeChain(MeshChangeWatch& watch)
{
    // What chainTime reads: this mapper (its planes' holder and colour
    // table count in its time), each algorithm, a clip's planes and the
    // producer's mesh. A part replaced marks its holder.
    watch.observeObject(this);
    watch.observeObject(ClippingPlanes);
    watch.observeObject(LookupTable);
    if (LookupTable && std::strcmp(LookupTable->GetClassName(), "vtkLookupTable") != 0)
        chainWatched = false;
    for (const vtkWeakPointer<vtkAlgorithm>& algorithm : pipelineChain) {
        if (!algorithm)
            continue;
        watch.observeObject(algorithm);
        if (vtkPlaneCollection* planes = clipPlanes(algorithm)) {
            watch.observeObject(planes);
            for (int i = 0; i < planes->GetNumberOfItems(); ++i)
                watch.observeObject(planes->GetItem(i));
        }
        if (auto* producer = vtkTrivialProducer::SafeDownCast(algorithm)) {
            vtkDataObject* data = producer->GetOutputDataObject(0);
            if (!watchable(data))
                chainWatched = false;
            else {
                watch.observeObject(data);  // new parts set mark only the mesh
                watch.observeMesh(static_cast<vtkPolyData*>(data));
            }
        }
    }
}

template <typename Call>
void TextureMapping::throughPipeline(Call call)
{
    // VTK asks the whole pipeline to update on every bounds query and every
    // render (three times a frame for each mesh, 500 meshes in an animated
    // project), also when nothing in it changed; that walk is what the data
    // is static for.
    if (pipelineCurrent()) {
        Static = 1;
        inputKnown = true;
        call();
        inputKnown = false;
        Static = 0;
        return;
    }
    call();
    if (!Static) {
        ++pipelineUpdateCount;
        pipelineUpdatedAt = upstreamTime(true);
        // Looking the input up goes through the executive's information
        // objects; while the chain stands it is the same object.
        updatedInput = GetInput();
    }
}

bool TextureMapping::pipelineCurrent()
{
    const vtkMTimeType upstream = Static ? 0 : upstreamTime(false);
    return upstream != 0 && pipelineUpdatedAt != 0 && upstream <= pipelineUpdatedAt && updatedInput;
}

void TextureMapping::ComputeBounds()
{
    // As VTK's mapper computes them (the points its cells use), from the
    // input known to be current.
    vtkPolyData* input = inputKnown ? updatedInput.GetPointer() : GetInput();
    if (input)
        input->GetCellsBounds(Bounds);
    else
        vtkMath::UninitializeBounds(Bounds);
}

double* TextureMapping::GetBounds()
{
    // Asked twice a frame for each mesh (the clipping range, the culling):
    // while nothing up the chain changed, the bounds are the last ones.
    const vtkMTimeType upstream = Static ? 0 : upstreamTime(false);
    if (upstream != 0 && upstream == boundsUpstream)
        return Bounds;
    double* bounds = nullptr;
    throughPipeline([&] { bounds = vtkOpenGLPolyDataMapper::GetBounds(); });
    boundsUpstream = bounds == Bounds && !Static ? upstreamTime(false) : 0;
    return bounds;
}

void TextureMapping::setBatch(StructureBatch* batch)
{
    drawingBatch = batch;
}

StructureBatch* TextureMapping::batch() const
{
    return drawingBatch;
}

vtkPolyData* TextureMapping::upToDateInput()
{
    if (pipelineCurrent())
        return updatedInput;
    if (GetNumberOfInputConnections(0) == 0)
        return nullptr;
    GetBounds();
    return updatedInput && !Static ? updatedInput.GetPointer() : GetInput();
}

bool TextureMapping::HasTranslucentPolygonalGeometry()
{
    return GetScalarVisibility() && vtkOpenGLPolyDataMapper::HasTranslucentPolygonalGeometry();
}

void TextureMapping::Render(vtkRenderer* ren, vtkActor* act)
{
    if (StructureBatch* batch = drawingBatch; batch && batch->draws(act, ren))
        return;
    auto* window = vtkOpenGLRenderWindow::SafeDownCast(ren->GetRenderWindow());
    // The mesh's normals follow its faces' winding (the viewport computes
    // them so), which a mirroring placement reverses on the screen: VTK's
    // shader would take the outside for back faces and turn its normals
    // away from the light. VTK's state cache does not keep the winding.
    GLint front = GL_CCW;
    const bool mirrored = window && act->GetMatrix()->Determinant() < 0;
    if (mirrored) {
        glGetIntegerv(GL_FRONT_FACE, &front);
        glFrontFace(front == GL_CCW ? GL_CW : GL_CCW);
    }
    // The translucent pass (order-independent blending or depth peeling in
    // VTK 9) accumulates with blend factors of its own: alpha blending over
    // them draws a translucent mesh grey, or not at all.
    if (!window || act->IsRenderingTranslucentPolygonalGeometry()) {
        throughPipeline([&] { vtkPolyDataMapper::Render(ren, act); });
    } else {
        // Through VTK's state cache, so that its idea of the blend state stays true.
        vtkOpenGLState* state = window->GetState();
        vtkOpenGLState::ScopedglBlendFuncSeparate savedFunc(state);
        int equation[2] = {GL_FUNC_ADD, GL_FUNC_ADD};
        state->vtkglGetIntegerv(GL_BLEND_EQUATION_RGB, &equation[0]);
        state->vtkglGetIntegerv(GL_BLEND_EQUATION_ALPHA, &equation[1]);
        state->vtkglEnable(GL_BLEND);
        state->vtkglBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        state->vtkglBlendEquationSeparate(GL_FUNC_ADD, GL_FUNC_ADD);
        throughPipeline([&] { vtkPolyDataMapper::Render(ren, act); });
        state->vtkglBlendEquationSeparate(GLenum(equation[0]), GLenum(equation[1]));
    }
    if (mirrored)
        glFrontFace(GLenum(front));
}

void TextureMapping::ReleaseGraphicsResources(vtkWindow* window)
{
    for (vtkTexture* t : textures)
        t->ReleaseGraphicsResources(window);
    dropTextures();
    shadersOutdated = true;
    vtkOpenGLPolyDataMapper::ReleaseGraphicsResources(window);
}

}  // namespace krv
