#pragma once

#include <QObject>
#include <QString>

#include <memory>

class KRV_MessageBox;
class QWidget;

// Asks whether a tool's result replaces the selected structure or becomes a
// new one. Returns QMessageBox::Yes (overwrite), No (new structure) or
// Cancel. Each box is made per call and deleted before the call returns.
class OverwriteStructureDialog : public QObject {
    Q_OBJECT
public:
    static std::unique_ptr<KRV_MessageBox> createQuestion(const QString& name, QWidget* parent);

    static int askForAnnotation(const QString& name, QWidget* parent);
    static int askForSegmentation(const QString& name, QWidget* parent);
    static int askForMesh(const QString& name, QWidget* parent);

private:
    static int ask(const QString& name, QWidget* parent, const QString& title, const QString& newText);
};
