#pragma once

#include <QVector>

#include "tools/annotate/AnnotationPreviewView.h"
#include "tools/annotate/AnnotationTool.h"
#include "tools/framework/ToolWidget.h"

class QLabel;
class QPushButton;

class AnnotationPathToolInfo : public AnnotationToolInfo {
public:
    QString identifier() const override { return QStringLiteral("annotation_path"); }
    QString displayName() const override;
};

// An open polyline drawn vertex by vertex and edited afterwards. While it is
// being placed its last point floats with the mouse and is not counted;
// Ctrl+Shift ends the placing. One vertex list for every view.
class AnnotationPathTool : public AnnotationTool {
    Q_OBJECT
public:
    explicit AnnotationPathTool(QObject* parent = nullptr) : AnnotationTool(parent) {}

    ToolView* createView(int kind) override;
    ToolWidget* createWidget(QWidget* parent) override;
    QList<int> helpLineItems() override { return {25, 26}; }
    // The fixed vertices; a floating one is left out.
    AnnotationsData record() const override;
    AnnotationsData previewRecord() const override;
    bool hasPreview() const override { return !points.isEmpty(); }
    bool isComplete() const override { return vertexCount() >= 2; }

    int vertexCount() const;
    bool isPlacementFinished() const { return placementFinished; }
    // The vertex that follows the mouse (floating or dragged); -1 none.
    int getCurrentIndex() const { return currentIndex; }
    // Every point the views draw, the floating one included.
    const QVector<measuring::Point>& shownPoints() const { return points; }

    // A left press with Shift (control: with Ctrl too) at position, null
    // where the mouse is over nothing; picked is the vertex under the mouse
    // (-1 none). True when the press did something.
    bool press(const double* position, bool control, int picked);
    // The mouse or the crosshair moved: the current vertex follows.
    bool move(const double* position);
    void release();

public slots:
    void setInputAnnotation(kernel::CRAnnotation* annotation) override;

signals:
    void verticeCountChanged(int count);

private:
    void addPoint(const double* position);
    bool removePoint(int index);
    void changed();

    QVector<measuring::Point> points;
    bool placementFinished = false;
    int currentIndex = -1;
};

// The path's part in one viewport: its path actor kept in step with the
// tool's vertex list (in place, so that picking keeps its last render), and
// the mouse rules of the path.
class AnnotationPathView : public AnnotationPreviewView {
    Q_OBJECT
public:
    AnnotationPathView(AnnotationPathTool* tool, bool threeDimensional, QObject* parent = nullptr);

public slots:
    void refresh() override;

protected:
    void scenePressEvent(krv::SceneMouseEvent* event) override;
    void sceneMoveEvent(krv::SceneMouseEvent* event) override;
    void sceneReleaseEvent(krv::SceneMouseEvent* event) override;
    void sceneSliceEvent(krv::SceneSliceEvent* event) override;

private:
    int vertexAt(const double* position);
    AnnotationPathTool* path;
};

class AnnotationPathToolWidget : public ToolWidget {
    Q_OBJECT
public:
    AnnotationPathToolWidget(AnnotationPathTool* tool, QWidget* parent = nullptr);
    void retranslateButtons() override;

public slots:
    void setVerticeCount(int count);

private:
    QLabel* labelVertexCountHeader;
    QLabel* labelVertexCount;
    QLabel* labelVertexCountValue;
    QPushButton* pushButtonApply = nullptr;
    QPushButton* pushButtonCancel = nullptr;
};
