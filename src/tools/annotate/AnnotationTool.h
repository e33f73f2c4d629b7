#pragma once

#include <QMap>
#include <QString>

#include "annotations/AnnotationsData.h"
#include "tools/framework/Tool.h"
#include "tools/framework/ToolInfo.h"
#include "tools/measure/MeasuringResults.h"

class QImage;

// Base of the annotation tools: one annotation record, previewed alike in
// every viewport and kept by "Apply" as one annotation result.
class AnnotationTool : public Tool {
    Q_OBJECT
public:
    explicit AnnotationTool(QObject* parent = nullptr) : Tool(parent) {}

    // Kind bit 2 the 3D view, bit 1 a slice view.
    ToolView* createView(int kind) override;
    QList<int> helpLineItems() override { return {25}; }
    // Nothing to load: the panel shows at once.
    bool waitsForLoading() override { return false; }
    // The record while it is complete; nothing otherwise, so that an
    // unfinished annotation never reaches the case record.
    QList<ToolResult> results() override;

    // The annotation as "Apply" keeps it.
    virtual AnnotationsData record() const = 0;
    // What the views draw now: the record with points that still follow the mouse.
    virtual AnnotationsData previewRecord() const { return record(); }
    virtual bool hasPreview() const = 0;
    virtual bool isComplete() const = 0;
    // A picture drawn with the preview and handed over with the result;
    // null for none.
    virtual const QImage* previewPicture() const { return nullptr; }

    // Mouse placing. Two-point tools count their clicks 1 and 2 and hear
    // each placed or moved point; the others hear single Shift clicks.
    virtual bool placesTwoPoints() const { return false; }
    virtual int placedCount() const { return 0; }
    virtual void clickPlaced(int /*click*/, const double* /*position*/, bool /*store*/) {}
    // The click that placed the record's start (handle 1) or end (handle 2); 0 none.
    virtual int clickOfHandle(int /*handle*/) const { return 0; }
    virtual void positionPicked(const double* /*position*/) {}

signals:
    void previewChanged();
};

// A tool that places two points with TwoPointInteraction. Point number 1 is
// the record's end, number 2 its start; which click places which is the
// tool's (numberOfClick).
class TwoPointAnnotationTool : public AnnotationTool {
    Q_OBJECT
public:
    explicit TwoPointAnnotationTool(QObject* parent = nullptr) : AnnotationTool(parent) {}

    // Shows the point at position (and the missing other one with it) and
    // keeps it when store is set.
    void placePoint(int number, const double* position, bool store);
    bool hasBothPoints() const { return positions.contains(1) && positions.contains(2); }
    bool hasPoint(int number) const { return positions.contains(number); }
    // The stored position; 0, 0, 0 while there is none.
    measuring::Point storedPosition(int number) const { return positions.value(number, measuring::Point{{0, 0, 0}}); }
    QString getText() const { return text; }

    AnnotationsData previewRecord() const override;
    bool hasPreview() const override { return shownValid; }
    bool isComplete() const override { return hasBothPoints(); }
    bool placesTwoPoints() const override { return true; }
    int placedCount() const override { return positions.size() < 2 ? positions.size() : 2; }
    void clickPlaced(int click, const double* position, bool store) override
    {
        placePoint(numberOfClick(click), position, store);
    }
    int clickOfHandle(int handle) const override
    {
        return handle == 1 ? numberOfClick(2) : handle == 2 ? numberOfClick(1) : 0;
    }

public slots:
    void setText(const QString& text);

signals:
    void positionChanged(int number, const double* position);
    void textChanged(QString text);
    // Text of an annotation taken over for editing, for the panel's field.
    void initialTextChanged(QString text);

protected:
    // The point number a click places (1 or 2); its own inverse.
    virtual int numberOfClick(int click) const { return click; }
    // The record with the stored points; a missing one reads 0, 0, 0.
    AnnotationsData withPoints(AnnotationsData data) const;
    // Takes a stored annotation's start and end as points 2 and 1.
    void takePoints(const AnnotationsData& data);

    QString text;

private:
    QMap<int, measuring::Point> positions;
    measuring::Point shown[3];
    bool shownValid = false;
};

// "x, y, z" with three decimals each (12.5, -3, 40.125 read
// "12.500, -3.000, 40.125").
QString formatAnnotationPosition(const double* position);
