/*
 * Draws one slice of a volume by filling a texture with its voxels and hanging it on a
 * four-cornered polygon rendered by an inner actor. Setters store their values and mostly end in
 * Modified, which marks the texture stale; the next render pass then asks for the card's texture
 * limit, rebuilds geometry and texels, uploads them and hands over to the inner actor, in that
 * order. Give the image before choosing a slice, because the slice index is clamped against the
 * image's dimensions.
 */
#include "vtkAddons/VORLImageActor.h"

#include <algorithm>
#include <cstring>

#include <vtkActor.h>
#include <vtkCellArray.h>
#include <vtkFloatArray.h>
#include <vtkImageData.h>
#include <vtkMatrix4x4.h>
#include <vtkObjectFactory.h>
#include <vtkOpenGLRenderWindow.h>
#include <vtkOpenGLState.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>
#include <vtkRenderer.h>
#include <vtkScalarsToColors.h>
#include <vtkTexture.h>
#include <vtkTransform.h>
#include <vtkUnsignedCharArray.h>
#include <vtkViewport.h>
#include <vtk_glew.h>

#include "vtkAddons/SliceTexels.h"

namespace krv {

// Holds the VTK pipeline (image to texture to actor, polygon to mapper to actor) and the flags
// that let each stage be skipped while its result is still current.
struct VORLImageActor::Details {
    VORLImageActor* owner = nullptr;
    double rangeLow = 0;
    double rangeHigh = 0;
    vorl::DatasetWorldEmbedding embedding;
    vtkNew<vtkTexture> texture;
    // Handed to the texture so that it does not make its own, which scans
    // each upload for its range on VTK's thread pool; unsigned char texels
    // are taken as colours either way, so the table's range is never used.
    vtkNew<vtkScalarsToColors> texelColours;
    vtkNew<vtkActor> actor;
    vtkNew<vtkPolyDataMapper> mapper;
    vtkNew<vtkPolyData> polyData;
    // Zero without an image; setSlice clamps against these and updateTexture checks the extent
    // against them.
    int dimensions[3] = {0, 0, 0};
    // Cleared by Modified or a newly found texture limit, set at the end of updateTexture.
    bool textureValid = false;

