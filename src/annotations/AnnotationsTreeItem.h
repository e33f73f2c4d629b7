#pragma once

#include <array>

#include <QColor>

#include <vtkSmartPointer.h>

#include "actors/AnnotationType.h"
#include "structuretrees/KRVStandardTreeItem.h"

class vtkProp;
namespace kernel {
class CRAnnotation;
class CRAnnotationLeaf;
}

// One row of the annotations tree: an annotation group or leaf of the case
// record. Columns: 0 visibility, 1 name, 2 colour, 3 transparency (used as
// opacity), 4 the kind (leaves). Values are read from the element whenever
// the view asks; an edit of visibility, name, colour or transparency is a
// request to the tree's wrapper (requestEdit), which has the case layer
// change the record; showRecord then puts the record's values into the
// actors of the four viewports (0 to 2 the slice views, 3 the 3D view). The
// actors are shared with the viewports.
class AnnotationsTreeItem : public KRVStandardTreeItem {
public:
    explicit AnnotationsTreeItem(int type = 0);
    ~AnnotationsTreeItem() override;

    QVariant data(int column, int role) const override;
    void setData(int column, int role, const QVariant& value) override;
    void updateFromElement() override;

    // The translated name of a kind; empty for NoAnnotation and any other value.
    static QString kindName(int kind);

    vtkSmartPointer<vtkProp> actor(int viewport) const;
    void setActor(int viewport, vtkSmartPointer<vtkProp> actor);

    // The actors take the colour the leaf holds (one it cannot hold as a
    // colour changes nothing), after the record was coloured elsewhere.
    void showColor();
    // The actors take the leaf's colour, transparency and visibility; a
    // group's row passes it to the rows below it.
    void showRecord();

    kernel::CRAnnotation* annotation() const;
    // Null for a group.
    kernel::CRAnnotationLeaf* leaf() const;
    AnnotationType kind() const;

    // Qt::Checked or Qt::Unchecked; a group with differing leaves
    // Qt::PartiallyChecked; -1 with no leaf below.
    int visibilityState() const;
    // A group whose leaves differ, or that has none, gives an invalid colour;
    // `mixed` tells the two apart.
    QColor color(bool* mixed = nullptr) const;
    // -1 for a group whose leaves differ or that has none.
    double transparency() const;

private:
    // A transparency and whether any leaf gave one.
    bool transparencyOf(double& value, bool& mixed) const;

    std::array<vtkSmartPointer<vtkProp>, 4> actors;
};
