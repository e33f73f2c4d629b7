#pragma once

#include <QWidget>

class QVTKOpenGLNativeWidget;

namespace vorl {
class ImageDataset;
}
namespace krv {
class Crosshair;
class View2D;
}  // namespace krv

// The view area until the four-viewport render widget arrives: the axial,
// sagittal and coronal slice views side by side, each in its own GL widget,
// sharing one crosshair. A window/level change made in one view is taken
// over by the others.
class SliceViewContainer : public QWidget {
    Q_OBJECT
public:
    explicit SliceViewContainer(QWidget* parent = nullptr);
    ~SliceViewContainer() override;

    // Shows the dataset (null empties the views) with the given window and
    // level, in modality values when modalityValues, else in stored values;
    // the dataset must outlive its showing.
    void setDataset(const vorl::ImageDataset* dataset, double window, double level, bool modalityValues);
    const vorl::ImageDataset* dataset() const { return m_dataset; }
    void setWindowLevel(double window, double level);

    static constexpr int viewCount = 3;
    krv::View2D* view(int index) const { return m_views[index]; }
    QVTKOpenGLNativeWidget* viewWidget(int index) const { return m_widgets[index]; }
    void renderAll();

signals:
    void windowLevelChanged(double window, double level);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void resizeViews();
    void followWindowLevel(int from, double window, double level);

    krv::Crosshair* m_crosshair = nullptr;
    krv::View2D* m_views[viewCount] = {};
    QVTKOpenGLNativeWidget* m_widgets[viewCount] = {};
    const vorl::ImageDataset* m_dataset = nullptr;
};