    // The texture image is kept and refilled; reallocated only when its size
    // or component count changes.
    vtkNew<vtkImageData> image;
    // Width, height and component count of the allocated texels, not a third dimension.
    int imageSize[3] = {0, 0, 0};
    // Packed form of colorTable, built on the first colour fill after the table changes and kept
    // from slice to slice.
    SliceColourTable colours;
    bool coloursValid = false;
    // Largest allowed texture side in texels; 0 means not known, and updateTexture then works
    // without a practical limit.
    int textureLimit = 0;
    // Also set when a caller gives a positive limit, so that the card's answer does not replace
    // it.
    bool textureLimitQueried = false;
    // Whether the present texels have been uploaded; updateTexture clears it after each refill.
    bool textureLoaded = false;
};

vtkStandardNewMacro(VORLImageActor);

namespace {

// Doubles from 1, so 300 gives 512 and anything up to 1 gives 1. It stops at 2^30 because one more
// shift would overflow a signed int.
int powerOfTwoAtLeast(int n)
{
    int p = 1;
    while (p < n && p < (1 << 30))
        p <<= 1;
    return p;
}

// Copying bytes rather than shifting keeps the memory order the same on little- and big-endian
// machines. Each argument must already lie in 0 .. 255, as the casts drop higher bits.
std::uint32_t packRgba(unsigned r, unsigned g, unsigned b, unsigned a)
{
    // Texel bytes in memory order R, G, B, A.
    const unsigned char bytes[4] = {(unsigned char)r, (unsigned char)g, (unsigned char)b, (unsigned char)a};
    std::uint32_t v;
    std::memcpy(&v, bytes, 4);
    return v;
}

// The two remaining axes in ascending order: axis 0 gives (1, 2), axis 1 gives (0, 2) and axis 2
// gives (0, 1). Texture columns run along s and rows along t.
void inPlaneAxes(int sliceAxis, int& s, int& t)
{
    s = sliceAxis == 0 ? 1 : 0;
    t = sliceAxis == 2 ? 1 : 2;
}

}  // namespace

VORLImageActor::VORLImageActor() : details(new Details)
{
    Details& d = *details;
    d.owner = this;
    d.texture->RepeatOff();
    d.texture->InterpolateOff();
    d.texture->SetQualityTo32Bit();
    d.texture->SetLookupTable(d.texelColours);
    d.actor->SetMapper(d.mapper);
    d.actor->SetTexture(d.texture);
    d.actor->GetProperty()->LightingOff();
    d.mapper->SetInputData(d.polyData);
    // Colour comes from the texture alone, so the mapper must not look for scalars on the polygon.
    d.mapper->ScalarVisibilityOff();
}

VORLImageActor::~VORLImageActor()
{
    input = nullptr;
}

void VORLImageActor::PrintSelf(ostream& os, vtkIndent indent)
{
    vtkProp3D::PrintSelf(os, indent);
    os << indent << "Extent: " << extent[0] << " " << extent[1] << " " << extent[2] << " " << extent[3] << " "
       << extent[4] << " " << extent[5] << "\n";
    os << indent << "Slice: axis " << sliceAxis << ", index " << sliceIndex << "\n";
    os << indent << "ColorMode: " << colorMode << ", Opacity: " << opacity << "\n";
    if (details)
        os << indent << "Range: " << details->rangeLow << " .. " << details->rangeHigh << "\n";
}

// Overridden so that a change announced through plain VTK calls also forces a rebuild at the next
// render, not just one made through the setters here.
void VORLImageActor::Modified()
{
    if (details)
        details->textureValid = false;
    vtkProp3D::Modified();
}

// Everything is reset first, so a null or rejected image leaves the actor without input and with a
// default embedding. The extent is not touched here: call setSlice afterwards to fit it to the new
// image.
void VORLImageActor::setInput(vtkSmartPointer<vtkImageData> image, const vorl::DatasetWorldEmbedding& embedding)
{
    Details& d = *details;
    input = nullptr;
    d.dimensions[0] = d.dimensions[1] = d.dimensions[2] = 0;
    d.embedding = vorl::DatasetWorldEmbedding();
    if (image) {
        image->GetDimensions(d.dimensions);
        if (d.dimensions[0] > 0 && d.dimensions[1] > 0 && d.dimensions[2] > 0) {
            input = image;
            d.embedding = embedding;
        }
    }
    Modified();
}

// Sets the extent to the whole image with the slice axis collapsed to one index. For 512 x 512 x
// 100 voxels, axis 2 and index 40 it becomes 0 511 0 511 40 40. An axis outside 0 .. 2 is stored
// as given, and updateTexture then draws nothing.
void VORLImageActor::setSlice(int axis, int index)
{
    const Details& d = *details;
    sliceAxis = axis;
    if (axis >= 0 && axis <= 2)
        index = std::min(index, d.dimensions[axis] - 1);
    // Must follow the upper clamp: without an image the dimension is 0, the clamp above yields -1,
    // and this brings it back to 0.
    index = std::max(index, 0);
    sliceIndex = index;
    int next[6];
    for (int i = 0; i < 3; ++i) {
        next[2 * i] = 0;
        next[2 * i + 1] = d.dimensions[i] - 1;
    }
    if (axis >= 0 && axis <= 2)
        next[2 * axis] = next[2 * axis + 1] = index;
    for (int i = 0; i < 6; ++i)
        if (extent[i] != next[i]) {
            extent[i] = next[i];
            Modified();
        }
    Modified();
}

// Widens a range whose ends coincide, since a linear mapping needs some width: 5 .. 5 becomes 0 ..
// 5, and 0 .. 0 becomes 0 .. 1. Ends that differ are stored as given, without sorting.
void VORLImageActor::applyRange(double low, double high)
{
    Details& d = *details;
    if (low != high) {
        d.rangeLow = low;
        d.rangeHigh = high;
    } else if (low != 0.0) {
        d.rangeLow = 0;
        d.rangeHigh = high;
    } else {
        d.rangeLow = 0;
        d.rangeHigh = 1;
    }
}

// Window 400 at level 40 gives the range -160 .. 240. A negative window counts as 0 for the range,
// so both ends fall on the level and applyRange widens them; getWindow still returns the value
// passed in.
void VORLImageActor::setWindowLevel(double newWindow, double newLevel)
{
    window = newWindow;
    level = newLevel;
    const double w = std::max(newWindow, 0.0);
    applyRange(newLevel - w / 2, newLevel + w / 2);
    Modified();
}

// Sets the range directly; window and level keep their earlier values.
void VORLImageActor::setScalarRange(double low, double high)
{
    applyRange(low, high);
    Modified();
}

void VORLImageActor::getScalarRange(double range[2]) const
{
    range[0] = details->rangeLow;
    range[1] = details->rangeHigh;
}

bool VORLImageActor::getInterpolate() const
{
    return details->texture->GetInterpolate() != 0;
}

// Ignored in colour mode, where blending neighbouring texels would show colours that are not in
// the table.
void VORLImageActor::setInterpolate(bool on)
{
    if (colorMode)
        return;
    details->texture->SetInterpolate(on);
    Modified();
}

// Switching colour mode on also turns interpolation off; switching it off again does not bring
// interpolation back.
void VORLImageActor::setColorMode(bool on)
{
    if (on && !colorMode) {
        details->texture->InterpolateOff();
        Modified();
    }
    colorMode = on;
}

// Only stores the table; the packed copy is made in updateTexture, which is also where the opacity
// is clamped to 0 .. 1.
void VORLImageActor::setColorTable(const QMap<int, QColor>& colors, double newOpacity)
{
    opacity = newOpacity;
    colorTable = colors;
    details->coloursValid = false;
    Modified();
}

// A positive limit counts as already queried and stays in force. Zero or less clears both fields,
// so the next render in an OpenGL window asks the card again.
void VORLImageActor::setTextureSizeLimit(int texels)
{
    details->textureLimit = std::max(texels, 0);
    details->textureLimitQueried = texels > 0;
    Modified();
}

vtkImageData* VORLImageActor::textureImage() const
{
    return details->image;
}

vtkPolyData* VORLImageActor::quad() const
{
    return details->polyData;
}

// Does nothing while the texture is valid. Otherwise it checks the extent, places the four
// corners, chooses the texture size, refills the texels and connects the results to the pipeline.
// It needs no graphics context; the upload is left to loadTexture.
void VORLImageActor::updateTexture()
{
    Details& d = *details;
    if (d.textureValid)
        return;

    int s = 0, t = 1;
    inPlaneAxes(sliceAxis, s, t);
    bool drawable = input && sliceAxis >= 0 && sliceAxis <= 2;
    // The extent may still describe an earlier image; never read outside this one.
    for (int i = 0; drawable && i < 3; ++i)
        drawable = extent[2 * i] >= 0 && extent[2 * i] <= extent[2 * i + 1] && extent[2 * i + 1] < d.dimensions[i];
    // The polygon is emptied so that no earlier slice stays on screen, and the state is marked
    // valid so that this is not repeated until something changes.
    if (!drawable) {
        d.polyData->Initialize();
        d.polyData->Modified();
        d.mapper->Modified();
        d.textureValid = true;
        return;
    }

    const int s0 = extent[2 * s], s1 = extent[2 * s + 1], t0 = extent[2 * t], t1 = extent[2 * t + 1];
    const int slice = extent[2 * sliceAxis];

    // The quad reaches half a voxel beyond the outer voxel centres.
    const int corner[4][2] = {{s0, t0}, {s1, t0}, {s1, t1}, {s0, t1}};
    // Steps from each corner voxel to its diagonal neighbour outside the slice, in the same order
    // as the corners above.
    const int outward[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    vtkNew<vtkPoints> points;
    for (int c = 0; c < 4; ++c) {
        int a[3], b[3];
        a[sliceAxis] = b[sliceAxis] = slice;
        a[s] = corner[c][0];
        a[t] = corner[c][1];
        b[s] = corner[c][0] + outward[c][0];
        b[t] = corner[c][1] + outward[c][1];
        const vorl::WorldCoordinates wa = d.embedding.voxelToWorld(vorl::DatasetCoordinates(a[0], a[1], a[2], 0, 0));
        const vorl::WorldCoordinates wb = d.embedding.voxelToWorld(vorl::DatasetCoordinates(b[0], b[1], b[2], 0, 0));
        // The midpoint of the corner voxel and its outside neighbour: along an axis of 512 voxels,
        // -1 and 0 give -0.5, and 511 and 512 give 511.5.
        points->InsertNextPoint((wa[0] + wb[0]) / 2, (wa[1] + wb[1]) / 2, (wa[2] + wb[2]) / 2);
    }
    vtkNew<vtkCellArray> polys;
    const vtkIdType ids[4] = {0, 1, 2, 3};
    polys->InsertNextCell(4, ids);

    // Texture size: powers of two; thinned by a whole step when the slice
    // would exceed the card's largest texture.
    const int ns = s1 - s0 + 1, nt = t1 - t0 + 1;
    // With no known limit, the cap of powerOfTwoAtLeast stands in, which the loop below can never
    // exceed.
    const int limit = d.textureLimit > 0 ? d.textureLimit : (1 << 30);
    int step = 1;
    // The rounded-up size is what must fit, not the voxel count. With 3000 voxels and a limit of
    // 2048, step 1 needs 4096 texels, while step 2 leaves 1500 and fits in 2048. The loop ends
    // because a large enough step leaves one texel and the limit is at least 1.
    while (powerOfTwoAtLeast((ns + step - 1) / step) > limit || powerOfTwoAtLeast((nt + step - 1) / step) > limit)
        ++step;
    SliceTexelLayout layout;
    layout.sliceAxis = sliceAxis;
    layout.sliceIndex = slice;
    layout.s0 = s0;
    layout.t0 = t0;
    layout.step = step;
    layout.columns = (ns + step - 1) / step;
    layout.rows = (nt + step - 1) / step;
    const int M = powerOfTwoAtLeast(layout.columns), N = powerOfTwoAtLeast(layout.rows);
    // Rows lie M texels apart in memory although only the first layout.columns of each carry
    // voxels.
    layout.rowStride = M;

    vtkNew<vtkFloatArray> tcoords;
    tcoords->SetName("TextureCoordinates");
    tcoords->SetNumberOfComponents(2);
    // The share of the texture that the slice covers, so the padding stays off the quad. Voxels
    // are counted rather than texels, because the last texel may stand for less than a full step:
    // 5 voxels at step 2 fill 3 of 4 columns, but the coordinate is 5 / 8, not 3 / 4.
    const float sm = float(double(ns) / (double(step) * M)), tm = float(double(nt) / (double(step) * N));
    tcoords->InsertNextTuple2(0, 0);
    tcoords->InsertNextTuple2(sm, 0);
    tcoords->InsertNextTuple2(sm, tm);
    tcoords->InsertNextTuple2(0, tm);

    // Written as a negated comparison so that a NaN end counts as empty too.
    const bool emptyRange = !(d.rangeHigh - d.rangeLow > 0.0);
    // An empty range draws nothing meaningful: black in grey mode, and in
    // colour mode a transparent slice rather than a black square over the image.
    const int components = colorMode ? 4 : 1;
    if (d.imageSize[0] != M || d.imageSize[1] != N || d.imageSize[2] != components ||
        d.image->GetNumberOfScalarComponents() != components) {
        d.image->SetDimensions(M, N, 1);
        d.image->AllocateScalars(VTK_UNSIGNED_CHAR, components);
        d.imageSize[0] = M;
        d.imageSize[1] = N;
        d.imageSize[2] = components;
    }
    const vorl::WorldCoordinates& spacing = d.embedding.getVoxelSpacing();
    d.image->SetSpacing(spacing[0], spacing[1], spacing[2]);
    auto* texels = static_cast<unsigned char*>(d.image->GetScalarPointer());
    // The image is reused, so old texels must go: zero makes the padding black in grey mode and
    // transparent in colour mode, and is all that an empty colour range leaves.
    std::memset(texels, 0, std::size_t(M) * N * components);
    if (!colorMode) {
        fillGreySliceTexels(input, layout, d.rangeLow, d.rangeHigh, texels);
    } else if (!emptyRange) {
        if (!d.coloursValid) {
            d.colours.clear();
            // Fractions are cut off, so an opacity of 0.5 becomes alpha 127. One alpha serves the
            // whole table.
            const unsigned alpha = unsigned(std::clamp(opacity, 0.0, 1.0) * 255.0);
            for (auto it = colorTable.cbegin(); it != colorTable.cend(); ++it)
                d.colours.insert(it.key(), packRgba(unsigned(it.value().redF() * 255.0), unsigned(it.value().greenF() * 255.0),
                                                    unsigned(it.value().blueF() * 255.0), alpha));
            d.colours.finish();
            d.coloursValid = true;
        }
        fillColourSliceTexels(input, layout, d.colours, reinterpret_cast<std::uint32_t*>(texels));
    }
    d.image->Modified();

    d.texture->SetInputData(d.image);
    // The new texels still have to reach the card; loadTexture does that in the same render pass.
    d.textureLoaded = false;
    d.actor->SetTexture(d.texture);
    d.actor->GetProperty()->LightingOff();
    // Fixes which pass the inner actor draws in, grey slices as opaque and coloured ones as
    // translucent, instead of leaving VTK to judge it from the texture.
    d.actor->SetForceOpaque(!colorMode);
    d.actor->SetForceTranslucent(colorMode);
    d.polyData->Initialize();
    d.polyData->SetPoints(points);
    d.polyData->SetPolys(polys);
    d.polyData->GetPointData()->SetTCoords(tcoords);
    d.polyData->Modified();
    d.texture->Modified();
    d.mapper->Modified();
    // Only the parts' times are moved. Calling this actor's own Modified here would mark the
    // texture stale again.
    d.actor->Modified();
    d.textureValid = true;
}

void VORLImageActor::drawnParts(std::vector<vtkProp*>& parts)
{
    if (input)
        parts.push_back(details->actor);
}

// Maps the first and last voxel centres of the extent to world space, then sends the eight corners
// of the box they span through the actor's matrix and takes the smallest and largest coordinates.
// The half-voxel rim of the quad is not included.
double* VORLImageActor::GetBounds()
{
    const Details& d = *details;
    const vorl::WorldCoordinates first =
        d.embedding.voxelToWorld(vorl::DatasetCoordinates(extent[0], extent[2], extent[4], 0, 0));
    const vorl::WorldCoordinates last =
        d.embedding.voxelToWorld(vorl::DatasetCoordinates(extent[1], extent[3], extent[5], 0, 0));
    for (int i = 0; i < 3; ++i) {
        sliceWorldBounds[2 * i] = first[i];
        sliceWorldBounds[2 * i + 1] = last[i];
    }
    // Transform is a shared member of the base class, so its state is pushed here and popped
    // below.
    this->Transform->Push();
    this->Transform->Identity();
    this->Transform->Concatenate(this->GetMatrix());
    for (int i = 0; i < 3; ++i) {
        this->Bounds[2 * i] = 1.0e299;
        this->Bounds[2 * i + 1] = -1.0e299;
    }
    // The three bits of c choose the low or high end per axis: c = 5, binary 101, takes high x,
    // low y and high z. Taking minima and maxima also puts the ends in order when the embedding
    // runs backwards along an axis.
    for (int c = 0; c < 8; ++c) {
        double p[3] = {sliceWorldBounds[c & 1], sliceWorldBounds[2 + ((c >> 1) & 1)], sliceWorldBounds[4 + ((c >> 2) & 1)]};
        this->Transform->TransformPoint(p, p);
        for (int i = 0; i < 3; ++i) {
            this->Bounds[2 * i] = std::min(this->Bounds[2 * i], p[i]);
            this->Bounds[2 * i + 1] = std::max(this->Bounds[2 * i + 1], p[i]);
        }
    }
    this->Transform->Pop();
    return this->Bounds;
}

// Has to run before updateTexture, since a changed limit can change the thinning step and so makes
// the texture stale.
void VORLImageActor::queryTextureLimit(vtkViewport* viewport)
{
    Details& d = *details;
    if (d.textureLimitQueried)
        return;
    auto* window = vtkOpenGLRenderWindow::SafeDownCast(viewport ? viewport->GetVTKWindow() : nullptr);
    if (!window)
        return;
    // Set only once an OpenGL window is at hand, so a pass without one leaves the question open
    // for the next.
    d.textureLimitQueried = true;
    int limit = 0;
    window->GetState()->vtkglGetIntegerv(GL_MAX_TEXTURE_SIZE, &limit);
    if (limit > 0 && limit != d.textureLimit) {
        d.textureLimit = limit;
        d.textureValid = false;
    }
}

// Uploads at most once per refill. It must follow updateTexture, which supplies the texture's
// input, and precede the inner actor's drawing.
void VORLImageActor::loadTexture(vtkViewport* viewport)
{
    Details& d = *details;
    auto* renderer = vtkRenderer::SafeDownCast(viewport);
    auto* window = vtkOpenGLRenderWindow::SafeDownCast(viewport ? viewport->GetVTKWindow() : nullptr);
    if (d.textureLoaded || !renderer || !window || !d.texture->GetInput())
        return;
    // A texture's first upload moves the GL viewport and scissor to one pixel
    // behind the state cache's back (VTK 9.1 in the Qt widget); drawn after
    // it, a new slice or mask overlay filled that pixel and no more until the
    // next frame. So the upload comes first and the renderer's rectangles
    // are put back.
    vtkOpenGLState* state = window->GetState();
    int viewportBox[4], scissorBox[4];
    state->vtkglGetIntegerv(GL_VIEWPORT, viewportBox);
    state->vtkglGetIntegerv(GL_SCISSOR_BOX, scissorBox);
    d.texture->Render(renderer);
    d.texture->PostRender(renderer);
    // The cache is reset before each rectangle is set: still holding the old values, it would take
    // the call as no change and skip it.
    state->ResetGLViewportState();
    state->vtkglViewport(viewportBox[0], viewportBox[1], viewportBox[2], viewportBox[3]);
    state->ResetGLScissorState();
    state->vtkglScissor(scissorBox[0], scissorBox[1], scissorBox[2], scissorBox[3]);
    d.textureLoaded = true;
}

int VORLImageActor::RenderOpaqueGeometry(vtkViewport* viewport)
{
    if (!input)
        return 0;
    queryTextureLimit(viewport);
    updateTexture();
    loadTexture(viewport);
    details->actor->RenderOpaqueGeometry(viewport);
    return 1;
}

// Prepares the texture as the opaque pass does, then draws with its own blending. The viewport
// must not be null here, unlike in the helpers called first.
int VORLImageActor::RenderTranslucentPolygonalGeometry(vtkViewport* viewport)
{
    if (!input)
        return 0;
    queryTextureLimit(viewport);
    updateTexture();
    loadTexture(viewport);
    auto* window = vtkOpenGLRenderWindow::SafeDownCast(viewport->GetVTKWindow());
    if (!window) {
        details->actor->RenderTranslucentPolygonalGeometry(viewport);
        return 1;
    }
    // Overlapping coloured slices keep the larger alpha. The state cache
    // tracks every change, so VTK's own later drawing sees the true state.
    vtkOpenGLState* state = window->GetState();
    // Puts the blend factors back when the function returns. It does not cover the blend
    // equations, which are therefore read here and restored by hand after drawing.
    vtkOpenGLState::ScopedglBlendFuncSeparate savedFactors(state);
    int colourEquation = GL_FUNC_ADD, alphaEquation = GL_FUNC_ADD;
    state->vtkglGetIntegerv(GL_BLEND_EQUATION_RGB, &colourEquation);
    state->vtkglGetIntegerv(GL_BLEND_EQUATION_ALPHA, &alphaEquation);
    state->vtkglEnable(GL_BLEND);
    state->vtkglBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Colour is blended as usual, while GL_MAX ignores the factors for alpha: alpha 0.4 drawn over
    // 0.6 leaves 0.6.
    state->vtkglBlendEquationSeparate(GL_FUNC_ADD, GL_MAX);
    details->actor->RenderTranslucentPolygonalGeometry(viewport);
    state->vtkglBlendEquationSeparate(GLenum(colourEquation), GLenum(alphaEquation));
    return 1;
}

void VORLImageActor::ReleaseGraphicsResources(vtkWindow* window)
{
    details->actor->ReleaseGraphicsResources(window);
    details->texture->ReleaseGraphicsResources(window);
    details->mapper->ReleaseGraphicsResources(window);
    vtkProp3D::ReleaseGraphicsResources(window);
}

}  // namespace krv
