#pragma once

#include <QColor>
#include <QList>
#include <QObject>

// The colour annotations and tool overlays are drawn in (the user's, or a
// temporary one while a tool works on a structure), its lighter and darker
// variants, and the sequence of distinct colours for new items. GUI thread.
class ColorManager : public QObject {
    Q_OBJECT
public:
    static QColor getAnnotationColor();
    static QColor getStoredAnnotationColor();
    static QColor getLighterAnnotationColor();
    static QColor getDarkerAnnotationColor();

    // Stores the colour in the user settings and tells the connected receivers.
    static void setAnnotationColor(const QColor& color);
    static void setTemporaryAnnotationColor(const QColor& color);
    static void clearTemporaryAnnotationColor();

    // The presets for 0 to 12, computed colours above, invalid below 0.
    static QColor getIndexedColor(int index);
    static QColor getNextIndexedColor();
    // The next indexed colour that is none of `taken` (compared by RGB).
    static QColor getNextIndexedColor(const QList<QColor>& taken);
    static int getColorIndex();

    // member in the string form of SLOT() or SIGNAL().
    static void connectAnnotationColorChanged(QObject* receiver, const char* member);

signals:
    void annotationColorChanged();

private:
    ColorManager();
    static ColorManager* instance();

    QColor m_storedColor;
    QColor m_temporaryColor;
    int m_colorIndex = 0;
};
