/*
 * Draws the delegate's props into an offscreen colour texture, then blends that texture over the
 * view with one quad and the outline shader. Each render first makes sure that the framebuffer,
 * texture and shader program exist, and leaves early when no prop has anything to draw. Without
 * framebuffer support the delegate draws straight into the frame instead. The GL objects live from
 * one frame to the next and have to be released through ReleaseGraphicsResources before the pass
 * is destroyed.
 */
#include "vtkAddons/MaskOutlinePass.h"

#include <QFile>

#include <vtkNew.h>
#include <vtkObjectFactory.h>
#include <vtkOpenGLFramebufferObject.h>
#include <vtkOpenGLHelper.h>
#include <vtkOpenGLRenderWindow.h>
#include <vtkOpenGLShaderCache.h>
#include <vtkOpenGLState.h>
#include <vtkOpenGLVertexArrayObject.h>
#include <vtkRenderState.h>
#include <vtkRenderbuffer.h>
#include <vtkRenderer.h>
#include <vtkShaderProgram.h>
#include <vtkSmartPointer.h>
#include <vtkTextureObject.h>
#include <vtk_glew.h>

#include "vtkAddons/DrawnParts.h"

// Qt registers the resources of a static library only when asked to; this
// must be called outside any namespace.
static void initOutlineShaderResources()
{
    static bool done = false;
    if (!done) {
        Q_INIT_RESOURCE(vtkAddons);
        done = true;
    }
}

