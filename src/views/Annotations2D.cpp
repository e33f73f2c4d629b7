/*
 * Keeps the texts in the four corners of a 2D view and the orientation letters at its edges. The
 * refresh methods ask the provider callbacks for current values and store one text per topic;
 * redraw then composes these into corner blocks, giving each line a rank. fitToViewport turns the
 * blocks into what the viewport has room for and remembers the result. It runs before each layout
 * of the corner actor, and also from redraw once a fit exists. Refreshing a text therefore shows
 * nothing until redraw runs, as updateAll does at its end.
 */
#include "views/Annotations2D.h"

#include <algorithm>

#include <QStringList>

#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkObjectFactory.h>
#include <vtkRenderer.h>
#include <vtkSmartPointer.h>
#include <vtkTextMapper.h>
#include <vtkTextProperty.h>
#include <vtkViewport.h>

#include "dataset/DatasetWorldEmbedding.h"
#include "dataset/ModalityLUT.h"
#include "vtkAddons/View2DDicomOrientationActor.h"
#include "vtkAddons/vtkPatchedCornerAnnotation.h"
#include "views/CornerTextFit.h"

namespace krv {

namespace {

// The corner texts, fitted to the viewport by their owner just before
// each layout.
class FittedCornerAnnotation : public vtkPatchedCornerAnnotation {
public:
    static FittedCornerAnnotation* New();
    vtkTypeMacro(FittedCornerAnnotation, vtkPatchedCornerAnnotation);
    // Fitting has to come before the base class call, which lays out and draws the texts the actor
    // holds at that moment. Without an owner the last texts are drawn as they are.
    int RenderOpaqueGeometry(vtkViewport* viewport) override
    {
        if (owner)
            owner->fitToViewport(viewport);
        return vtkPatchedCornerAnnotation::RenderOpaqueGeometry(viewport);
    }
    // Not owned. Set by the constructor of Annotations2D and cleared by its destructor, because a
    // renderer can hold this prop longer than the annotations live.
    Annotations2D* owner = nullptr;
};

vtkStandardNewMacro(FittedCornerAnnotation);

// The configured largest size of the corner texts, which a fit lowers.
constexpr int LargestFont = 16;
constexpr int SmallestFont = 10;
// Used both as the actor's scale factor and for the starting size in fitToViewport, so that the
// two agree.
constexpr double FontScale = 0.03;

}  // namespace

vtkStandardNewMacro(Annotations2D);

Annotations2D::Annotations2D()
{
    auto fittedCorners = vtkSmartPointer<FittedCornerAnnotation>::New();
    fittedCorners->owner = this;
    corners = fittedCorners;
    corners->SetFontScalingMode(1);
    corners->SetLinearFontScaleFactor(FontScale);
    corners->SetMinimumFontSize(SmallestFont);
    corners->SetMaximumFontSize(LargestFont);
    orientation = vtkSmartPointer<View2DDicomOrientationActor>::New();
    // fitToViewport repeats these three numbers to work out how much room the letters take; change
    // them together.
    orientation->setFontParameters(10, 28, 0.04f);
    // The letters make way for the corner texts, which are laid out first
    // (they join the renderer before the letters).
    orientation->setKeepClearOf([this](vtkViewport* viewport, std::vector<View2DDicomOrientationActor::Box>& boxes) {
        // Texts that are not in the renderer are not drawn, so they must not push the letters
        // aside.
        if (!renderer || !renderer->HasViewProp(corners))
            return;
        for (int corner = 0; corner < 4; ++corner) {
            int b[4];
            if (corners->GetTextBox(viewport, corner, b))
                boxes.push_back({b[0], b[1], b[2], b[3]});
        }
    });
}

// The renderer is not ours and may be gone: the view removes the props.
Annotations2D::~Annotations2D()
{
    // The cast holds because the constructor puts a FittedCornerAnnotation into corners. A later
    // render of the actor then skips the fit instead of calling into a destroyed object.
    static_cast<FittedCornerAnnotation*>(corners.Get())->owner = nullptr;
}

// Asks the provider anew on each call and keeps nothing. embedding may be null if the caller does
// not need it; otherwise it is always written, with null when there is no provider.
vtkSmartPointer<vtkImageData> Annotations2D::image(const vorl::DatasetWorldEmbedding** embedding) const
{
    const vorl::DatasetWorldEmbedding* e = nullptr;
    vtkSmartPointer<vtkImageData> result = imageProvider ? imageProvider(e) : nullptr;
    if (embedding)
        *embedding = e;
    return result;
}

// Both pointers may be null: mouse(nullptr, nullptr) only asks whether there is a mouse position,
// so a provider has to accept that. Without a provider the answer is false.
bool Annotations2D::mouse(double* world, int* voxel) const
{
    return mousePositionProvider && mousePositionProvider(world, voxel);
}

void Annotations2D::setTextVisible(bool on)
{
    textVisible = on;
    updateProps();
}

void Annotations2D::setOrientationShown(bool on)
{
    orientationShown = on;
    updateProps();
}

// The labels need both the medical profile and a place in the layout. Whether the actor is in the
// renderer at all is a separate matter, decided by orientationShown in updateProps.
void Annotations2D::updateLetterVisibility()
{
    orientation->setLabelsVisible(medicalProfile && shownInLayout);
}

// Besides the letters, the two upper corners depend on this flag, so the corners are composed
// again. The same goes for setShownInLayout.
void Annotations2D::setMedicalProfile(bool on)
{
    medicalProfile = on;
    updateLetterVisibility();
    redraw();
}

void Annotations2D::setShownInLayout(bool on)
{
    shownInLayout = on;
    updateLetterVisibility();
    redraw();
}

void Annotations2D::setDicomTexts(const QString& name, const QString& birth, const QString& gender,
                                  const QString& inst, const QString& doctor, const QString& exam,
                                  const QString& mod)
{
    patientName = name;
    patientBirth = birth;
    patientGender = gender;
    institution = inst;
    physician = doctor;
    examination = exam;
    modality = mod;
    updateAll();
}

void Annotations2D::setOrientationDirections(const double left[3], const double top[3])
{
    orientation->setDirections(float(left[0]), float(left[1]), float(left[2]), float(top[0]), float(top[1]),
                               float(top[2]));
}

void Annotations2D::refreshSliceText()
{
    QString text = QStringLiteral("Slice: (n/a)");
    if (sliceProvider && perspectiveProvider) {
        const int s = sliceProvider();
        // Indexed by perspective: 0 to 2 name the axis the slices run along, while the free planes
        // 3 and 4 have none. Any other perspective keeps the "n/a" text.
        static const char* const axes[] = {"Slice: %1 (Z)", "Slice: %1 (X)", "Slice: %1 (Y)", "Slice: %1",
                                           "Slice: %1"};
        const int p = perspectiveProvider(nullptr);
        if (p >= 0 && p <= 4)
            text = QString(axes[p]).arg(s);
    }
    texts[Slice] = text;
}

void Annotations2D::refreshWindowLevelText()
{
    double window = 0, level = 0;
    if (windowLevelProvider) {
        windowLevelProvider(window, level);
        const vorl::ModalityLUT* lut = modalityLutProvider ? modalityLutProvider() : nullptr;
        if (image() && lut) {
            // A window is a difference of two values, so an offset cancels out and only the slope
            // counts, while the level is a value and takes the full mapping. With a mapping of 2 *
            // v - 1000, window 400 and level 500 are shown as 800 and 0.
            window = window * lut->getSlope();
            level = lut->map(level);
        }
    }
    texts[WindowLevel] = QStringLiteral("Window / Level: %1 / %2").arg(window, 5, 'f', 3).arg(level, 5, 'f', 3);
}

void Annotations2D::refreshSizeText()
{
    const vorl::DatasetWorldEmbedding* embedding = nullptr;
    vtkSmartPointer<vtkImageData> img = image(&embedding);
    if (!img || !embedding) {
        // The empty text is also a signal: redraw takes it to mean there is no image and then
        // leaves out plane, slice, zoom and window/level as well.
        texts[Geometry] = QString();
        return;
    }
    int dims[3];
    img->GetDimensions(dims);
    const vorl::WorldCoordinates& s = embedding->getVoxelSpacing();
    texts[Geometry] = QStringLiteral("Size: (%1 %2 %3)").arg(dims[0]).arg(dims[1]).arg(dims[2]) + QLatin1Char('\n') +
                      QStringLiteral("Spacing: (%1 %2 %3) mm").arg(s[0], 3, 'f', 3).arg(s[1], 3, 'f', 3).arg(s[2], 3, 'f', 3) +
                      QChar(0x00B3);
}

void Annotations2D::refreshPlaneText()
{
    if (!perspectiveProvider) {
        texts[Plane] = QStringLiteral("Plane: n/a");
        return;
    }
    // Only perspective 0 is worded differently for medical data, and the flag stays false if the
    // provider does not set it.
    bool medical = false;
    switch (perspectiveProvider(&medical)) {
    case 0:
        texts[Plane] = medical ? QStringLiteral("Plane: (X -Y)") : QStringLiteral("Plane: (X Y)");
        break;
    case 1:
        texts[Plane] = QStringLiteral("Plane: (Y Z)");
        break;
    case 2:
        texts[Plane] = QStringLiteral("Plane: (X Z)");
        break;
    case 3:
        texts[Plane] = QStringLiteral("Plane: free (1)");
        break;
    case 4:
        texts[Plane] = QStringLiteral("Plane: free (2)");
        break;
    default:
        texts[Plane] = QStringLiteral("Plane: n/a");
    }
}

QString Annotations2D::zoomText(double z)
{
    // Written as a negation so that NaN, too, gives "n/a".
    if (!(z > 0))
        return QStringLiteral("Zoom: n/a");
    // Fewer decimals for larger numbers: 0.5 gives "0.500", 5.25 stays "5.25", 42.5 stays "42.5"
    // and 250 gives "250".
    const int decimals = z < 1 ? 3 : z < 10 ? 2 : z < 100 ? 1 : 0;
    return QStringLiteral("Zoom: %1 %").arg(z, 3, 'f', decimals);
}

// The caller decides by the stored type of the image, not by the mapped value, so a voxel of an
// integer image that maps to 41.6 is shown as 42.
QString Annotations2D::valueText(double v, bool floatingPoint)
{
    return floatingPoint ? QStringLiteral("Value: %1").arg(v, 5, 'f', 3) : QStringLiteral("Value: %1").arg(v, 3, 'f', 0);
}

void Annotations2D::refreshZoomText()
{
    // Without a provider, 0 is passed on, which zoomText turns into "n/a".
    texts[Zoom] = zoomText(zoomProvider ? zoomProvider() : 0.0);
}

void Annotations2D::refreshMouseTexts()
{
    double world[3];
    int voxel[3];
    // Outside the image view the three texts are removed rather than left with the last position.
    if (!mouse(world, voxel)) {
        texts.remove(Value);
        texts.remove(Position);
        texts.remove(World);
        return;
    }
    QString value;
    vtkSmartPointer<vtkImageData> img = image();
    const vorl::ModalityLUT* lut = modalityLutProvider ? modalityLutProvider() : nullptr;
    if (img && lut && mouse(nullptr, nullptr)) {
        int extent[6];
        img->GetExtent(extent);
        bool inside = img->GetNumberOfScalarComponents() > 0;
        // The extent is inclusive at both ends and need not start at 0. A voxel outside it must
        // not be read; its value text stays empty while position and world are still shown.
        for (int i = 0; i < 3; ++i)
            inside = inside && voxel[i] >= extent[2 * i] && voxel[i] <= extent[2 * i + 1];
        if (inside) {
            const double v = lut->map(img->GetScalarComponentAsDouble(voxel[0], voxel[1], voxel[2], 0));
            const int type = img->GetScalarType();
            value = valueText(v, type == VTK_FLOAT || type == VTK_DOUBLE);
        }
    }
    texts[Value] = value;
    texts[Position] = QStringLiteral("Position: (%1 %2 %3)").arg(voxel[0]).arg(voxel[1]).arg(voxel[2]);
    texts[World] = QStringLiteral("World: (%1 %2 %3)")
                       .arg(world[0], 5, 'f', 3)
                       .arg(world[1], 5, 'f', 3)
                       .arg(world[2], 5, 'f', 3);
}

void Annotations2D::updateAll()
{
    refreshSliceText();
    refreshWindowLevelText();
    refreshSizeText();
    refreshPlaneText();
    refreshZoomText();
    refreshMouseTexts();
    // Empty fields are skipped, so no label stands without a value. If all fields of a group are
    // empty, the joined text is empty and redraw leaves that corner out.
    QStringList patient, study;
    // Outside texts are joined, never passed through arg(): a "%1" in a
    // patient name stays as it is.
    if (!patientName.isEmpty())
        patient << QStringLiteral("Patient: ") + patientName;
    if (!patientBirth.isEmpty())
        patient << QStringLiteral("Birth: ") + patientBirth;
    if (!patientGender.isEmpty())
        patient << QStringLiteral("Gender: ") + patientGender;
    if (!institution.isEmpty())
        study << QStringLiteral("Institution: ") + institution;
    if (!physician.isEmpty())
        study << QStringLiteral("Doctor: ") + physician;
    if (!examination.isEmpty())
        study << QStringLiteral("Examination: ") + examination;
    if (!modality.isEmpty())
        study << QStringLiteral("Modality: ") + modality;
    texts[Patient] = patient.join(QLatin1Char('\n'));
    texts[Study] = study.join(QLatin1Char('\n'));
    redraw();
}

namespace {

// Padding that cannot show: trailing blanks in a left-aligned corner,
// leading blanks in a right-aligned one.
QString padded(const QString& block, bool rightAligned)
{
    // Counts the characters of the whole block, line feeds included: "Zoom: 50.0 %" has 12 and
    // gets 18 blanks, while a block of 30 or more is unchanged.
    return rightAligned ? block.rightJustified(30) : block.leftJustified(30);
}

}  // namespace

void Annotations2D::redraw()
{
    corners->GetTextProperty()->ShadowOn();
    // Each block's lines with their importance (lower ranks are kept
    // longest when a narrow view leaves out lines): the slice and the value
    // under the mouse first, the spacing last; the patient before the study.
    std::array<QStringList, 4> blocks;
    std::array<std::vector<int>, 4> ranks;
    // Adds a block and one rank for each of its lines, which keeps ranks in step with the lines of
    // the joined text. The size and spacing block, added with 80, gets 80 for the size and 81 for
    // the spacing.
    auto add = [&](int corner, const QString& block, int rank) {
        blocks[corner] << block;
        const int lines = int(block.count(QLatin1Char('\n'))) + 1;
        for (int i = 0; i < lines; ++i)
            ranks[corner].push_back(rank + i);
    };
    const bool haveGeometry = !texts.value(Geometry).isEmpty();
    if (haveGeometry) {
        add(0, padded(texts.value(Plane), false), 30);
        add(0, padded(texts.value(Slice), false), 10);
        add(0, padded(texts.value(Zoom), false), 50);
        add(0, padded(texts.value(Geometry), false), 80);
    }
    // The lower right corner as one text, its line feeds where they were.
    QString lowerRight;
    // Set by hand instead of through add, because the ranks in this corner do not follow one
    // another. With mouse, world coordinates and an image the four lines have 0, 20, 70 and 40.
    std::vector<int> lowerRanks;
    if (mouse(nullptr, nullptr)) {
        lowerRight += padded(texts.value(Value), true) + QLatin1Char('\n') + texts.value(Position) + QLatin1Char('\n');
        lowerRanks = {0, 20};
        if (worldCoordinatesHidden == 0) {
            lowerRight += texts.value(World) + QLatin1Char('\n');
            lowerRanks.push_back(70);
        }
    }
    if (haveGeometry) {
        // The blanks go to the first line only: that is the value if there is a mouse position,
        // otherwise window/level.
        lowerRight += lowerRight.isEmpty() ? padded(texts.value(WindowLevel), true) : texts.value(WindowLevel);
        lowerRanks.push_back(40);
    } else if (!lowerRight.isEmpty()) {
        lowerRanks.push_back(99);  // the empty line after the last line feed
    }
    if (!lowerRight.isEmpty()) {
        blocks[1] << lowerRight;
        ranks[1] = lowerRanks;
    }
    const bool upper = medicalProfile && shownInLayout;
    if (upper && !texts.value(Patient).isEmpty())
        add(2, padded(texts.value(Patient), false), 60);
    if (upper && !texts.value(Study).isEmpty())
        add(3, padded(texts.value(Study), true), 65);
    for (int c = 0; c < 4; ++c) {
        composedTexts[c] = blocks[c].join(QLatin1Char('\n'));
        composed[c].clear();
        // Splitting an empty text would give one empty line, so an empty corner is left without
        // lines.
        if (composedTexts[c].isEmpty())
            continue;
        const QStringList lines = composedTexts[c].split(QLatin1Char('\n'));
        // A line without a rank of its own counts as 99, among the first to be left out.
        for (int i = 0; i < lines.size(); ++i)
            composed[c].push_back({lines[i], i < int(ranks[c].size()) ? ranks[c][std::size_t(i)] : 99});
    }
    showCorners();
}

void Annotations2D::showCorners()
{
    // Fitted at once to the viewport last fitted to, so that an unchanged
    // text does not come and go between the composed and the fitted form.
    if (fitted.valid && renderer) {
        fitToViewport(renderer);
        return;
    }
    // Before the first fit the full texts are set; the next render fits them through
    // FittedCornerAnnotation.
    for (int c = 0; c < 4; ++c)
        corners->SetText(c, composedTexts[c].toUtf8().constData());
}

void Annotations2D::setKeepClearOf(std::function<void(vtkViewport*, std::vector<Box>&)> boxes)
{
    keepClearOf = std::move(boxes);
    // Until the next fit, showCorners sets the full texts again.
    fitted.valid = false;
}

// Runs on each render, so the costly part is skipped while texts, viewport size and the boxes to
// keep clear of equal those of the last fit. The actor is still compared with the stored result
// each time, which restores it if showCorners had set the full texts.
void Annotations2D::fitToViewport(vtkViewport* viewport)
{
    if (!viewport)
        return;
    const int* size = viewport->GetSize();
    std::vector<Box> keepOut;
    if (keepClearOf)
        keepClearOf(viewport, keepOut);
    if (!(fitted.valid && fitted.texts == composedTexts && fitted.size[0] == size[0] && fitted.size[1] == size[1] &&
          fitted.keepOut == keepOut)) {
        CornerTextFit fit;
        fit.width = size[0];
        fit.height = size[1];
        // Starting size from the smaller side: 400 pixels give 12, 300 give 9 and are raised to
        // 10, 1000 give 30 and are lowered to 16.
        fit.fontSize = std::clamp(int(std::min(size[0], size[1]) * FontScale), SmallestFont, LargestFont);
        fit.minimumFontSize = SmallestFont;
        fit.keepOut = keepOut;
        // Measuring changes text and font size over and over, so it is done on a mapper of its own
        // with a copy of the actor's text properties, not on the texts being shown.
        vtkNew<vtkTextMapper> measure;
        measure->GetTextProperty()->ShallowCopy(corners->GetTextProperty());
        const CornerTextFit::Measure measureText = [&](const QString& text, int fontSize) {
            measure->SetInput(text.toUtf8().constData());
            measure->GetTextProperty()->SetFontSize(fontSize);
            int e[2] = {0, 0};
            measure->GetSize(viewport, e);
            return std::array<int, 2>{e[0], e[1]};
        };
        // The letters' room, measured as they size themselves (a share of
        // the smaller side, within their font limits), when they are shown.
        if (orientationShown && medicalProfile && shownInLayout) {
            const int letterFont = std::clamp(int(std::min(size[0], size[1]) * 0.04), 10, 28);
            const std::string left = orientation->letter(0) + orientation->letter(1) + orientation->letter(2);
            const std::string top = orientation->letter(3) + orientation->letter(4) + orientation->letter(5);
            // An empty string is not measured, and fit keeps its own default for that side.
            if (!left.empty()) {
                const auto e = measureText(QString::fromStdString(left), letterFont);
                fit.leftLetters = {e[1], e[0]};
            }
            if (!top.empty()) {
                const auto e = measureText(QString::fromStdString(top), letterFont);
                fit.topLetters = {e[1], e[0]};
            }
        }
        CornerTextFit::Corners lines;
        for (int c = 0; c < 4; ++c)
            for (const Line& l : composed[c])
                lines.lines[c].push_back({l.text, l.rank});
        const CornerTextFit::Layout layout = fit.fit(lines, measureText);
        // The inputs are stored next to the result, as the comparison above needs them at the next
        // render.
        fitted.texts = composedTexts;
        fitted.size[0] = size[0];
        fitted.size[1] = size[1];
        fitted.keepOut = keepOut;
        fitted.shown = layout.texts;
        fitted.fontSize = layout.fontSize;
        fitted.valid = true;
    }
    // Set only when changed: each change has the texts laid out again.
    if (corners->GetMaximumFontSize() != fitted.fontSize)
        corners->SetMaximumFontSize(fitted.fontSize);
    for (int c = 0; c < 4; ++c) {
        const QByteArray text = fitted.shown[c].toUtf8();
        // GetText may give null for a corner that was never set; that counts as changed.
        const char* now = corners->GetText(c);
        if (!now || text != now)
            corners->SetText(c, text.constData());
    }
}

// The full text as composed, before any line was left out for lack of room; a corner outside 0 to
// 3 gives an empty string.
QString Annotations2D::cornerText(int corner) const
{
    return corner >= 0 && corner < 4 ? composedTexts[std::size_t(corner)] : QString();
}

// What the actor holds now, which after a fit can have fewer lines than cornerText returns.
QString Annotations2D::shownCornerText(int corner) const
{
    const char* t = corners->GetText(corner);
    return t ? QString::fromUtf8(t) : QString();
}

// Brings the renderer in line with the flags and can be called repeatedly, since each prop is
// added only if it is not there yet. Both props need an image.
void Annotations2D::updateProps()
{
    updateLetterVisibility();
    if (!renderer)
        return;
    const bool haveImage = image() != nullptr;
    if (haveImage && textVisible) {
        if (!renderer->HasViewProp(corners)) {
            // Before the letters, which keep clear of the texts as laid out.
            renderer->RemoveViewProp(orientation);
            // Props are drawn in the order they were added. The letters taken out just before come
            // back below if they are wanted, and so end up after the texts.
            renderer->AddViewProp(corners);
        }
    } else {
        renderer->RemoveViewProp(corners);
    }
    if (haveImage && orientationShown) {
        if (!renderer->HasViewProp(orientation))
            renderer->AddViewProp(orientation);
    } else {
        renderer->RemoveViewProp(orientation);
    }
}

// The renderer itself is kept, so a later updateProps can put the props back.
void Annotations2D::removeProps()
{
    if (!renderer)
        return;
    renderer->RemoveViewProp(corners);
    renderer->RemoveViewProp(orientation);
}

// Texts and maximum font size set on this actor from outside last only until the next fit, which
// writes its own.
vtkPatchedCornerAnnotation* Annotations2D::cornerAnnotation() const
{
    return corners;
}

// The label visibility of this actor is set again whenever updateLetterVisibility runs.
View2DDicomOrientationActor* Annotations2D::orientationActor() const
{
    return orientation;
}

}  // namespace krv
