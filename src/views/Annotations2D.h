#pragma once

#include <array>
#include <functional>
#include <vector>

#include <QMap>
#include <QString>

#include <vtkObject.h>
#include <vtkSmartPointer.h>

class vtkImageData;
class vtkRenderer;
class vtkViewport;
class vtkPatchedCornerAnnotation;

namespace vorl {
class DatasetWorldEmbedding;
class ModalityLUT;
}  // namespace vorl

namespace krv {

class View2DDicomOrientationActor;
struct CornerTextFit;

// The information texts in the four corners of a 2D view (plane, slice, zoom
// and geometry lower left; value, position and window/level lower right;
// patient upper left; study upper right) and the orientation letters. Every
// number is pulled from providers bound to the view when a block is
// refreshed. Texts from outside (DICOM) are shown verbatim.
class Annotations2D : public vtkObject {
public:
    static Annotations2D* New();
    vtkTypeMacro(Annotations2D, vtkObject);

    Annotations2D(const Annotations2D&) = delete;
    void operator=(const Annotations2D&) = delete;

    enum TextKey { Position = 0, Slice, WindowLevel, Geometry, Value, Zoom, Plane, World, Patient, Study };

    using ImageProvider = std::function<vtkSmartPointer<vtkImageData>(const vorl::DatasetWorldEmbedding*& embedding)>;
    using ModalityLutProvider = std::function<const vorl::ModalityLUT*()>;
    using SliceProvider = std::function<int()>;
    using PerspectiveProvider = std::function<int(bool* medicalProfile)>;
    using WindowLevelProvider = std::function<void(double& window, double& level)>;
    using ZoomProvider = std::function<double()>;
    using MousePositionProvider = std::function<bool(double* world, int* voxel)>;

    void setRenderer(vtkRenderer* r) { renderer = r; }
    void setImageProvider(ImageProvider p) { imageProvider = std::move(p); }
    void setModalityLutProvider(ModalityLutProvider p) { modalityLutProvider = std::move(p); }
    void setSliceProvider(SliceProvider p) { sliceProvider = std::move(p); }
    void setPerspectiveProvider(PerspectiveProvider p) { perspectiveProvider = std::move(p); }
    void setWindowLevelProvider(WindowLevelProvider p) { windowLevelProvider = std::move(p); }
    void setZoomProvider(ZoomProvider p) { zoomProvider = std::move(p); }
    void setMousePositionProvider(MousePositionProvider p) { mousePositionProvider = std::move(p); }

    void setTextVisible(bool on);
    bool isTextVisible() const { return textVisible; }
    void setOrientationShown(bool on);
    void setDisplayWorldCoordinates(bool on) { worldCoordinatesHidden = on ? 0 : 1; }
    void setMedicalProfile(bool on);
    void setShownInLayout(bool on);
    void setDicomTexts(const QString& patientName, const QString& patientBirth, const QString& patientGender,
                       const QString& institution, const QString& physician, const QString& examination,
                       const QString& modality);
    void setOrientationDirections(const double left[3], const double top[3]);

    void refreshSliceText();
    void refreshWindowLevelText();
    void refreshSizeText();
    void refreshPlaneText();
    void refreshZoomText();
    void refreshMouseTexts();
    void updateAll();
    void redraw();
    void updateProps();
    void removeProps();

    QString text(int key) const { return texts.value(key); }
    // Corner i as last composed (0 lower left, 1 lower right, 2 upper left, 3 upper right).
    QString cornerText(int corner) const;
    // Corner i as drawn: in a view too small for the composed texts, with a
    // smaller font or fewer lines (never moved out of its corner).
    QString shownCornerText(int corner) const;
    // Boxes (left, right, bottom, top, display pixels) the corner texts keep
    // clear of, besides the orientation letters: the ruler's reach.
    using Box = std::array<int, 4>;
    void setKeepClearOf(std::function<void(vtkViewport*, std::vector<Box>&)> boxes);
    // Fits the composed texts to the viewport; done before every layout of
    // the corner texts.
    void fitToViewport(vtkViewport* viewport);
    vtkPatchedCornerAnnotation* cornerAnnotation() const;
    View2DDicomOrientationActor* orientationActor() const;

    // The number formats of the blocks.
    static QString zoomText(double zoom);
    static QString valueText(double value, bool floatingPoint);

protected:
    Annotations2D();
    ~Annotations2D() override;

private:
    vtkSmartPointer<vtkImageData> image(const vorl::DatasetWorldEmbedding** embedding = nullptr) const;
    void showCorners();
    bool mouse(double* world, int* voxel) const;
    void updateLetterVisibility();

    vtkSmartPointer<vtkPatchedCornerAnnotation> corners;
    QMap<int, QString> texts;
    vtkRenderer* renderer = nullptr;
    ImageProvider imageProvider;
    ModalityLutProvider modalityLutProvider;
    SliceProvider sliceProvider;
    PerspectiveProvider perspectiveProvider;
    WindowLevelProvider windowLevelProvider;
    ZoomProvider zoomProvider;
    int worldCoordinatesHidden = 1;
    MousePositionProvider mousePositionProvider;
    QString patientName, patientBirth, patientGender, institution, physician, examination, modality;
    bool medicalProfile = true;
    bool shownInLayout = true;
    vtkSmartPointer<View2DDicomOrientationActor> orientation;
    bool textVisible = true;
    bool orientationShown = true;
    std::function<void(vtkViewport*, std::vector<Box>&)> keepClearOf;
    // The corners' lines as composed, each with its importance.
    struct Line {
        QString text;
        int rank;
    };
    std::array<std::vector<Line>, 4> composed;
    std::array<QString, 4> composedTexts;
    // What the last fit was made for and gave.
    struct Fitted {
        std::array<QString, 4> texts;
        int size[2] = {0, 0};
        std::vector<Box> keepOut;
        std::array<QString, 4> shown;
        int fontSize = 0;
        bool valid = false;
    } fitted;
};

}  // namespace krv