namespace krv {

vtkStandardNewMacro(MaskOutlinePass);

namespace {

std::string readResource(const char* path)
{
    QFile file(QString::fromLatin1(path));
    // A resource that cannot be opened yields an empty shader source; no error is raised here.
    if (!file.open(QIODevice::ReadOnly))
        return std::string();
    return file.readAll().toStdString();
}

// Whether any prop of the pass has something to draw: a prop naming the
// parts it draws (the mask list) draws nothing when it names none.
bool anythingToDraw(const vtkRenderState* s)
{
    std::vector<vtkProp*> parts;
    for (int i = 0; i < s->GetPropArrayCount(); ++i) {
        // A prop that is not a DrawnParts cannot say whether it is empty, so it counts as drawing.
        // An empty prop array gives false.
        auto* composite = dynamic_cast<DrawnParts*>(s->GetPropArray()[i]);
        if (!composite)
            return true;
        parts.clear();
        composite->drawnParts(parts);
        if (!parts.empty())
            return true;
    }
    return false;
}

}  // namespace

MaskOutlinePass::MaskOutlinePass() = default;

MaskOutlinePass::~MaskOutlinePass()
{
    // A holder still set here means the release step was skipped, which is reported but does not
    // stop the destruction.
    if (FrameBufferObject)
        vtkErrorMacro(<< "FrameBufferObject should have been deleted in ReleaseGraphicsResources().");
    if (Pass1)
        vtkErrorMacro(<< "Pass1 should have been deleted in ReleaseGraphicsResources().");
    // The GL objects are gone with their context by now; only the C++ side is
    // freed (the holders release the framebuffer and texture objects).
    delete QuadProgram;
}

void MaskOutlinePass::PrintSelf(ostream& os, vtkIndent indent)
{
    vtkImageProcessingPass::PrintSelf(os, indent);
    os << indent << "Framebuffer: ";
    if (FrameBufferObject)
        FrameBufferObject->PrintSelf(os, indent);
    else
        os << "0" << endl;
    os << indent << "RenderPassTexture: ";
    if (Pass1)
        Pass1->PrintSelf(os, indent);
    else
        os << "0" << endl;
}

void MaskOutlinePass::textureSize(int size[2]) const
{
    // This is the size last allocated. It can lag behind the view, because Render resizes the
    // texture only when there is something to draw.
    size[0] = Pass1 ? int(Pass1->GetWidth()) : 0;
    size[1] = Pass1 ? int(Pass1->GetHeight()) : 0;
}

// Runs at the start of each render but does its costly work once: the support probe a single time,
// the shader program whenever there is none. Its last block replaces objects dropped by a release,
// since the probe's verdict outlives them.
void MaskOutlinePass::setUp(vtkRenderer* renderer, int width, int height)
{
    auto* window = static_cast<vtkOpenGLRenderWindow*>(renderer->GetRenderWindow());
    if (!SupportProbed) {
        SupportProbed = true;
        const bool textures = vtkTextureObject::IsSupported(window);
        bool started = false;
        if (!textures) {
            vtkErrorMacro(<< "Texture Objects are not supported by the context. Cannot blur the image.");
        } else {
            if (!FrameBufferObject)
                FrameBufferObject = vtkSmartPointer<vtkOpenGLFramebufferObject>::New();
            FrameBufferObject->SetContext(window);
            if (!Pass1)
                Pass1 = vtkSmartPointer<vtkTextureObject>::New();
            Pass1->SetContext(window);
            Pass1->Allocate2D(unsigned(width), unsigned(height), 4, VTK_UNSIGNED_CHAR);
            // The probe binds its own framebuffer, so the caller's bindings are saved first and
            // put back whether or not the start succeeds.
            FrameBufferObject->SaveCurrentBindingsAndBuffers();
            FrameBufferObject->Bind();
            FrameBufferObject->AddColorAttachment(0, Pass1);
            FrameBufferObject->AddDepthAttachment();
            // Starting the framebuffer with both attachments in place is the actual test: it fails
            // when the context rejects this combination of formats.
            started = FrameBufferObject->StartNonOrtho(width, height);
            FrameBufferObject->RestorePreviousBindingsAndBuffers();
            if (!started)
                vtkErrorMacro(<< "The requested FBO format is not supported by the context. Cannot blur the image.");
        }
        Supported = textures && started;
    }
    if (!QuadProgram) {
        initOutlineShaderResources();
        QuadProgram = new vtkOpenGLHelper;
        const std::string vs = readResource(":/shader/MaskOutlineVS.glsl");
        const std::string fs = readResource(":/shader/MaskOutlineFS.glsl");
        vtkShaderProgram* program = window->GetShaderCache()->ReadyShaderProgram(vs.c_str(), fs.c_str(), "");
        // A new helper holds no program, so a successful build always enters this branch and tells
        // the vertex array to set up its attributes again. A failed build leaves the program null,
        // which Render checks before compositing.
        if (program != QuadProgram->Program) {
            QuadProgram->Program = program;
            QuadProgram->VAO->ShaderProgramChanged();
        }
        QuadProgram->ShaderSourceTime.Modified();
    }
    if (Supported) {
        // The new texture has no storage yet; Render sees its missing handle and allocates it at
        // the view's size.
        if (!Pass1) {
            Pass1 = vtkSmartPointer<vtkTextureObject>::New();
            Pass1->SetContext(window);
        }
        if (!FrameBufferObject) {
            FrameBufferObject = vtkSmartPointer<vtkOpenGLFramebufferObject>::New();
            FrameBufferObject->SetContext(window);
        }
    }
}

void MaskOutlinePass::Render(const vtkRenderState* s)
{
    // Reset before the early returns, so that a frame that draws nothing reports 0 props.
    NumberOfRenderedProps = 0;
    vtkRenderer* renderer = s->GetRenderer();
    auto* window = static_cast<vtkOpenGLRenderWindow*>(renderer->GetRenderWindow());
    int width = 0, height = 0;
    int size[2];
    s->GetWindowSize(size);
    width = size[0];
    height = size[1];
    if (!DelegatePass || width <= 0 || height <= 0) {
        vtkWarningMacro(<< " no delegate.");
        return;
    }
    vtkOpenGLState* state = window->GetState();
    setUp(renderer, width, height);
    // Nothing drawn into the texture leaves it clear, and a clear texture
    // composites to the frame unchanged: the view's own size of texture,
    // its clearing and the full-view composite are spared until a mask shows.
    if (!anythingToDraw(s))
        return;

    // Here the overlays appear as the delegate draws them, without the outline shader.
    if (!Supported) {
        DelegatePass->Render(s);
        NumberOfRenderedProps += DelegatePass->GetNumberOfRenderedProps();
        return;
    }

    // Storage is reused while the view keeps its size. The handle test catches a texture that was
    // created but never allocated.
    if (Pass1->GetWidth() != unsigned(width) || Pass1->GetHeight() != unsigned(height) || !Pass1->GetHandle())
        Pass1->Allocate2D(unsigned(width), unsigned(height), 4, VTK_UNSIGNED_CHAR);
    // The overlays are drawn into the texture: the camera pass sets up the
    // view's camera over the texture's size, the opaque pass draws the list.
    state->PushFramebufferBindings();
    FrameBufferObject->Bind();
    // Attached on every frame, because the texture or the framebuffer may have been replaced since
    // the last one.
    FrameBufferObject->AddColorAttachment(0, Pass1);
    FrameBufferObject->ActivateDrawBuffer(0);
    if (DepthSize[0] != width || DepthSize[1] != height) {
        // A depth buffer keeps the size it was made with; one smaller than
        // the view clips the overlays to its corner.
        FrameBufferObject->RemoveDepthAttachment();
        // The local reference ends with this block; the framebuffer's attachment keeps the depth
        // buffer alive.
        vtkNew<vtkRenderbuffer> depth;
        depth->SetContext(window);
        depth->CreateDepthAttachment(unsigned(width), unsigned(height));
        FrameBufferObject->AddDepthAttachment(depth);
        DepthSize[0] = width;
        DepthSize[1] = height;
    }
    FrameBufferObject->StartNonOrtho(width, height);
    {
        // These guards put the caller's clear colour, scissor box and depth mask back at the end
        // of the block. The scissor and the mask are set as well because both limit what a clear
        // reaches: a leftover scissor box would leave old overlay pixels outside it.
        vtkOpenGLState::ScopedglClearColor clearColour(state);
        vtkOpenGLState::ScopedglScissor scissor(state);
        vtkOpenGLState::ScopedglDepthMask depthMask(state);
        state->vtkglScissor(0, 0, width, height);
        state->vtkglClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        state->vtkglClearDepth(1.0);
        state->vtkglDepthMask(GL_TRUE);
        state->vtkglClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    // The delegate gets the same props but a state that names the texture's framebuffer, so passes
    // that ask the state for their target or its size get the offscreen one.
    vtkRenderState inner(renderer);
    inner.SetPropArrayAndCount(s->GetPropArray(), s->GetPropArrayCount());
    inner.SetFrameBuffer(FrameBufferObject);
    DelegatePass->Render(&inner);
    NumberOfRenderedProps += DelegatePass->GetNumberOfRenderedProps();
    // Has to come before the quad is drawn: the composite belongs in the framebuffer that was
    // bound on entry, not in the texture it reads from.
    state->PopFramebufferBindings();

    // The delegate's props may have made other programs current, so the outline program is made
    // current again before its uniforms are set.
    window->GetShaderCache()->ReadyShaderProgram(QuadProgram->Program);
    if (!QuadProgram->Program || !QuadProgram->Program->GetCompiled()) {
        vtkErrorMacro(<< "Couldn't build the shader program. At this point, it can be an error in a shader or a driver bug.");
        return;
    }

    // Activation assigns the texture unit that the "source" uniform is given below.
    Pass1->Activate();
    Pass1->SetMinificationFilter(vtkTextureObject::Nearest);
    Pass1->SetMagnificationFilter(vtkTextureObject::Nearest);
    // The filters are sent with the next bind; re-send them now.
    Pass1->SendParameters();
    QuadProgram->Program->SetUniformi("source", Pass1->GetTextureUnit());
    const int viewportSize[2] = {width, height};
    QuadProgram->Program->SetUniform2i("viewport_size", viewportSize);
    QuadProgram->Program->SetUniformf("line_width", LineWidth);

    {
        vtkOpenGLState::ScopedglBlendFuncSeparate blend(state);
        vtkOpenGLState::ScopedglViewport viewport(state);
        vtkOpenGLState::ScopedglScissor scissor(state);
        state->vtkglEnable(GL_BLEND);
        // With source alpha, a texel of alpha 0 leaves the frame as it was, and one of alpha 0.25
        // mixes a quarter of its colour with three quarters of the frame's.
        state->vtkglBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // The quad lies over the whole view and must not be rejected by depths the scene has left
        // behind.
        state->vtkglDisable(GL_DEPTH_TEST);
        double vp[4];
        renderer->GetViewport(vp);
        const int* windowSize = window->GetSize();
        // The renderer's viewport is given in fractions of the window: from 0.5 to 1 across 800
        // pixels gives x = 400 and w = 400. Fractions of a pixel are cut off.
        const int x = int(vp[0] * windowSize[0]), y = int(vp[1] * windowSize[1]);
        const int w = int((vp[2] - vp[0]) * windowSize[0]), h = int((vp[3] - vp[1]) * windowSize[1]);
        state->vtkglViewport(x, y, w, h);
        state->vtkglScissor(x, y, w, h);
        // The quad's bounds are inclusive, hence the minus one: a width of 400 covers columns 0 to
        // 399. The framebuffer object only issues the quad here; it is not the target.
        FrameBufferObject->RenderQuad(0, width - 1, 0, height - 1, QuadProgram->Program, QuadProgram->VAO);
    }
    Pass1->Deactivate();
}

void MaskOutlinePass::ReleaseGraphicsResources(vtkWindow* w)
{
    vtkImageProcessingPass::ReleaseGraphicsResources(w);
    if (QuadProgram) {
        // The helper frees its GL side through the window, so this has to precede the delete. The
        // null pointer makes the next setUp build the program again.
        QuadProgram->ReleaseGraphicsResources(w);
        delete QuadProgram;
        QuadProgram = nullptr;
    }
    FrameBufferObject = nullptr;
    // A framebuffer made later has no depth buffer of the view's size; the zeros make Render
    // attach a new one even if the view has not changed.
    DepthSize[0] = DepthSize[1] = 0;
    Pass1 = nullptr;
}

}  // namespace krv
