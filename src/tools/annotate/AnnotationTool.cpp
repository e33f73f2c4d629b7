/*
 * Implements the shared half of the annotation tools: choosing a preview view, turning a complete
 * record into one result, and keeping the points of the two-point tools. Stored points feed the
 * record and shown points feed the preview, so a point can follow the mouse without altering what
 * will be kept. Both sets are written in placePoint alone.
 */
#include "tools/annotate/AnnotationTool.h"

#include "tools/annotate/AnnotationPreviewView.h"

ToolView* AnnotationTool::createView(int kind)
{
    // Bit 2 is tested first, so a kind of 3 gives the 3D preview.
    if (kind & 2)
        return new AnnotationPreviewView(this, true);
    if (kind & 1)
        return new AnnotationPreviewView(this, false);
    return nullptr;
}

QList<ToolResult> AnnotationTool::results()
{
    if (!isComplete())
        return {};
    AnnotationResult result{record(), {}};
    if (const QImage* picture = previewPicture())
        result.picture = *picture;
    return {ToolResult(std::move(result))};
}

void TwoPointAnnotationTool::placePoint(int number, const double* position, bool store)
{
    if (number != 1 && number != 2)
        return;
    if (!position || !measuring::isFinite(position))
        return;
    const measuring::Point p = measuring::toPoint(position);
    if (store)
        positions[number] = p;
    // 3 - 1 is 2 and 3 - 2 is 1. While the other point is not stored, it is shown at the same
    // spot, so the preview has both ends from the first move on.
    const int other = 3 - number;
    shown[number] = p;
    if (!positions.contains(other))
        shown[other] = p;
    shownValid = true;
    emit positionChanged(number, position);
    if (!positions.contains(other))
        emit positionChanged(other, position);
    emit previewChanged();
}

void TwoPointAnnotationTool::setText(const QString& newText)
{
    text = newText;
    emit textChanged(text);
    emit previewChanged();
}

AnnotationsData TwoPointAnnotationTool::withPoints(AnnotationsData data) const
{
    data.startPoint = storedPosition(2);
    data.endPoint = storedPosition(1);
    return data;
}

AnnotationsData TwoPointAnnotationTool::previewRecord() const
{
    AnnotationsData data = record();
    data.startPoint = shown[2];
    data.endPoint = shown[1];
    return data;
}

void TwoPointAnnotationTool::takePoints(const AnnotationsData& data)
{
    // Going through placePoint also updates the shown points and sends the signals; a point that
    // is not finite is skipped.
    placePoint(2, data.startPoint.data(), true);
    placePoint(1, data.endPoint.data(), true);
}

QString formatAnnotationPosition(const double* p)
{
    return QStringLiteral("%1, %2, %3")
        .arg(QString::number(p[0], 'f', 3), QString::number(p[1], 'f', 3), QString::number(p[2], 'f', 3));
}

#include "moc_AnnotationTool.cpp"
